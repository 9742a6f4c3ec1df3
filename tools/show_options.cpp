/*
 * Parses show options in one pass, with `accepted` deciding which are recognised for the calling
 * command. OptionValue handles both spellings of an option with a value and moves the shared index
 * when the value is a separate argument. SplitPlayerOption runs the same parser with only the
 * player option accepted.
 */
#include "show_options.h"

#include "player_location.h"
#include "tool_report.h"

const char kOrderOptionsHelp[] =
    "--order natural (the default) sorts by name as file managers do, runs of digits\n"
    "by their value (img2 before img10); --order name sorts by name as the player\n"
    "does; --order date by the date each picture was taken (its EXIF date, else the\n"
    "file's time); --order random shuffles them. --recursive adds the pictures of\n"
    "the folders below, in path order; a folder reached twice (through links) is\n"
    "read once. Hidden files and folders are left out.\n";

namespace {

// The value of `--name VALUE` or `--name=VALUE` at args[i]; false when the
// argument is not that option.
bool OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value,
                 bool& missing) {
    const std::string& arg = args[i];
    missing = false;
    if (arg == name) {
        if (i + 1 == args.size()) {
            // Still counts as a match, so the caller reports a missing value instead of an unknown
            // option.
            missing = true;
            return true;
        }
        // Moves the caller's index onto the value, so its loop steps past both arguments.
        value = args[++i];
        return true;
    }
    // The `=` in the comparison keeps `--ordered` from passing as `--order`. For `--order=date`
    // the value starts at 8; `--order=` gives an empty value, not a missing one.
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

}  // namespace

bool ParseShowOptions(const char* tool, const std::vector<std::string>& args, unsigned accepted,
                      ShowOptions& options) {
    bool ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        bool missing = false;
        // Tested first so that everything after `--` is an operand, even another `--`. Empty
        // arguments and a lone `-` are operands too, and the size test guards arg[0].
        if (ended || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            ended = true;
        } else if ((accepted & kPlayerOption) != 0 && OptionValue(args, i, "--player", value, missing)) {
            if (missing) {
                ToolSay(tool, "--player needs a path");
                return false;
            }
            options.player = value;
        } else if ((accepted & kOrderOptions) != 0 && OptionValue(args, i, "--order", value, missing)) {
            if (missing || !ParsePictureOrder(value, options.order)) {
                ToolSay(tool, "--order takes name, natural, date or random");
                return false;
            }
            // Kept apart from the order itself, so asking for the default order differs from
            // giving none.
            options.orderGiven = true;
        } else if ((accepted & kOrderOptions) != 0 && arg == "--recursive") {
            options.recursive = true;
        } else if ((accepted & kActualSizeOption) != 0 && arg == "--actual-size") {
            options.actualSize = true;
        } else {
            // Options outside `accepted` end here too: the mask is tested before OptionValue can
            // move `i`.
            ToolSay(tool, "unknown option " + arg);
            return false;
        }
    }
    return true;
}

bool SplitPlayerOption(const char* tool, const std::vector<std::string>& args, std::string& chosen,
                       std::vector<std::string>& operands) {
    ShowOptions options;
    if (!ParseShowOptions(tool, args, kPlayerOption, options)) {
        return false;
    }
    // The outputs are replaced, not added to, and only on success.
    chosen = options.player;
    operands = options.operands;
    return true;
}
