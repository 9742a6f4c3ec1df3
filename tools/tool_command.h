#pragma once

// Sub-commands of glimmerly-tool register themselves from their own file:
//   static ToolCommand gList("list", "SHOW", "one-line summary", "longer help", RunList);
// A command gets its own arguments (after the command name) and returns the
// process exit status: 0 done, 1 failed, 2 wrong arguments. `--help`
// among its arguments never reaches it: the help text is printed instead.

#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    ToolCommand(const char* name, const char* usage, const char* summary, const char* details,
                ToolCommandFn run);
    // A command whose --help is its usage and summary alone.
    ToolCommand(const char* name, const char* usage, const char* summary, ToolCommandFn run)
        : ToolCommand(name, usage, summary, "", run) {}
    const char* name;
    const char* usage;    // the arguments, as shown after the command name
    const char* summary;  // one line for the command list
    const char* details;  // paragraphs for `COMMAND --help`, lines ending in \n
    ToolCommandFn run;
};

const std::vector<const ToolCommand*>& ToolCommands();

// "usage: glimmerly-tool NAME USAGE" on stderr, status 2: for wrong arguments.
int ToolUsageError(const ToolCommand& command);

// The tool itself, on its arguments in UTF-8, to its exit status
// (tool_entry.cpp is the program's entry point on each system).
int ToolMain(int argc, char** argv);
