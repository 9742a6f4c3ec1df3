#pragma once

#include <cstdint>

// The program's icon (resource 10000), drawn in code: a framed slide with a
// sun over two hills and a gleam on its corner.
constexpr int32_t kProgramIconSize = 32;

// Fills size x size pixels (B, G, R, A bytes, rows top-down, straight
// alpha) with the icon scaled to that size. size must be 1..256.
void DrawProgramIcon(uint32_t* pixels, int32_t size);

// Registers the 32 x 32 icon with the platform layer under resource 10000;
// windows and the About box name it by that id.
void RegisterProgramIcon();
