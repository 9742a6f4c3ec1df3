#pragma once

// The pictures a show is made of, gathered from what the user named: one
// folder (its pictures, and with `recursive` those of the folders below it),
// or pictures one by one. A folder's files count when their names say they
// are pictures (also kinds the player does not show, so that the check can
// name them); hidden files and folders, as file managers hide them, do not.
// A folder or file reached twice through links is taken once.

#include <string>
#include <vector>

struct GatheredPicture {
    std::string path;       // what is read: absolute, links resolved
    std::string label;      // as messages name it: as given, or the folder given and the path below it
    std::string orderPath;  // what name orders compare: the path below the folder, or as given
};

class CPictureGathering {
public:
    // 0 when gathered (what is left out on the way only adds a note), 1
    // when the folder cannot be read, 2 for a folder among several inputs;
    // `problem` says why.
    int Gather(const std::vector<std::string>& inputs, bool recursive, std::string& problem);

    const std::vector<GatheredPicture>& Pictures() const { return pictures_; }
    // "<label>: <why>; left out" for what could not be looked into.
    const std::vector<std::string>& Notes() const { return notes_; }
    // The folder given, or the first picture's folder; empty when unknown.
    const std::string& SettingsFolder() const { return settingsFolder_; }
    // True when the pictures came from a folder.
    bool FromFolder() const { return fromFolder_; }

private:
    bool GatherFolder(const std::string& given, bool recursive, std::string& problem);
    void GatherPicture(const std::string& given);

    std::vector<GatheredPicture> pictures_;
    std::vector<std::string> notes_;
    std::string settingsFolder_;
    bool fromFolder_ = false;
};

// The path as text, and text as a path, in one place for every system.
std::string JoinPath(const std::string& folder, const std::string& name);
