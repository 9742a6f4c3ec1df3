#pragma once

// What `play` puts before the player: the pictures to show, each under the
// name its link gets in the private folder, and the folder whose settings
// file the show uses.

#include <set>
#include <string>
#include <vector>

class CPlayShelf {
public:
    struct Item {
        std::string source;  // absolute path of the picture
        std::string name;    // the link's name in the private folder
    };

    // One folder, or pictures. 0 when collected (files that are left out
    // only add a warning), 1 when the folder cannot be read, 2 for a folder
    // among several inputs; `problem` says why.
    int Collect(const std::vector<std::string>& inputs, std::string& problem);

    // Copies the player into `folder` (this run's own, empty) and makes the
    // links; `program` is the copy to run. False with `problem` set.
    bool Stock(const std::string& folder, const std::string& player, std::string& program,
               std::string& problem) const;

    // The name under which the player lists a file named `fileName`: the
    // name itself, or for ".jpeg", ".jpe", ".jfif" and ".tiff" the same with
    // the extension the player lists (".jpg", ".tif"); empty when the player
    // does not show such files.
    static std::string ShownName(const std::string& fileName);

    const std::vector<Item>& Items() const { return items_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    const std::string& SettingsFolder() const { return settingsFolder_; }

private:
    bool CollectFolder(const std::string& folder, std::string& problem);
    void CollectPicture(const std::string& picture);
    // Adds the file under `name`, or under "name (2)", ... when it is taken.
    void Add(const std::string& source, const std::string& name);

    std::vector<Item> items_;
    std::vector<std::string> warnings_;
    std::set<std::string> taken_;
    std::string settingsFolder_;
};
