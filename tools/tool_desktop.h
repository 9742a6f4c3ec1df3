#pragma once

// The desktop under the commands that run the program's own menu-command
// code without a screen: the save dialog takes its answer from the command
// line (its hook still runs and may refuse it), and the message boxes the
// program would show are printed to stderr as they come.

#include <string>

#include "platform/virtual/virtual_desktop.h"
#include "tool_paths.h"

class ToolDesktop : public plat::VirtualDesktop {
public:
    // Installs itself as the platform backend for its life; `command` prefixes
    // the messages ("glimmerly-tool export: ...").
    explicit ToolDesktop(const std::string& command);
    ~ToolDesktop() override;

    ToolDesktop(const ToolDesktop&) = delete;
    ToolDesktop& operator=(const ToolDesktop&) = delete;

    // The name the next save dialog is given, as a user would type it.
    void AnswerSaveDialog(const std::string& path);

    int MessageBox(const plat::MessageBoxSpec& spec) override;

    // True when a message was printed.
    bool Reported() const { return reported_; }

private:
    std::string command_;
    bool reported_ = false;
};

// An absolute, lexically normalised form of `path` (relative to the working
// directory); empty when it cannot be named.
std::string AbsolutePath(const std::string& path);
// IsFolder: tool_paths.h.
