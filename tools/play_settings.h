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

    // Settings for a folder whose prefs.dat is missing or does not count
    // (its "Remember settings" is off): these go in instead.
    void UseWhenMissing(std::vector<uint8_t> image) { fallback_ = std::move(image); }

    // Copies the folder's prefs.dat, when it has one that counts, or else
    // the settings for a folder without one, into `runFolder`.
    void CopyIn(const std::string& runFolder);
    // Puts a prefs.dat the player wrote or changed (from what went in) in
    // `runFolder` back into the folder: written beside it and renamed over
    // it. False with `problem` set when that failed.
    bool CopyOut(const std::string& runFolder, std::string& problem) const;

private:
    std::string folder_;
    bool placed_ = false;            // a prefs.dat went into the run folder
    std::vector<uint8_t> original_;  // what went in
    std::vector<uint8_t> fallback_;
};

// Settings that fit every picture to the screen ("Up scale small images to
// fit screen", remembered), the player's defaults otherwise: what `play`
// gives a folder without settings of its own.
std::vector<uint8_t> FittedSettingsImage();
