// glimmerly-tool list: the embedded images of a show, one "<id> <size>" line
// each, read through the same store the player uses.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/embedded_store.h"
#include "tool_command.h"
#include "tool_paths.h"

namespace {

int RunList(const std::vector<std::string>& args);

ToolCommand gList("list", "SHOW", "prints each embedded picture of SHOW as \"<id> <size>\", one a line",
                  "SHOW is a self-running show made by `glimmerly-tool pack`. The show plays the\n"
                  "highest id first and id 0 last; the list ends at the first missing id, as the\n"
                  "player reads it. A player carrying no pictures lists nothing.\n",
                  RunList);

int RunList(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return ToolUsageError(gList);
    }
    if (!IsPlainFile(args[0])) {
        std::fprintf(stderr, "glimmerly-tool list: cannot read %s\n", args[0].c_str());
        return 1;
    }
    plat::EmbeddedStore store(args[0]);
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The set ends at the first missing id, as the player sees it.
    for (int id = 0; store.Find("RT_RCDATA", id, &data, &size); ++id) {
        std::printf("%d %zu\n", id, size);
    }
    return 0;
}

}  // namespace
