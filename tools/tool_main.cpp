#include <cstdio>
#include <cstring>

#include "tool_command.h"

namespace {

std::vector<const ToolCommand*>& Registry() {
    static std::vector<const ToolCommand*> commands;
    return commands;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: glimmerly-tool COMMAND [ARGS...]\n\ncommands:\n");
    for (const ToolCommand* command : Registry()) {
        std::fprintf(out, "  %s %s\n      %s\n", command->name, command->usage, command->help);
    }
}

}  // namespace

ToolCommand::ToolCommand(const char* n, const char* u, const char* h, ToolCommandFn r)
    : name(n), usage(u), help(h), run(r) {
    Registry().push_back(this);
}

const std::vector<const ToolCommand*>& ToolCommands() { return Registry(); }

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const ToolCommand* command : Registry()) {
        if (std::strcmp(command->name, argv[1]) == 0) {
            return command->run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "glimmerly-tool: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
