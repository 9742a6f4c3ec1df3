/*
 * Compresses rows of four-byte pixels into a JPEG stream with libjpeg, bound for a file or a byte
 * vector. StartWriting prepares the destination and the compressor, WriteRow converts and passes
 * on one row, and FinishWriting ends the stream and releases what is left, in that order. The
 * flags compressorCreated, started and errorFlag tell each step what exists and whether Recover
 * has already torn it down. WriteJpegImage and EncodeJpegImage share this sequence through
 * WriteImageRows and differ in the destination.
 */
#include "export/jpeg_writer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "export/stream_destination.h"
#include "imaging/image.h"
#include "imaging/navigator.h"

// Every libjpeg call runs inside one of the *Guarded functions below. Each
// sets the recovery point itself and holds only plain values, so the
// longjmp from the error exit skips no destructor.

namespace {

// libjpeg refuses larger images (JPEG_MAX_DIMENSION).
constexpr int32_t kMaxJpegSide = 65500;

// The byte of a pixel that a grey channel selection takes: 3 - channel, so
// 1 red, 2 green, 3 blue (0 the fourth byte); -1 for channels beyond 3,
// which would read outside the pixel.
int GreyByteIndex(int32_t channelSelect) {
    // For 0x200 the shift gives 2 and the index is 1, the green byte; 0x500 gives 5 and so -1,
    // which StartWriting refuses.
    const int channel = (channelSelect >> 8) & 15;
    return channel <= 3 ? 3 - channel : -1;
}

// Rounds to the nearest whole number and clamps to the 16 bits of the JFIF density field, before
// the cast could go out of range: 72.5 gives 73, -5 gives 0 and 70000 gives 65535.
uint16_t DensityValue(float dpi) {
    if (std::isnan(dpi)) {
        dpi = kJpegWriterDefaultDensity;
    }
    const double rounded = std::floor(static_cast<double>(dpi) + 0.5);
    if (rounded <= 0.0) {
        return 0;
    }
    return rounded >= 65535.0 ? 65535 : static_cast<uint16_t>(rounded);
}

ResultCode StartGuarded(CJpegWriter* writer) {
    j_compress_ptr compressor = &writer->compressor;
    // The error manager and the recovery point must be in place before jpeg_create_compress, which
    // can itself report a fatal error.
    compressor->err = InstallJpegErrorManager(&writer->errorManager);
    if (setjmp(writer->errorManager.recoveryPoint) != 0) {
        writer->Recover();
        return resFailed;
    }
    jpeg_create_compress(compressor);
    // Set once the compressor exists, so that Recover destroys it after a later error and leaves
    // an uncreated one alone.
    writer->compressorCreated = true;
    UseStreamDestination(compressor, &writer->writeDescriptor);

    const bool grey = writer->channelSelect != 0;
    compressor->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults derives its settings from in_color_space, which must therefore be set
    // before it. It also resets density and quality, so those have to follow it.
    jpeg_set_defaults(compressor);
    compressor->image_width = static_cast<JDIMENSION>(writer->width);
    compressor->image_height = static_cast<JDIMENSION>(writer->height);
    compressor->density_unit = 1;  // dots per inch
    compressor->X_density = DensityValue(writer->xDensity);
    compressor->Y_density = DensityValue(writer->yDensity);
    compressor->input_components = grey ? 1 : 3;
    compressor->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_quality(compressor, JpegQualityPercent(writer->quality), TRUE);
    jpeg_start_compress(compressor, TRUE);
    return resOK;
}

// Samples for the compressor from one row of pixels: red, green, blue per
// pixel, or the one selected byte.
void FillRowBuffer(const CJpegWriter* writer, const CImVector* row) {
    // Pixels are read as bytes, four to a pixel, so the pixel at x = 2 starts at offset 8. The row
    // must hold at least width pixels; its length is not checked.
    const auto* pixels = reinterpret_cast<const uint8_t*>(row);
    uint8_t* out = writer->rowBuffer->data;
    const int32_t count = writer->width;
    if (writer->channelSelect == 0) {
        for (int32_t x = 0; x < count; ++x) {
            const uint8_t* pixel = pixels + static_cast<size_t>(x) * 4;
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out += 3;
        }
        return;
    }
    // StartWriting has refused channels that map to -1, so the index is 0 to 3 here and the cast
    // to size_t cannot wrap.
    const int index = GreyByteIndex(writer->channelSelect);
    for (int32_t x = 0; x < count; ++x) {
        out[x] = pixels[static_cast<size_t>(x) * 4 + static_cast<size_t>(index)];
    }
}

ResultCode WriteRowGuarded(CJpegWriter* writer, const CImVector* row) {
    j_compress_ptr compressor = &writer->compressor;
    // Set again for each row: the recovery point of an earlier call belongs to a function that has
    // returned, and jumping there would be undefined.
    if (setjmp(writer->errorManager.recoveryPoint) != 0) {
        writer->Recover();
        return resBadState;
    }
    FillRowBuffer(writer, row);
    JSAMPROW samples = writer->rowBuffer->data;
    // libjpeg takes an array of row pointers, here an array of one, and returns how many rows it
    // consumed; 0 means the row was not taken.
    if (jpeg_write_scanlines(compressor, &samples, 1) != 1) {
        return resBadState;
    }
    return writer->errorFlag != 0 ? resBadState : resOK;
}

// Finishes the stream when `complete`, then destroys the compressor.
ResultCode EndGuarded(CJpegWriter* writer, bool complete) {
    j_compress_ptr compressor = &writer->compressor;
    if (setjmp(writer->errorManager.recoveryPoint) != 0) {
        writer->Recover();
        return resBadState;
    }
    if (complete) {
        jpeg_finish_compress(compressor);
    }
    // Cleared after finishing but before destroying: an error in jpeg_finish_compress still lets
    // Recover destroy the compressor, while one from here on cannot make it do so twice.
    writer->compressorCreated = false;
    jpeg_destroy_compress(compressor);
    return resOK;
}

}  // namespace

