// glimmerly-tool list: the embedded pictures of a show, one line each.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/embedded_store.h"
#include "tool_command.h"
#include "tool_paths.h"
#include "tool_report.h"

namespace {

// Checks that the single argument names a plain file, opens the embedded store in it and looks up
// ids from 0 upward, printing a line for each hit until a lookup fails. Finding nothing even at id
// 0 is an error with status 1, not an empty list.
constexpr const char* kTool = "glimmerly-tool list";

int RunList(const std::vector<std::string>& args);

ToolCommand gList("list", "SHOW", "prints each embedded picture of SHOW as \"<id> <size>\", one a line",
                  "SHOW is a self-running show made by `glimmerly-tool pack`. The show plays the\n"
                  "highest id first and id 0 last; the list ends at the first missing id, as the\n"
                  "player reads it. A file that carries no pictures (a player, or no show at all)\n"
                  "is said to hold no show, with status 1.\n",
                  RunList);

int RunList(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return ToolUsageError(gList);
    }
    bool plain = false;
    const bool read = PlainFileStatus(args[0], plain);
    if (!read || !plain) {
        // errno explains only a failed status call; when the call worked but the path is, say, a
        // folder, there is no system error to quote.
        ToolSay(kTool, "cannot read " + args[0] + ": " + (read ? "not a file" : std::strerror(errno)));
        return 1;
    }
    plat::EmbeddedStore store(args[0]);
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The set ends at the first missing id, as the player sees it.
    int id = 0;
    // After the loop id is also the number of lines printed: with ids 0, 1 and 3 stored, it stops
    // at 2 and 3 is not listed.
    for (; store.Find("RT_RCDATA", id, &data, &size); ++id) {
        std::printf("%d %zu\n", id, size);
    }
    if (id == 0) {
        ToolSay(kTool, args[0] + " holds no show: no embedded pictures");
        return 1;
    }
    return 0;
}

}  // namespace
