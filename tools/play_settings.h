#pragma once

// The settings file of a played folder. The player keeps prefs.dat beside
// itself, in this run's temporary folder; it is copied there before the
// show and, when the show changed it, back into the played folder
// afterwards, as the player saves it.

#include <cstdint>
#include <string>
#include <vector>

class CPlaySettings {
public:
    // `folder` may be empty: the show then starts from the defaults and
    // keeps nothing.
    explicit CPlaySettings(std::string folder) : folder_(std::move(folder)) {}

    // Copies the folder's prefs.dat, when it has one, into `runFolder`.
    void CopyIn(const std::string& runFolder);
    // Puts a prefs.dat the player wrote or changed in `runFolder` back into
    // the folder: written beside it and renamed over it. False with
    // `problem` set when that failed.
    bool CopyOut(const std::string& runFolder, std::string& problem) const;

private:
    std::string folder_;
    bool hadFile_ = false;
    std::vector<uint8_t> original_;
};
