// TIFF through libtiff a scanline at a time into the caller's buffer, for
// the layouts that read so; the rest goes to Qt's plugin.

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/importer_limits.h"
#include "platform/qt/importer_decoders.h"

namespace importer {

namespace {

// The most libtiff may take in one allocation: no more than a picture may.
constexpr tmsize_t kLargestAllocation = static_cast<tmsize_t>(plat::kImporterMaxDecodedBytes);

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

class CTiffFile {
public:
    explicit CTiffFile(const std::string& path) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) {
            return;
        }
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLargestAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
        // Mapped, and without strip chopping: a single strip claiming
        // 2^31 rows would be cut into a quarter of a million pieces.
        tiff_ = TIFFOpenExt(path.c_str(), "rc", options);
        TIFFOpenOptionsFree(options);
    }
    ~CTiffFile() {
        if (tiff_ != nullptr) TIFFClose(tiff_);
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    TIFF* get() const { return tiff_; }

private:
    TIFF* tiff_ = nullptr;
};

// What a scanline holds and how to read its samples.
struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t photometric = 0;
    bool alpha = false;        // the last sample is alpha
    bool associated = false;   // colours already multiplied by it
    const uint16_t* red = nullptr;
    const uint16_t* green = nullptr;
    const uint16_t* blue = nullptr;
};

// Whether the file is one this reader takes; fills `layout` when it is.
bool ReadLayout(TIFF* tiff, Layout& layout) {
    uint16_t planar = PLANARCONFIG_CONTIG;
    if (TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric)) {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (planar != PLANARCONFIG_CONTIG) {
        return false;
    }
    const uint16_t p = layout.photometric;
    const uint16_t colours = p == PHOTOMETRIC_RGB ? 3 : 1;
    if (p != PHOTOMETRIC_MINISBLACK && p != PHOTOMETRIC_MINISWHITE && p != PHOTOMETRIC_RGB &&
        p != PHOTOMETRIC_PALETTE) {
        return false;
    }
    if (layout.samples != colours && layout.samples != colours + 1) {
        return false;
    }
    if (layout.samples == colours + 1) {
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count == 1 && kinds != nullptr) {
            layout.alpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
            layout.associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        }
    }
    const uint16_t b = layout.bits;
    if (layout.format == SAMPLEFORMAT_IEEEFP) {
        if (b != 32 || p == PHOTOMETRIC_PALETTE) return false;
    } else if (layout.format == SAMPLEFORMAT_UINT) {
        const bool packed = b == 1 || b == 2 || b == 4;
        if (!(b == 8 || b == 16 || (packed && layout.samples == 1))) return false;
        if (p == PHOTOMETRIC_PALETTE && (b == 16 || layout.samples != 1)) return false;
    } else {
        return false;
    }
    if (p == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(tiff, TIFFTAG_COLORMAP, &layout.red, &layout.green, &layout.blue)) {
        return false;
    }
    return true;
}

// The samples are decoded at their own depth a strip at a time: a picture
// whose samples would take more than a picture may is refused (float RGBA
// of 8192 x 8192 is 1 GB to inflate).
bool SamplesAcceptable(const Layout& layout) {
    return plat::ImporterDecodeAcceptable(layout.width, layout.height, int64_t{layout.samples} * layout.bits);
}

// Sample i of a scanline, scaled to 0..255 (an index for a palette).
inline uint32_t Sample(const Layout& layout, const uint8_t* line, size_t i) {
    switch (layout.bits) {
        case 8:
            return line[i];
        case 16: {
            uint16_t v;
            std::memcpy(&v, line + 2 * i, 2);
            return (uint32_t{v} * 255u + 32767u) / 65535u;
        }
        case 32: {
            float v;
            std::memcpy(&v, line + 4 * i, 4);
            if (!(v > 0.0f)) return 0;   // NaN too
            return v >= 1.0f ? 255u : static_cast<uint32_t>(v * 255.0f + 0.5f);
        }
        default: {
            const size_t bit = i * layout.bits;
            const uint32_t value = (line[bit / 8] >> (8 - layout.bits - bit % 8)) & ((1u << layout.bits) - 1);
            return layout.photometric == PHOTOMETRIC_PALETTE ? value : value * 255u / ((1u << layout.bits) - 1);
        }
    }
}

void ConvertRow(const Layout& layout, const uint8_t* line, uint32_t* row, int32_t width) {
    const size_t samples = layout.samples;
    for (int32_t x = 0; x < width; ++x) {
        const size_t at = static_cast<size_t>(x) * samples;
        uint32_t r, g, b;
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            const uint32_t index = layout.bits == 8 ? line[at] : Sample(layout, line, at);
            r = layout.red[index] >> 8;
            g = layout.green[index] >> 8;
            b = layout.blue[index] >> 8;
        } else if (layout.photometric == PHOTOMETRIC_RGB) {
            r = Sample(layout, line, at);
            g = Sample(layout, line, at + 1);
            b = Sample(layout, line, at + 2);
        } else {
            r = g = b = Sample(layout, line, at);
            if (layout.photometric == PHOTOMETRIC_MINISWHITE) r = g = b = 255u - r;
        }
        uint32_t pixel = 0xFF000000u | r << 16 | g << 8 | b;
        if (layout.alpha) {
            const uint32_t a = Sample(layout, line, at + samples - 1);
            if (layout.associated) {
                // Already over black; a colour above its alpha is cut to it.
                pixel = 0xFF000000u | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
            } else {
                pixel = OverBlack((pixel & 0xFFFFFFu) | a << 24);
            }
        }
        row[x] = pixel;
    }
}

}  // namespace

TiffResult TiffSize(const std::string& path, int32_t* width, int32_t* height) {
    CTiffFile file(path);
    Layout layout;
    if (file.get() == nullptr) {
        return TiffResult::kFailed;
    }
    if (!ReadLayout(file.get(), layout)) {
        return TiffResult::kOther;
    }
    if (!SamplesAcceptable(layout)) {
        return TiffResult::kFailed;
    }
    *width = static_cast<int32_t>(layout.width);
    *height = static_cast<int32_t>(layout.height);
    return TiffResult::kDone;
}

TiffResult TiffDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
    CTiffFile file(path);
    TIFF* tiff = file.get();
    Layout layout;
    if (tiff == nullptr) {
        return TiffResult::kFailed;
    }
    if (!ReadLayout(tiff, layout)) {
        return TiffResult::kOther;
    }
    if (layout.width != static_cast<uint32_t>(width) || layout.height != static_cast<uint32_t>(height) ||
        !SamplesAcceptable(layout)) {
        return TiffResult::kFailed;
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    const uint64_t needed = (static_cast<uint64_t>(width) * layout.samples * layout.bits + 7) / 8;
    if (lineBytes <= 0 || static_cast<uint64_t>(lineBytes) < needed) {
        return TiffResult::kFailed;
    }
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    for (int32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0) {
            return TiffResult::kFailed;
        }
        ConvertRow(layout, line.data(), reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * stride),
                   width);
    }
    return TiffResult::kDone;
}

}  // namespace importer
