#include "readers/jpeg_reader.h"

#include <cstring>
#include <new>

#include <jerror.h>

#include "readers/jpeg_row_converters.h"
#include "readers/jpeg_scan_script.h"
#include "readers/stream_source.h"

// Every libjpeg call that can fail runs inside one of the *Guarded functions
// below. Each sets the recovery point itself and holds only plain values, so
// the longjmp from the error exit skips no destructor.

namespace {

// Work of the scan now being read. Valid once the scan's header has been
// read and its pass set up.
uint64_t ScanWork(j_decompress_ptr decompressor) {
    return JpegScanWork(decompressor->MCUs_per_row, decompressor->MCU_rows_in_scan,
                        static_cast<uint64_t>(decompressor->blocks_in_MCU < 0 ? 0 : decompressor->blocks_in_MCU),
                        decompressor->arith_code != 0, decompressor->Ss, decompressor->Se);
}

// The progress monitor: libjpeg calls it before each step of input (an
// iMCU row of a scan, or the markers up to the next scan) and each output
// call. A scan's work is counted when its first step is about to run.
void LimitWork(j_common_ptr info) {
    if (!info->is_decompressor) {
        return;
    }
    auto* decompressor = reinterpret_cast<j_decompress_ptr>(info);
    auto* guard = reinterpret_cast<CJpegScanGuard*>(info->progress);
    guard->control.Step();
    if (guard->control.Cancelled()) {
        guard->cancelled = true;
        ERREXIT(info, JERR_BAD_PROGRESSION);
    }
    if (decompressor->input_scan_number > guard->maxScans) {
        ERREXIT(info, JERR_BAD_PROGRESSION);
    }
    if (guard->multiScan && decompressor->input_scan_number != guard->countedScan) {
        guard->countedScan = decompressor->input_scan_number;
        guard->work += ScanWork(decompressor);
        if (guard->work > guard->maxWork) {
            guard->overBudget = true;
            ERREXIT(info, JERR_BAD_PROGRESSION);
        }
    }
}

// Every block of every component: what the decoder allocates and turns
// into pixels. Valid once the header is read.
uint64_t FrameBlocks(j_decompress_ptr decompressor) {
    uint64_t total = 0;
    for (int c = 0; c < decompressor->num_components; ++c) {
        const jpeg_component_info& component = decompressor->comp_info[c];
        total += static_cast<uint64_t>(component.width_in_blocks) * component.height_in_blocks;
    }
    return total;
}

// The larger of a free allowance and so much per unit (byte of file, block
// of the frame).
uint64_t Allowance(uint64_t free, uint64_t perUnit, uint64_t units) {
    uint64_t earned = perUnit * units;
    return earned > free ? earned : free;
}

ResultCode FailureCode(const CJpegReader* reader) {
    if (reader->scanGuard.cancelled) {
        return resCancelled;
    }
    return IsJpegMemoryError(&reader->errorManager) ? resNoMemory : resBadImage;
}

// Bytes of the whole-image coefficient buffer libjpeg keeps for progressive
// and multi-scan files; 0 for a single interleaved scan, which it decodes
// row by row. Valid once the header is read.
uint64_t CoefficientBufferBytes(j_decompress_ptr decompressor) {
    if (!decompressor->progressive_mode && decompressor->comps_in_scan >= decompressor->num_components) {
        return 0;
    }
    uint64_t total = 0;
    for (int c = 0; c < decompressor->num_components; ++c) {
        const jpeg_component_info& component = decompressor->comp_info[c];
        uint64_t h = static_cast<uint64_t>(component.h_samp_factor);
        uint64_t v = static_cast<uint64_t>(component.v_samp_factor);
        uint64_t columns = (component.width_in_blocks + h - 1) / h * h;
        uint64_t rows = (component.height_in_blocks + v - 1) / v * v;
        total += columns * rows * sizeof(JBLOCK);
    }
    return total;
}

// Creates the decoder and reads the header, refusing frames the limits do
// not allow before anything big is allocated.
ResultCode HeaderGuarded(CJpegReader* reader) {
    j_decompress_ptr decompressor = &reader->decompressor;
    decompressor->err = InstallJpegErrorManager(&reader->errorManager);
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return FailureCode(reader);
    }
    jpeg_create_decompress(decompressor);
    reader->decompressorLive = true;
    decompressor->mem->max_memory_to_use = reader->workMemoryLimit;
    reader->scanGuard.manager.progress_monitor = LimitWork;
    decompressor->progress = &reader->scanGuard.manager;
    UseStreamSource(decompressor, &reader->readDescriptor);
    int header = jpeg_read_header(decompressor, FALSE);
    // This library build ignores max_memory_to_use, so the ceiling on the
    // one big allocation is checked here, and then what the frame claims
    // against what the file can hold. (A tables-only stream fails in
    // jpeg_start_decompress.)
    if (header == JPEG_HEADER_OK) {
        ResultCode refusal = resOK;
        uint64_t coefficientBytes = CoefficientBufferBytes(decompressor);
        uint64_t blocks = FrameBlocks(decompressor);
        if (coefficientBytes > static_cast<uint64_t>(reader->workMemoryLimit)) {
            refusal = resNoMemory;
        } else if (blocks > reader->maxBlocks) {
            refusal = resNoMemory;  // more than the file could fill
        } else if (static_cast<uint64_t>(decompressor->image_width) * decompressor->image_height >
                   reader->maxPixels) {
            refusal = resNoMemory;  // more than any caller takes
        }
        reader->scanGuard.multiScan = coefficientBytes > 0;
        reader->scanGuard.maxWork = Allowance(reader->freeWork, kJpegWorkPerBlock, blocks);
        if (refusal != resOK) {
            reader->decompressorLive = false;
            jpeg_destroy_decompress(decompressor);
            return refusal;
        }
    }
    return resOK;
}

