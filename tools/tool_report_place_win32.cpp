// Windows: the tool is a console program and its messages go to the
// console it was started from.

#include "tool_report.h"

bool ToolReportsOnTerminalOnly() { return true; }
