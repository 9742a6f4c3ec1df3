#pragma once

// Writes a self-running show: a copy of the player carrying the pictures
// (JPEG files, indexed by id) in the form the player reads on this system.
// The show is written beside OUTPUT and put in place whole, so a failure
// never leaves a half-written show or destroys an older one. A player that
// is itself a show gives up its old pictures.

#include <cstdint>
#include <string>
#include <vector>

// False with `problem` saying why.
bool WriteShow(const std::string& output, const std::string& player,
               const std::vector<std::vector<uint8_t>>& pictures, std::string& problem);
