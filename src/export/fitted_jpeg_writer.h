#pragma once

#include <cstdint>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"

class CImage;

// Quality of the pictures written for the presentation.
constexpr float kFittedJpegQuality = 0.75f;

// Writes `source` as a new JPEG file at quality 0.75 and 72 dots per inch:
// at its own size with `keepSize`, otherwise scaled (box average reducing,
// bilinear enlarging) to the largest size of its shape inside the box, at
// least 2 pixels each way. 0, or 9 for any failure (the file keeps whatever
// was written).
ResultCode WriteFittedJpeg(const CFileSp& spec, int32_t boxWidth, int32_t boxHeight,
                           const CImage& source, bool keepSize);