int JpegQualityPercent(float quality) {
    if (std::isnan(quality)) {
        quality = kJpegWriterDefaultQuality;
    }
    // A hair above the product, so that 0.95 (stored a little below) gives
    // 95 and not 94; exact values such as 0.75 are unaffected.
    const double percent = static_cast<double>(quality) * 100.0 + 1e-4;
    // The limits are applied before the cast, so a negative quality gives 1 and 2.0 gives 100.
    if (percent < 1.0) {
        return 1;
    }
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

CJpegWriter::CJpegWriter(const CFileSp& spec, int32_t type) : CFile(spec) {
    // Zeroed because StartWriting fills these structures later; until then no field, next_scanline
    // included, holds a stray value.
    std::memset(&compressor, 0, sizeof compressor);
    std::memset(&errorManager, 0, sizeof errorManager);
    errorFlag = 0;
    writeDescriptor.write = WriteThroughFile;
    writeDescriptor.context = this;
    // The two bytes of type are independent: 0x201 selects quality 0.25 and the green channel.
    // Type 3 and unknown low bytes take the default of 0.75.
    switch (type & 0xFF) {
    case kJpegWriterQuality25:
        quality = 0.25f;
        break;
    case kJpegWriterQuality50:
        quality = 0.5f;
        break;
    case kJpegWriterQuality100:
        quality = 1.0f;
        break;
    default:
        quality = kJpegWriterDefaultQuality;
        break;
    }
    channelSelect = type & 0xFF00;
    ready = true;
}

// Gives back the compressor, file and buffer of a writer dropped midway. The result is lost here,
// so a caller that needs it must call FinishWriting itself.
CJpegWriter::~CJpegWriter() {
    (void)FinishWriting();
}

float CJpegWriter::GetQuality() {
    return quality;
}

void CJpegWriter::SetQuality(float newQuality) {
    quality = newQuality;
}

ResultCode CJpegWriter::WriteThroughFile(const uint8_t* buffer, uint32_t* count, bool flush,
                                         void* context) {
    auto* writer = static_cast<CJpegWriter*>(context);
    ResultCode result = writer->Write(*count, buffer);
    if (result == resOK && flush) {
        result = writer->Flush();
        if (result != resOK) {
            *count = 0;  // not on the disk: the stream's end must fail
        }
    }
    return result;
}

// The exception is caught here because it must not travel through libjpeg's C frames, which call
// this function. A count of 0 with the error code reports that the bytes were not stored.
ResultCode CJpegWriter::WriteToMemory(const uint8_t* buffer, uint32_t* count, bool, void* context) {
    auto* writer = static_cast<CJpegWriter*>(context);
    try {
        writer->memory->insert(writer->memory->end(), buffer, buffer + *count);
    } catch (const std::bad_alloc&) {
        *count = 0;
        return resNoMemory;
    }
    return resOK;
}

// Runs after a longjmp as well as after a failed row buffer allocation, so each part is checked
// before it is released. With errorFlag set and started cleared, WriteRow refuses further rows and
// FinishWriting reports resBadState.
void CJpegWriter::Recover() {
    errorFlag = 1;
    if (compressorCreated) {
        compressorCreated = false;
        jpeg_destroy_compress(&compressor);
    }
    if (IsOpen()) {
        (void)Close();
    }
    delete rowBuffer;
    rowBuffer = nullptr;
    started = false;
}

ResultCode CJpegWriter::StartWriting(int32_t imageWidth, int32_t imageHeight, float xDpi,
                                     float yDpi) {
    if (!ready || started || compressorCreated) {
        return resBadState;
    }
    // Checked before anything is created, so bad arguments leave no file behind. The side limit
    // also keeps width * 3 small: at most 196500 bytes.
    if (imageWidth < 1 || imageHeight < 1 || imageWidth > kMaxJpegSide ||
        imageHeight > kMaxJpegSide || GreyByteIndex(channelSelect) < 0) {
        return resBadParameter;
    }
    width = imageWidth;
    height = imageHeight;
    xDensity = xDpi;
    yDensity = yDpi;
    // Forgets an error of an earlier stream; otherwise each row of the new one would be refused.
    errorFlag = 0;

    ResultCode result = resOK;
    if (memory != nullptr) {
        writeDescriptor.write = WriteToMemory;
    } else {
        result = Create(creatorCode, "JPEG");
        if (result == resOK) {
            result = Open(kOpenWrite);
        }
        if (result != resOK) {
            return result;
        }
    }
    result = StartGuarded(this);
    // StartGuarded has already run Recover, so the file is closed and there is nothing left to
    // release.
    if (result != resOK) {
        return result;
    }
    rowBufferBytes = width * 3;  // also for grey: room to spare
    rowBuffer = new (std::nothrow) CMemBlock(static_cast<uint32_t>(rowBufferBytes));
    if (rowBuffer == nullptr || !rowBuffer->valid) {
        Recover();
        return resNoMemory;
    }
    started = true;
    return resOK;
}

ResultCode CJpegWriter::WriteRow(const CImVector* row) {
    if (!started || row == nullptr || errorFlag != 0 || rowBuffer == nullptr) {
        return resBadState;
    }
    // Further rows are refused here, before libjpeg sees them; next_scanline counts the rows it
    // has taken.
    if (compressor.next_scanline >= static_cast<JDIMENSION>(height)) {
        return resBadState;
    }
    return WriteRowGuarded(this, row);
}

ResultCode CJpegWriter::FinishWriting() {
    ResultCode result = errorFlag != 0 ? resBadState : resOK;
    if (compressorCreated) {
        // jpeg_finish_compress raises a fatal error when rows are missing, so it is called for a
        // full image only. After 3 of 10 rows the compressor is just destroyed and the result is
        // resBadState.
        const bool complete = started && errorFlag == 0 &&
                              compressor.next_scanline >= static_cast<JDIMENSION>(height);
        ResultCode ended = EndGuarded(this, complete);
        // The first failure is the one returned; the later steps still run, so that the
        // compressor, file and buffer are released whatever went wrong.
        if (result == resOK) {
            result = ended != resOK ? ended : (complete ? resOK : resBadState);
        }
    }
    if (IsOpen()) {
        ResultCode closed = Close();
        if (result == resOK) {
            result = closed;
        }
    }
    delete rowBuffer;
    rowBuffer = nullptr;
    started = false;
    return result;
}

namespace {

ResultCode WriteImageRows(CJpegWriter& writer, const CImage& image, float quality) {
    CImNavigator navigator(&image);
    // Empty bounds and unusable images are refused before StartWriting, so they create no file.
    if (!navigator.IsUsable() || navigator.rows <= 0 || navigator.columns <= 0) {
        return resBadParameter;
    }
    writer.SetQuality(quality);
    ResultCode result = writer.StartWriting(navigator.columns, navigator.rows,
                                            kJpegWriterDefaultDensity, kJpegWriterDefaultDensity);
    if (result != resOK) {
        return result;
    }
    for (int32_t r = 0; r < navigator.rows; ++r) {
        result = writer.WriteRow(navigator.PixelRow(r));
        if (result != resOK) {
            (void)writer.FinishWriting();
            // The row's code is returned, not that of FinishWriting, which is called just to clean
            // up.
            return result;
        }
    }
    return writer.FinishWriting();
}

}  // namespace

ResultCode WriteJpegImage(const CFileSp& spec, const CImage& image, float quality) {
    CJpegWriter writer(spec, kJpegWriterColour);
    return WriteImageRows(writer, image, quality);
}

ResultCode EncodeJpegImage(const CImage& image, float quality, std::vector<uint8_t>& bytes) {
    // WriteToMemory appends, so bytes from an earlier use would otherwise stay in front of the
    // stream.
    bytes.clear();
    CJpegWriter writer(CFileSp(), kJpegWriterColour);
    // Must be set before StartWriting, which chooses the destination by it; the empty file name is
    // then not used to create or open a file.
    writer.memory = &bytes;
    return WriteImageRows(writer, image, quality);
}
