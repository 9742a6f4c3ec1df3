#pragma once

// "Show file names": the picture's file name drawn on the slide, lower left,
// light text on a dark band, in the program's font through the platform
// layer's text operation. It goes into the screen image itself, so the
// reveal, every repaint and every backend show the same pixels.

#include <cstdint>
#include <string>

class CImage;

// The file name part of `path` as it is drawn: bytes below 32 and 127 (which
// no font draws sensibly) become '?'.
std::string CaptionText(const char* path);

// The text's size in pixels on a screen `screenHeight` pixels high: a
// thirty-second of it, at least 12 and at most 96.
int32_t CaptionPixelHeight(int32_t screenHeight);

// Draws `text` on a dark band in the lower left corner of `screen`,
// shortened in the middle ("…") when it is wider than the screen. Nothing
// happens for empty text, an image without storage, or when the platform has
// no font. Must run where platform operations may run (the message loop).
void DrawCaption(CImage& screen, const std::string& text);
