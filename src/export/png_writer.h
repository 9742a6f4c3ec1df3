#pragma once

#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/result_codes.h"

class CImage;
class CRowsReady;

// What becomes of a pixel's fourth byte in a PNG file.
enum class PngFourthByte { kDropped, kAlpha };

// Writes the image's bounds as an 8-bit RGB (or, with kAlpha, RGBA) PNG through
// libpng, a row at a time straight from the pixels (libpng puts red first and
// drops the fourth byte or keeps it as alpha), at zlib's fastest level: no copy
// of the picture is made. `file` is open for writing and stays open. resOK;
// resBadParameter for empty bounds or an image without storage; resNoMemory
// when libpng cannot be set up; the file's code when a write fails; resFailed
// for any other libpng failure. A failure leaves the file with whatever was
// written. With `ready`, each row is written once it is published there (the
// image is being composed on another thread meanwhile); resCancelled when it is
// closed before the last row.
ResultCode WritePngImage(CFile& file, const CImage& image, PngFourthByte fourth = PngFourthByte::kDropped,
                         CRowsReady* ready = nullptr);

// The same into a new file (resFileExists when something of that name exists).
ResultCode WritePngImage(const CFileSp& spec, const CImage& image,
                         PngFourthByte fourth = PngFourthByte::kDropped);
