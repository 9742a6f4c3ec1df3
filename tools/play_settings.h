#pragma once

// The settings file of a played folder. The player keeps prefs.dat beside
// itself, in the private folder; it is copied there before the show and, when
// the show changed it, back into the played folder afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "private_folder.h"

class CPlaySettings {
public:
    // `folder` may be empty: the show then starts from the defaults and
    // keeps nothing.
    explicit CPlaySettings(std::string folder) : folder_(std::move(folder)) {}

    // Copies the folder's prefs.dat, when it has one, into the private folder.
    void CopyIn(const CPrivateFolder& privateFolder);
    // Puts a prefs.dat the player wrote or changed back into the folder:
    // written beside it and renamed over it. False with `problem` set when
    // that failed.
    bool CopyOut(const CPrivateFolder& privateFolder, std::string& problem) const;

private:
    std::string folder_;
    bool hadFile_ = false;
    std::vector<uint8_t> original_;
};
