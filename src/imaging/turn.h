#pragma once

// Turning a picture upright from the way it was stored. Orientations are
// numbered as EXIF numbers them: 1 upright, 2 mirrored left to right, 3 turned
// half round, 4 mirrored top to bottom, 5 mirrored along the diagonal from
// the top left, 6 turned a quarter anticlockwise (shown turned a quarter
// clockwise), 7 mirrored along the other diagonal, 8 turned a quarter
// clockwise. Anything else counts as 1.

#include <cstddef>
#include <cstdint>

class CImage;

// 1..8, with anything else as 1.
int32_t NormalOrientation(int32_t orientation);

// True for 5 to 8, whose upright form swaps width and height.
bool OrientationSwapsSides(int32_t orientation);

// Writes the upright form of a width x height block of pixels of
// `bytesPerPixel` bytes each (1 to 4) into `to`, whose rows are `toStride`
// bytes apart and which has the upright size (height x width when the
// orientation swaps sides). The two blocks must not overlap.
void TurnPixels(const uint8_t* from, int32_t width, int32_t height, ptrdiff_t fromStride,
                int32_t bytesPerPixel, int32_t orientation, uint8_t* to, ptrdiff_t toStride);

// A new image holding `source`'s bounds upright, handed out through
// `upright` (the caller deletes it, also on failure). False when there is
// no memory or the source has no pixels; orientation 1 copies.
bool TurnUpright(const CImage& source, int32_t orientation, CImage** upright);
