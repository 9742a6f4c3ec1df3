/*
 * Prints the tool's messages to stderr as they come and keeps them for one message box at the end.
 * ToolSay and ToolSayLine fill the same list, which ToolShowReport joins into the box text. The
 * box appears only when something was said and the output is not for a terminal alone.
 */
#include "tool_report.h"

#include <cstdio>

#include "platform/platform.h"
#include "tool_backend.h"

namespace {

constexpr const char* kToolPrefix = "glimmerly-tool ";

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

void ToolSay(const char* who, const std::string& text) {
    const std::string line = std::string(who) + ": " + text;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The box needs no name of the tool's command before each line.
    const std::string prefix = kToolPrefix;
    // rfind from position 0 tests for a beginning. "glimmerly-tool export" keeps just the text,
    // while plain "glimmerly-tool" lacks the trailing space of the prefix and keeps the whole
    // line.
    Lines().push_back(std::string(who).rfind(prefix, 0) == 0 ? text : line);
}

void ToolSayLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Lines().push_back(line);
}

const std::vector<std::string>& ToolReportLines() { return Lines(); }

bool ToolReportsInBox() {
    // Decided once, so the choice of backend and the final report agree.
    static const bool inBox = !ToolReportsOnTerminalOnly();
    return inBox;
}

std::string ToolReportBoxText(const std::vector<std::string>& lines) {
    std::string text;
    // When there are too many lines, the last place goes to the count. With a limit of 10, 12
    // lines give 9 and then "... and 3 more".
    const size_t shown = lines.size() > kMaxBoxLines ? kMaxBoxLines - 1 : lines.size();
    for (size_t i = 0; i < shown; ++i) {
        text += (i > 0 ? "\n" : "") + lines[i];
    }
    if (shown < lines.size()) {
        text += "\n... and " + std::to_string(lines.size() - shown) + " more (glimmerly-tool prints them all on a terminal)";
    }
    return text;
}

void ToolShowReport(int status) {
    // Tested first, so that no backend is made when there is nothing to show.
    if (Lines().empty() || !ToolReportsInBox()) {
        return;
    }
    // Besides testing for a backend, this call installs it for the message box below.
    if (ToolBackend() == nullptr) {
        return;
    }
    plat::MessageBoxSpec box;
    box.text = ToolReportBoxText(Lines());
    box.caption = "Glimmerly";
    box.icon = status == 0 ? plat::MessageIcon::Information : plat::MessageIcon::Error;
    box.taskModal = true;
    box.setForeground = true;
    plat::MessageBox(box);
}
