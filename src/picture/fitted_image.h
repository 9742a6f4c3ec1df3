#pragma once

#include <cstdint>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "imaging/fit.h"

class CImage;
class CRowSource;

// The largest size of a width x height picture's shape inside the box.
ImSize FittedSize(int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t height);

// Decodes a JPEG file, whatever its name, into a new image of its size
// handed out through `decoded` (the caller deletes it, also on failure).
// 9 when the file cannot be opened, the image cannot be had or the picture
// is larger than 16384 x 16384; 2 when the data is no JPEG the reader
// decodes; otherwise the reader's result.
ResultCode ReadSourceImage(CImage** decoded, const CFileSp& spec);

// Reads a JPEG file, whatever its name, straight into a new image of the
// size FittedSize gives it inside the box, handed out through
// `fitted` (the caller deletes it, also on failure): band by band through
// the box average where that applies, so that a large picture is never held
// whole. The same pixels as ReadSourceImage followed by that scaling.
// Codes as ReadSourceImage; 2 also when the data stops part-way.
ResultCode ReadFittedImage(CImage** fitted, const CFileSp& spec, int32_t boxWidth, int32_t boxHeight);

// Whether a picture smaller than the box is scaled up to it.
enum class FitGrowth { kEnlarge, kNeverEnlarge };

// The same from any row source whose header is not read yet (JPEG or BMP).
// With kNeverEnlarge a picture that fits the box keeps its own size, and
// only larger ones are scaled down into it.
ResultCode ReadFittedImage(CImage** fitted, CRowSource& rows, int32_t boxWidth, int32_t boxHeight,
                           FitGrowth growth);

// The size ReadFittedImage gives a width x height picture in the box.
void FittedPictureSize(int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t height, FitGrowth growth,
                       int32_t* fittedWidth, int32_t* fittedHeight);

