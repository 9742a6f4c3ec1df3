// A GIF's first frame through giflib, row by row into the caller's buffer.

#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "platform/importer_limits.h"
#include "platform/qt/importer_decoders.h"

namespace importer {

namespace {

// Opens a GIF by path and either reports its canvas size or paints its first frame over opaque
// black. Both entry points take the size from CanvasSize, so GifDraw accepts just the dimensions
// GifSize gives for the same file. giflib reads the stream forwards, which fixes the order: screen
// size on opening, records up to the image descriptor, then pixel rows. The transparent index is
// picked up on the way and ends up in the palette. CGifFile owns the giflib handle for one call,
// so early returns close it too.
class CGifFile {
public:
    explicit CGifFile(const std::string& path) {
        int error = 0;
        gif_ = DGifOpenFileName(path.c_str(), &error);
    }
    ~CGifFile() {
        if (gif_ != nullptr) {
            int error = 0;
            DGifCloseFile(gif_, &error);
        }
    }
    CGifFile(const CGifFile&) = delete;
    CGifFile& operator=(const CGifFile&) = delete;

    GifFileType* get() const { return gif_; }

private:
    GifFileType* gif_ = nullptr;
};

// Passes over an extension's blocks; its graphics control, if that is what
// it is, gives the transparent colour.
bool ReadExtension(GifFileType* gif, int* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        return false;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control;
        // A block starts with its length byte, the data following. giflib refuses a control block
        // whose length is not 4, and the transparent index then keeps its earlier value.
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            *transparent = control.TransparentColor;
        }
    }
    // giflib sets block to null at the extension's terminator; until then the next record type
    // cannot be read.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

// Up to the first frame's description; its transparent colour.
bool FindFirstFrame(GifFileType* gif, int* transparent) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            return DGifGetImageDesc(gif) == GIF_OK;
        }
        // A terminator record before any image ends the search in failure. Of several graphics
        // controls, the last one before the image counts.
        if (record != EXTENSION_RECORD_TYPE || !ReadExtension(gif, transparent)) {
            return false;
        }
    }
}

// The logical screen, or where it is empty the first frame's extent.
bool CanvasSize(GifFileType* gif, int* transparent, int64_t* width, int64_t* height, bool* frameRead) {
    *width = gif->SWidth;
    *height = gif->SHeight;
    *frameRead = false;
    // One zero side is enough to take both from the frame: Left 10 and Width 100 give a canvas 110
    // wide.
    if (*width > 0 && *height > 0) {
        return true;
    }
    if (!FindFirstFrame(gif, transparent)) {
        return false;
    }
    *frameRead = true;
    const GifImageDesc& frame = gif->Image;
    *width = static_cast<int64_t>(frame.Left) + frame.Width;
    *height = static_cast<int64_t>(frame.Top) + frame.Height;
    return true;
}

}  // namespace

bool GifSize(const std::string& path, int32_t* width, int32_t* height) {
    CGifFile file(path);
    if (file.get() == nullptr) {
        return false;
    }
    int transparent = NO_TRANSPARENT_COLOR;
    int64_t w = 0;
    int64_t h = 0;
    bool frameRead = false;
    if (!CanvasSize(file.get(), &transparent, &w, &h, &frameRead) || !plat::ImporterSizeAcceptable(w, h)) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

bool GifDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
    CGifFile file(path);
    GifFileType* gif = file.get();
    if (gif == nullptr) {
        return false;
    }
    int transparent = NO_TRANSPARENT_COLOR;
    int64_t w = 0;
    int64_t h = 0;
    bool frameRead = false;
    // The buffer has the caller's dimensions, so a file that now differs is refused. When
    // CanvasSize has already read the descriptor, a second search would start inside the pixel
    // data.
    if (!CanvasSize(gif, &transparent, &w, &h, &frameRead) || w != width || h != height ||
        (!frameRead && !FindFirstFrame(gif, &transparent))) {
        return false;
    }
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    // The frame may be larger than the screen, so its own sides are bounded before its width sizes
    // the line buffer.
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0 ||
        frame.Width > plat::kImporterMaxSide || frame.Height > plat::kImporterMaxSide) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * stride);
        std::fill(row, row + width, 0xFF000000u);
    }
    // A full 256 entries keep every byte-sized index in range, even when the file's colour map is
    // shorter.
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = i < colours->ColorCount ? colours->Colors[i] : GifColorType{0, 0, 0};
        palette[i] = i == transparent ? 0xFF000000u
                                      : 0xFF000000u | static_cast<uint32_t>(c.Red) << 16 |
                                            static_cast<uint32_t>(c.Green) << 8 | c.Blue;
    }
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    // Interlaced frames come in four passes of rows.
    const int starts[] = {0, 4, 2, 1};
    // With 10 rows the passes bring 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
    const int steps[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    // On a screen 100 wide, a frame at Left 90 with Width 20 shows 10 columns; at Left 120 it
    // shows none.
    const int32_t columns = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(frame.Width, width - int64_t{frame.Left})));
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? starts[pass] : 0;
        const int step = frame.Interlace ? steps[pass] : 1;
        for (int r = start; r < frame.Height; r += step) {
            const int64_t y = int64_t{frame.Top} + r;
            if (!frame.Interlace && y >= height) {
                return true;   // the rest falls below the screen
            }
            if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) {
                return true;   // a frame cut short shows the rows that came
            }
            // An interlaced row below the screen is still decoded, since later passes return to
            // visible rows.
            if (y >= height) {
                continue;
            }
            auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * stride) + frame.Left;
            for (int32_t x = 0; x < columns; ++x) {
                row[x] = palette[line[static_cast<size_t>(x)]];
            }
        }
    }
    return true;
}

}  // namespace importer
