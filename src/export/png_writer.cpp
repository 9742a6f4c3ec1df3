#include "export/png_writer.h"

#include <png.h>
#include <zlib.h>

#include "imaging/image.h"
#include "imaging/navigator.h"
#include "picture/rows_ready.h"

// libpng reports a failure by jumping back to the recovery point set in
// WriteGuarded, which holds only plain values: the longjmp skips no
// destructor.

namespace {

// PNG's own limit on a side.
constexpr int32_t kMaxPngSide = 0x7FFFFFFF;

struct PngSink {
    CFile* file;
    ResultCode result;
};

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    while (length > 0) {
        uint32_t count = length > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(length);
        const uint32_t asked = count;
        const ResultCode result = sink->file->Write(count, data);
        if (result != resOK || count != asked) {
            sink->result = result != resOK ? result : resFailed;
            png_error(png, "write failed");
        }
        data += count;
        length -= count;
    }
}

void FlushNothing(png_structp) {}

// libpng's messages are not shown: a failure is its code.
void IgnoreMessage(png_structp, png_const_charp) {}

void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

ResultCode WriteGuarded(png_structp png, png_infop info, const CImNavigator& navigator, bool alpha,
                        CRowsReady* ready, PngSink* sink) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return sink->result != resOK ? sink->result : resFailed;
    }
    png_set_write_fn(png, sink, WriteToFile, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(navigator.columns), static_cast<png_uint_32>(navigator.rows),
                 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Speed first: one cheap filter, and zlib's fastest level looking only
    // for runs (as fast as a level-1 search on photographs at half the
    // time, and no larger).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    // Pixels are bytes blue, green, red, fourth.
    png_set_bgr(png);
    if (!alpha) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    const int32_t top = navigator.image != nullptr ? navigator.image->Bounds().top : 0;
    for (int32_t r = 0; r < navigator.rows; ++r) {
        if (ready != nullptr && !ready->WaitFor(top + r + 1)) {
            return resCancelled;
        }
        png_write_row(png, navigator.RowAt(r));
    }
    png_write_end(png, info);
    return resOK;
}

}  // namespace

ResultCode WritePngImage(CFile& file, const CImage& image, PngFourthByte fourth, CRowsReady* ready) {
    CImNavigator navigator(&image);
    if (!navigator.IsUsable() || navigator.rows <= 0 || navigator.columns <= 0 ||
        navigator.rows > kMaxPngSide || navigator.columns > kMaxPngSide) {
        return resBadParameter;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreMessage);
    if (png == nullptr) {
        return resNoMemory;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return resNoMemory;
    }
    PngSink sink{&file, resOK};
    const ResultCode result = WriteGuarded(png, info, navigator, fourth == PngFourthByte::kAlpha, ready, &sink);
    png_destroy_write_struct(&png, &info);
    return result;
}

ResultCode WritePngImage(const CFileSp& spec, const CImage& image, PngFourthByte fourth) {
    CImNavigator navigator(&image);
    if (!navigator.IsUsable() || navigator.rows <= 0 || navigator.columns <= 0) {
        return resBadParameter;
    }
    CFile file(spec);
    ResultCode result = file.Create("", "");
    if (result == resOK) {
        result = file.Open(kOpenWrite);
    }
    if (result != resOK) {
        return result;
    }
    result = WritePngImage(file, image, fourth);
    const ResultCode closed = file.Close();
    return result != resOK ? result : closed;
}