// Starts the decompression: for a multi-scan file this allocates the
// coefficient buffer and reads every scan into it.
ResultCode StartGuarded(CJpegReader* reader) {
    j_decompress_ptr decompressor = &reader->decompressor;
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return FailureCode(reader);
    }
    (void)jpeg_start_decompress(decompressor);
    return resOK;
}

// Asks for the next destination row while libjpeg decodes the next
// scanline, so that the conversion does not wait for the row to come in.
inline void PrefetchForWriting(const uint8_t* row, size_t bytes) {
    constexpr size_t kLine = 64;
    for (size_t offset = 0; offset < bytes; offset += kLine) {
        __builtin_prefetch(row + offset, 1, 3);
    }
}

ResultCode DecodeRowsGuarded(CJpegReader* reader, uint8_t* destination, int32_t stride,
                             int32_t count) {
    j_decompress_ptr decompressor = &reader->decompressor;
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return FailureCode(reader);
    }
    uint8_t* line = reader->scanlineBuffer->data;
    size_t rowBytes = static_cast<size_t>(reader->rowColumns) * 4;
    CJpegRowConverter convert = JpegRowConverterFor(reader->components);
    if (convert == nullptr) {
        return resBadState;
    }
    for (int32_t i = 0; i < count; ++i) {
        JSAMPROW row = line;
        if (jpeg_read_scanlines(decompressor, &row, 1) != 1) {
            return resBadImage;  // only a suspending source could get here
        }
        uint8_t* target = destination + static_cast<intptr_t>(i) * stride;
        convert(line, target, reader->rowColumns);
        if (i + 1 < count) {
            PrefetchForWriting(target + stride, rowBytes);
        }
    }
    return resOK;
}

ResultCode SkipGuarded(CJpegReader* reader, int32_t count) {
    j_decompress_ptr decompressor = &reader->decompressor;
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return FailureCode(reader);
    }
    if (jpeg_skip_scanlines(decompressor, static_cast<JDIMENSION>(count)) !=
        static_cast<JDIMENSION>(count)) {
        return resBadImage;  // only a suspending source could get here
    }
    return resOK;
}

ResultCode CropGuarded(CJpegReader* reader, JDIMENSION* left, JDIMENSION* columns) {
    j_decompress_ptr decompressor = &reader->decompressor;
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return FailureCode(reader);
    }
    jpeg_crop_scanline(decompressor, left, columns);
    return resOK;
}

