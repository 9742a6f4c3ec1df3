#pragma once

// Sub-commands of glimmerly-tool register themselves from their own file:
//   static ToolCommand gPack("pack", "OUTPUT PLAYER PICTURE...", "…", RunPack);
// A command gets its own arguments (after the command name) and returns the
// process exit status.

#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    ToolCommand(const char* name, const char* usage, const char* help, ToolCommandFn run);
    const char* name;
    const char* usage;
    const char* help;
    ToolCommandFn run;
};

const std::vector<const ToolCommand*>& ToolCommands();
