#pragma once

// Decoders the importer uses in place of Qt's plugins for PNG, GIF and the
// usual TIFF layouts. They write 32-bit rows (bytes B, G, R, X; transparent
// parts over black) straight into the caller's buffer a row at a time, at
// 8 bits a sample whatever the file's depth, so that a picture costs its
// buffer and little more; and every allocation the libraries make is
// bounded by what the file can hold. The size comes from the header alone.

#include <cstdint>
#include <string>

namespace importer {

bool PngSize(const std::string& path, int32_t* width, int32_t* height);
bool PngDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride);

// A GIF's first frame on its logical screen.
bool GifSize(const std::string& path, int32_t* width, int32_t* height);
bool GifDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride);

// TIFFs in strips of interleaved samples: grey, grey and alpha, RGB, RGBA
// and palette pictures of 1 to 16 bits or 32-bit floats. Others (tiles,
// separate planes, YCbCr, CMYK) are kOther, for Qt's plugin.
enum class TiffResult { kDone, kFailed, kOther };
TiffResult TiffSize(const std::string& path, int32_t* width, int32_t* height);
TiffResult TiffDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride);

// Qt's premultiplication of a pixel 0xAARRGGBB: each colour times alpha /
// 255, rounded; the result is opaque (over black).
inline uint32_t OverBlack(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    uint32_t redBlue = (pixel & 0xFF00FFu) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    uint32_t green = ((pixel >> 8) & 0xFFu) * alpha;
    green = (green + ((green >> 8) & 0xFFu) + 0x80u) & 0xFF00u;
    return redBlue | green | 0xFF000000u;
}

}  // namespace importer
