/*
 * Stands in for the desktop while a menu command runs, feeding it a save name and passing its
 * message boxes to the tool's report.
 */
#include "tool_desktop.h"

#include <cstdio>

#include "foundation/file_sp.h"
#include "tool_report.h"

ToolDesktop::ToolDesktop(const std::string& command) : command_(command) {
    plat::InstallBackend(this);
}

// Leaves no backend installed rather than the earlier one; ToolBackend() puts the tool's own back
// when next called.
ToolDesktop::~ToolDesktop() {
    plat::InstallBackend(nullptr);
}

void ToolDesktop::AnswerSaveDialog(const std::string& path) {
    QueueSaveAnswer(SaveAnswer::Choose(path));
}

int ToolDesktop::MessageBox(const plat::MessageBoxSpec& spec) {
    ToolSay(("glimmerly-tool " + command_).c_str(), spec.text);
    reported_ = true;
    // The virtual desktop still decides which button is the answer.
    return plat::VirtualDesktop::MessageBox(spec);
}

std::string AbsolutePath(const std::string& path) {
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return std::string();
    }
    return spec.path;
}