ResultCode EndGuarded(CJpegReader* reader) {
    j_decompress_ptr decompressor = &reader->decompressor;
    if (setjmp(reader->errorManager.recoveryPoint) != 0) {
        reader->decompressorLive = false;
        jpeg_destroy_decompress(decompressor);
        return resBadImage;
    }
    // Finishing reads the stream up to its end marker; with rows unread the
    // decoder is simply dropped.
    bool allRowsRead = reader->headerRead && !reader->headerOnly &&
                       decompressor->output_scanline >= decompressor->output_height;
    if (allRowsRead) {
        (void)jpeg_finish_decompress(decompressor);
    }
    reader->decompressorLive = false;
    jpeg_destroy_decompress(decompressor);
    return resOK;
}

}  // namespace

bool CJpegReader::IsJpegFile(const CFileSp& spec) {
    char extension[16];
    spec.GetUpperExtension(extension, sizeof extension);
    return std::strcmp(extension, ".JPG") == 0;
}

CJpegReader::CJpegReader(const CFileSp& spec) : CFile(spec) {
    std::memset(&errorManager, 0, sizeof errorManager);
    std::memset(&decompressor, 0, sizeof decompressor);
    scanGuard = CJpegScanGuard();
    scanGuard.maxScans = kJpegMaxScans;
    readDescriptor.read = ReadThroughFile;
    readDescriptor.context = this;
    isReady = Open(kOpenRead) == resOK;
}

CJpegReader::~CJpegReader() {
    isReady = false;
    (void)EndDecompression();
    delete scanlineBuffer;
    scanlineBuffer = nullptr;
    if (IsOpen()) {
        (void)Close();
    }
}

ResultCode CJpegReader::ReadThroughFile(uint8_t* buffer, uint32_t* count, void* context) {
    auto* reader = static_cast<CJpegReader*>(context);
    ResultCode result = reader->Read(*count, buffer, true);
    if (result != resOK) {
        *count = 0;
    }
    return result;
}

ResultCode CJpegReader::ReadHeader(bool headerOnlyFlag) {
    if (!isReady || !IsOpen()) {
        return resBadState;
    }
    // The reader decodes one file once.
    if (headerTried) {
        return resBadState;
    }
    headerTried = true;
    headerOnly = headerOnlyFlag;
    if (GetSize(fileBytes) != resOK) {
        fileBytes = 0;
    }
    maxBlocks = Allowance(freeBlocks, kJpegBlocksPerByte, fileBytes);
    scanGuard.maxWork = freeWork;

    ResultCode result = HeaderGuarded(this);
    if (result == resOK && decompressorLive && scanGuard.multiScan) {
        // Every scan is read into the coefficient buffer before the first
        // row comes: scans the limits would stop are refused before it is
        // allocated.
        CJpegScript script;
        ReadJpegScript(*this, decompressor, scanGuard.maxScans, scanGuard.maxWork, script);
        if (script.scans > scanGuard.maxScans || script.work > scanGuard.maxWork) {
            scanGuard.overBudget = script.work > scanGuard.maxWork;
            (void)EndDecompression();
            result = resBadImage;
        }
    }
    if (result == resOK) {
        result = StartGuarded(this);
    }
    if (result != resOK) {
        delete scanlineBuffer;
        scanlineBuffer = nullptr;
        return result;
    }

    width = static_cast<int32_t>(decompressor.output_width);
    height = static_cast<int32_t>(decompressor.output_height);
    int outputComponents = decompressor.output_components;
    if (outputComponents != 1 && outputComponents != 3) {
        // Left live: the destructor drops it.
        return resBadImage;
    }
    components = static_cast<uint8_t>(outputComponents);

    // libjpeg caps dimensions at 65500, so this cannot overflow; check anyway.
    uint64_t lineBytes = static_cast<uint64_t>(components) * decompressor.output_width;
    if (width <= 0 || height <= 0 || lineBytes > 0x7FFFFFFFu) {
        return resBadImage;
    }
    scanlineBytes = static_cast<int32_t>(lineBytes);
    scanlineBuffer = new (std::nothrow) CMemBlock(static_cast<uint32_t>(scanlineBytes));
    if (scanlineBuffer == nullptr || !scanlineBuffer->valid) {
        delete scanlineBuffer;
        scanlineBuffer = nullptr;
        return resNoMemory;
    }
    if (rowsPerBand == 0) {
        rowsPerBand = height;
    }
    firstColumn = 0;
    rowColumns = width;
    headerRead = true;
    return resOK;
}

