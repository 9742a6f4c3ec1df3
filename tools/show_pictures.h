#pragma once

// The pictures of a show, as every command that makes one chooses them:
// gathered from what the user named (picture_gathering.h), each one checked
// as the player would read it (picture_check.h), and put in show order
// (picture_order.h): a folder's by the order asked (natural by default),
// pictures named one by one as given unless an order is asked.

#include <string>
#include <vector>

#include "picture_check.h"
#include "show_options.h"

class CShowPictures {
public:
    // 0 when chosen (what cannot be shown is only left out), 1 when the
    // folder cannot be read, 2 for a folder among several inputs; `problem`
    // says why.
    int Choose(const std::vector<std::string>& inputs, const ShowOptions& options, std::string& problem);

    // What can be shown, in show order.
    const std::vector<CheckedPicture>& Shown() const { return shown_; }
    // "<label>: <why><ending>" for what was left out: what the gathering
    // could not look into, then what the check refused, in the order named.
    std::vector<std::string> LeftOut(const std::string& ending) const;
    // How many were left out.
    size_t LeftOutCount() const { return notes_.size() + refused_.size(); }
    // The folder given, or the first picture's folder; empty when unknown.
    const std::string& SettingsFolder() const { return settingsFolder_; }

private:
    std::vector<CheckedPicture> shown_;
    std::vector<CheckedPicture> refused_;
    std::vector<std::string> notes_;  // already ending in "; left out"
    std::string settingsFolder_;
};
