#pragma once

// The options of the commands that make a show from pictures (play, pack,
// and whoever else gathers pictures the same way): where the player is,
// which pictures and in what order, and at what size.
//
//   --player PATH        the player to use
//   --order ORDER        name, natural, date or random
//   --recursive          the pictures of the folders below too
//   --actual-size        pictures at their own size instead of fitted
//
// Both `--option VALUE` and `--option=VALUE`; `--` ends the options.

#include <string>
#include <vector>

#include "picture_order.h"

// The options a command takes.
enum ShowOption : unsigned {
    kPlayerOption = 1u << 0,
    kOrderOptions = 1u << 1,  // --order and --recursive
    kActualSizeOption = 1u << 2,
};

struct ShowOptions {
    std::string player;
    PictureOrder order = PictureOrder::Natural;
    bool orderGiven = false;
    bool recursive = false;
    bool actualSize = false;
    std::vector<std::string> operands;
};

// False, after saying what was wrong under `tool`'s name, for an option
// the command does not take, a missing value or an unknown order.
bool ParseShowOptions(const char* tool, const std::vector<std::string>& args, unsigned accepted,
                      ShowOptions& options);

// The help text's lines for the order options.
extern const char kOrderOptionsHelp[];
