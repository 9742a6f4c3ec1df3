#pragma once

// The check of each picture before a show is made of it: its header read by
// the program's own readers and importer as the player would read it, so
// that what cannot be shown is left out with a reason instead of failing in
// the middle of a show. The check also gathers what the show needs to know:
// the picture's size, its EXIF orientation and the date it was taken.

#include <cstdint>
#include <string>
#include <vector>

#include "exif_facts.h"
#include "picture_kind.h"

struct CheckedPicture {
    std::string path;
    std::string label;                     // the picture as messages name it
    PictureKind kind = PictureKind::None;  // by its content where that names a shown kind, else by name
    std::string format;                    // what its content is ("JPEG", "PNG", ...); empty when unknown
    bool shown = false;                    // the player can show it
    std::string why;                       // when not: "not a picture", "damaged", ...
    int32_t width = 0;                     // as stored
    int32_t height = 0;
    ExifFacts exif;                        // JPEG, PNG and TIFF pictures
    int64_t fileTime = 0;                  // last modified, seconds since 1970
    // The date it goes by in date order: taken, else the file's time.
    int64_t Date() const { return exif.hasDateTaken ? exif.dateTaken : fileTime; }
    // It needs turning to stand upright.
    bool Turned() const { return exif.orientation != 1; }
};

// Checks every picture: JPEG and BMP ones on several threads, the
// importer's on this one (the platform layer's thread), starting the tool's
// backend when there are any. `labels` name them in messages (the paths
// when it is empty). The order is kept.
std::vector<CheckedPicture> CheckPictures(const std::vector<std::string>& paths,
                                          const std::vector<std::string>& labels);

// "<label>: <why><ending>" for each picture that is not shown.
std::vector<std::string> LeftOutLines(const std::vector<CheckedPicture>& checked,
                                      const std::string& ending = "; left out");
