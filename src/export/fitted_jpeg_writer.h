#pragma once

#include <cstdint>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"

class CImage;

// Quality of the pictures written for the presentation.
constexpr float kFittedJpegQuality = 0.75f;

// Compresses `source` as JPEG at quality 0.75 and 72 dots per inch into
// `bytes`: at its own size with `keepSize`, otherwise scaled (box average
// reducing, bilinear enlarging) to the largest size of its shape inside the
// box, at least 2 pixels each way. resOK, or resNoMemory for any failure.
ResultCode EncodeFittedJpeg(int32_t boxWidth, int32_t boxHeight, const CImage& source, bool keepSize,
                            std::vector<uint8_t>& bytes);

// Puts compressed bytes into a new file. resOK, or resNoMemory for any failure
// (the file keeps whatever was written).
ResultCode WriteJpegBytes(const CFileSp& spec, const std::vector<uint8_t>& bytes);

// Both: `source` as a new JPEG file. resOK, or resNoMemory for any failure.
ResultCode WriteFittedJpeg(const CFileSp& spec, int32_t boxWidth, int32_t boxHeight,
                           const CImage& source, bool keepSize);
