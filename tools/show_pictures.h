#pragma once

// The pictures a show made by the tool is made of, in the order it plays
// them: the pictures of one folder sorted by name as the player sorts its
// own folder, or the pictures given, in the order given. The one place
// where such a list is gathered, so that ordering and checking options fit
// in here.

#include <string>
#include <vector>

#include "picture_kind.h"

struct ShowPicture {
    std::string path;  // as given, or the folder's path joined with the name
    std::string name;  // the file's own name, as "Show file names" draws it
    PictureKind kind = PictureKind::None;
};

// 0 gathered: what is not a picture the tool reads (by its name, or a
// folder, or missing) is left out with a line each in `warnings`. 1 the
// folder cannot be read, 2 a folder among several inputs; `problem` says
// why.
int GatherShowPictures(const std::vector<std::string>& inputs, std::vector<ShowPicture>& pictures,
                       std::vector<std::string>& warnings, std::string& problem);
