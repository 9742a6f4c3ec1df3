#include "tool_desktop.h"

#include <cstdio>

#include "foundation/file_sp.h"

ToolDesktop::ToolDesktop(const std::string& command) : command_(command) {
    plat::InstallBackend(this);
}

ToolDesktop::~ToolDesktop() {
    plat::InstallBackend(nullptr);
}

void ToolDesktop::AnswerSaveDialog(const std::string& path) {
    QueueSaveAnswer(SaveAnswer::Choose(path));
}

int ToolDesktop::MessageBox(const plat::MessageBoxSpec& spec) {
    std::fprintf(stderr, "glimmerly-tool %s: %s\n", command_.c_str(), spec.text.c_str());
    reported_ = true;
    return plat::VirtualDesktop::MessageBox(spec);
}

std::string AbsolutePath(const std::string& path) {
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return std::string();
    }
    return spec.path;
}
