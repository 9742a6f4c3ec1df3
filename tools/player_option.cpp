/*
 * Walks the arguments once, taking out the player choice and passing the rest on in order. The
 * first bad option ends the walk, so `chosen` and `operands` may already hold earlier finds.
 */
#include "player_location.h"

#include <cstdio>

bool SplitPlayerOption(const char* tool, const std::vector<std::string>& args, std::string& chosen,
                       std::vector<std::string>& operands) {
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--player") {
            if (i + 1 == args.size()) {
                std::fprintf(stderr, "%s: --player needs a path\n", tool);
                return false;
            }
            // The next argument is taken whatever it looks like, even `--`; a later --player
            // replaces an earlier one.
            chosen = args[++i];
        } else if (options && arg.rfind("--player=", 0) == 0) {
            chosen = arg.substr(9);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n", tool, arg.c_str());
            return false;
        } else {
            operands.push_back(arg);
        }
    }
    return true;
}
