#pragma once

// Everything the tool has to tell the user goes through here. Each line goes
// to standard error at once, prefixed with who says it
// ("glimmerly-tool play: ..."). When nobody reads standard error (it is no
// terminal, as when a file manager starts the tool, and there is a display
// to show a message on), the lines of the run are also shown together in one
// message box as the tool ends.

#include <string>
#include <vector>

// One line: "<who>: <text>".
void ToolSay(const char* who, const std::string& text);
// One line as it stands (a usage line).
void ToolSayLine(const std::string& line);

// The lines said so far, as the box shows them: without the name of the
// command that said them.
const std::vector<std::string>& ToolReportLines();

// Whether the lines will also be shown in a message box (decided once).
bool ToolReportsInBox();

// Called once as the tool ends with `status`: shows the message box when
// there is one to show. Nothing when nothing was said.
void ToolShowReport(int status);

// The report's box, as the platform layer shows it: the lines, at most
// `kMaxBoxLines` of them and a last one saying how many more there were.
constexpr size_t kMaxBoxLines = 20;
std::string ToolReportBoxText(const std::vector<std::string>& lines);

// Where the tool is started decides (tool_report_place.cpp per system):
// true when standard error is a terminal, or the messages have no other
// place to go.
bool ToolReportsOnTerminalOnly();
