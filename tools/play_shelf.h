#pragma once

// What `play` puts before the player: the pictures to show in show order,
// each under the name it gets in this run's temporary folder, and the folder whose
// settings file the show uses. The player plays its folder's pictures
// sorted by name, so each name starts with the picture's place in the show
// ("07 beach.jpg"); the rest is the picture's own name with the extension
// the player reads its kind by.

#include <string>
#include <vector>

#include "picture_check.h"
#include "show_options.h"

class CPlayShelf {
public:
    struct Item {
        std::string source;      // absolute path of the picture
        std::string name;        // its name in the run folder
        PictureKind kind = PictureKind::None;
        int32_t orientation = 1; // not 1: turned upright into the run folder
    };

    // One folder (sorted by the order asked, natural by default, and with
    // --recursive the folders below it), or pictures (in the order given
    // unless an order is asked). Every picture's header is checked; what
    // cannot be shown is left out with a warning. 0 when collected, 1 when
    // the folder cannot be read, 2 for a folder among several inputs;
    // `problem` says why.
    int Collect(const std::vector<std::string>& inputs, const ShowOptions& options, std::string& problem);

    // The name under which the player lists a file named `fileName`: the
    // name itself, or for ".jpeg", ".jpe", ".jfif" and ".tiff" the same with
    // the extension the player lists (".jpg", ".tif"); empty when the player
    // does not show such files.
    static std::string ShownName(const std::string& fileName);

    const std::vector<Item>& Items() const { return items_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    const std::string& SettingsFolder() const { return settingsFolder_; }

private:
    // The name for the picture at `place` (from 0) of `count`.
    static std::string PlaceName(size_t place, size_t count, const CheckedPicture& picture);

    std::vector<Item> items_;
    std::vector<std::string> warnings_;
    std::string settingsFolder_;
};

// Copies the player into `folder` (this run's own) as `glimmerly`;
// `program` is the copy to run. False with `problem` set.
bool CopyPlayerInto(const std::string& folder, const std::string& player, std::string& program,
                    std::string& problem);
