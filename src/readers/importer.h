#pragma once

// The program's image importer: the reader for every listed file that is
// neither JPEG nor BMP. A thin, counted front on the platform layer's
// importer (plat::ImporterStart / NaturalSize / Draw), started once at
// start-up and stopped after the message loop.

#include <cstdint>

#include "platform/platform.h"

// Starts the importer (counted: each start wants one stop) and records
// whether it can be used. Returns the availability.
bool StartQuickTime();
// Undoes one start; the last one shuts the importer down. Harmless when it
// never started.
void StopQuickTime();
bool IsQuickTimeAvailable();

// The image's natural bounds: left 0, top 0, right width, bottom height.
// False for a file no importer reads, a damaged one, a path longer than 255
// characters, or when the importer is not available.
bool GetQuickTimeBounds(plat::WinRect& out, const char* path);

// Draws the file at its natural size into a 32-bit top-down buffer (bytes
// B, G, R, X) of `width` x `height` pixels, rows `stride` bytes apart: the
// bits of a COffscreen made with the size GetQuickTimeBounds gave. `dc` is a
// device context of the image window; the importer does not need it. False
// when the buffer is unusable or the importer cannot draw the file (it may
// then be partly written).
bool DrawWithQuickTime(uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                       plat::DrawContext dc, const char* path);

// Ends the drawing made by the last DrawWithQuickTime; nothing when none.
void ReleaseQuickTimeDrawing();
