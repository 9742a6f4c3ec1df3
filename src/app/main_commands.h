#pragma once

#include <cstdint>

// Runs one command of the main window's menu bar or accelerator table;
// `id` is the low 16 bits of the command word. Unknown ids do nothing.
void DoMainCommand(uint32_t id);
