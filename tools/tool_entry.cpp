// The tool's entry point: the arguments are the system's, UTF-8 on Linux.

#include "tool_command.h"

int main(int argc, char** argv) { return ToolMain(argc, argv); }