ResultCode CJpegReader::ReadRows(uint8_t* destination, int32_t stride) {
    if (headerOnly) {
        return resOK;
    }
    if (!headerRead || !decompressorLive || scanlineBuffer == nullptr || rowsDone >= height ||
        destination == nullptr || rowsPerBand <= 0 ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(rowColumns) * 4) {
        return resBadState;
    }
    int32_t count = rowsPerBand;
    if (count > height - rowsDone) {
        count = height - rowsDone;
    }
    ResultCode result = DecodeRowsGuarded(this, destination, stride, count);
    if (result != resOK) {
        // The decoder is gone; the rows already written stay as they are.
        delete scanlineBuffer;
        scanlineBuffer = nullptr;
        return result;
    }
    rowsDone += count;
    return resOK;
}

ResultCode CJpegReader::SkipRows(int32_t count) {
    if (headerOnly || !headerRead || !decompressorLive || rowsDone >= height) {
        return resBadState;
    }
    if (count <= 0) {
        return resOK;
    }
    if (count > height - rowsDone) {
        count = height - rowsDone;
    }
    // A few rows of blocks at a time, so that a cancel is seen between them.
    const int32_t chunk = decompressor.max_v_samp_factor * DCTSIZE * 2;
    while (count > 0) {
        scanGuard.control.Step();
        if (scanGuard.control.Cancelled()) {
            scanGuard.cancelled = true;
            (void)EndDecompression();
            delete scanlineBuffer;
            scanlineBuffer = nullptr;
            return resCancelled;
        }
        const int32_t now = count < chunk ? count : chunk;
        ResultCode result = SkipGuarded(this, now);
        if (result != resOK) {
            delete scanlineBuffer;
            scanlineBuffer = nullptr;
            return result;
        }
        rowsDone += now;
        count -= now;
    }
    return resOK;
}

ResultCode CJpegReader::CropColumns(int32_t& left, int32_t& columns) {
    if (headerOnly || !headerRead || !decompressorLive || rowsDone != 0 ||
        decompressor.output_scanline != 0 || left < 0 || columns <= 0 || left > width - columns) {
        return resBadState;
    }
    // One column group (an iMCU: 8 pixels times the largest horizontal
    // sampling factor) more on each side than asked. Where scans are
    // missing, a progressive file's blocks are smoothed from the DC values
    // of two blocks either side, and the decoder takes the first block of a
    // crop for its left neighbours: three groups on the left keep every
    // block the asked columns and their upsampling use two real blocks
    // away from the crop's edge.
    const int32_t group = decompressor.max_h_samp_factor * DCTSIZE;
    const int32_t leftMargin = group * (decompressor.progressive_mode ? 3 : 1);
    const int32_t wideLeft = left > leftMargin ? left - leftMargin : 0;
    const int32_t wideRight = width - (left + columns) > group ? left + columns + group : width;
    if (wideLeft == 0 && wideRight == width) {
        left = 0;
        columns = width;
        return resOK;
    }
    JDIMENSION cropLeft = static_cast<JDIMENSION>(wideLeft);
    JDIMENSION cropColumns = static_cast<JDIMENSION>(wideRight - wideLeft);
    ResultCode result = CropGuarded(this, &cropLeft, &cropColumns);
    if (result != resOK) {
        delete scanlineBuffer;
        scanlineBuffer = nullptr;
        return result;
    }
    firstColumn = static_cast<int32_t>(cropLeft);
    rowColumns = static_cast<int32_t>(cropColumns);
    left = firstColumn;
    columns = rowColumns;
    return resOK;
}

ResultCode CJpegReader::EndDecompression() {
    if (!decompressorLive) {
        return resOK;
    }
    return EndGuarded(this);
}
