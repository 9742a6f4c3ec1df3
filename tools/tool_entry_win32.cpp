// The tool's entry point on Windows: the arguments come as the system's
// UTF-16 and go on as UTF-8, so that any file name reaches the commands,
// with "/" for the system's "\" as the program writes paths; a console shows
// the tool's UTF-8 output as text.

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/system_paths.h"
#include "platform/wide_text.h"
#include "tool_command.h"

int wmain(int argc, wchar_t** argv) {
    plat::UseUtf8Console();
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::string arg;
        if (!plat::WideToUtf8(argv[i], std::wcslen(argv[i]), arg)) {
            std::fprintf(stderr, "glimmerly-tool: argument %d is not text that can be read\n", i);
            return 2;
        }
        // The program writes paths with "/"; Windows users write "\\".
        for (char& c : arg) {
            if (c == '\\') c = '/';
        }
        args.push_back(arg);
    }
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    return ToolMain(argc, pointers.data());
}
