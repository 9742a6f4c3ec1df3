/*
 * Runs the tool: finds the command named by the first argument, hands it the rest and returns its
 * exit status. Commands add themselves to one registry from static constructors, so the list is
 * filled before ToolMain looks into it. Built-in words such as --version and help are handled
 * before the registry is searched. Whatever the outcome, ToolMain then shows the collected report
 * and releases the backend.
 */
#include <cstdio>
#include <cstring>

#include "tool_backend.h"
#include "tool_command.h"
#include "tool_report.h"

#ifndef GLIMMERLY_VERSION
#define GLIMMERLY_VERSION "unknown"
#endif

namespace {

// A static inside a function is built on first use. Commands register from the constructors of
// other files, whose order is not fixed, so a plain global vector might not exist yet.
std::vector<const ToolCommand*>& Registry() {
    static std::vector<const ToolCommand*> commands;
    return commands;
}

const ToolCommand* FindCommand(const char* name) {
    for (const ToolCommand* command : Registry()) {
        // Names must match exactly, and of two commands with the same name the one registered
        // first is found.
        if (std::strcmp(command->name, name) == 0) {
            return command;
        }
    }
    return nullptr;
}

void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "usage: glimmerly-tool COMMAND [ARGS...]\n"
                 "       glimmerly-tool COMMAND --help\n"
                 "       glimmerly-tool --version\n\ncommands:\n");
    for (const ToolCommand* command : Registry()) {
        std::fprintf(out, "  %s %s\n      %s\n", command->name, command->usage, command->summary);
    }
}

void PrintCommandHelp(const ToolCommand& command) {
    // The extra newline sets the details apart with a blank line and is left out when there are
    // none. `details` is read here, so it must be "" and not null.
    std::printf("usage: glimmerly-tool %s %s\n\n%s\n%s", command.name, command.usage, command.summary,
                command.details[0] != '\0' ? "\n" : "");
    std::fputs(command.details, stdout);
}

// `--help` or `-h` before a "--" that ends the options.
bool AsksForHelp(int argc, char** argv, int from) {
    for (int i = from; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return false;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ToolCommand::ToolCommand(const char* n, const char* u, const char* s, const char* d, ToolCommandFn r)
    : name(n), usage(u), summary(s), details(d), run(r) {
    // Only the address is kept, so a command must live until the tool ends, as a static object
    // does.
    Registry().push_back(this);
}

const std::vector<const ToolCommand*>& ToolCommands() { return Registry(); }

int ToolUsageError(const ToolCommand& command) {
    // Said through the report rather than printed directly, so the text also reaches the message
    // box when there is one.
    ToolSayLine(std::string("usage: glimmerly-tool ") + command.name + " " + command.usage);
    ToolSayLine(std::string("(glimmerly-tool ") + command.name + " --help tells more)");
    return 2;
}

namespace {

int RunTool(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("glimmerly-tool %s\n", GLIMMERLY_VERSION);
        return 0;
    }
    // Tested before the registry, so a command registered as "help" could not be run. Words after
    // the command name are ignored here.
    if (std::strcmp(first, "help") == 0) {
        if (argc == 2) {
            PrintUsage(stdout);
            return 0;
        }
        const ToolCommand* command = FindCommand(argv[2]);
        if (command == nullptr) {
            ToolSay("glimmerly-tool", std::string("unknown command '") + argv[2] + "'");
            return 2;
        }
        PrintCommandHelp(*command);
        return 0;
    }
    const ToolCommand* command = FindCommand(first);
    if (command == nullptr) {
        ToolSay("glimmerly-tool", std::string("unknown command '") + first + "'");
        // The usage goes to stderr alone; the report holds just the line about the unknown
        // command.
        std::fputc('\n', stderr);
        PrintUsage(stderr);
        return 2;
    }
    // The search begins after the command name. "list -- --help" is not a request for help, so the
    // command runs and gets both words.
    if (AsksForHelp(argc, argv, 2)) {
        PrintCommandHelp(*command);
        return 0;
    }
    // argc is at least 2 here, so the range is valid, and it is empty for a command without
    // arguments.
    return command->run(std::vector<std::string>(argv + 2, argv + argc));
}

}  // namespace

int ToolMain(int argc, char** argv) {
    const int status = RunTool(argc, argv);
    // The report comes before the release because its message box needs the backend.
    ToolShowReport(status);
    ReleaseToolBackend();
    return status;
}
