#pragma once

#include <cstdint>

#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"
#include "readers/decode_control.h"
#include "readers/jpeg_error_manager.h"
#include "readers/stream_descriptor.h"

// Ceiling on libjpeg's own working storage (the whole-image coefficient
// buffer of progressive and multi-scan files, 2 bytes a pixel for each
// full-size component). Above it the file is refused with 9 instead of
// committing the memory: a 12000 x 9000 colour photo needs 324 MB, a
// 16000 x 16000 grey one 512 MB.
constexpr long kJpegWorkMemoryLimit = 384L * 1024L * 1024L;
// A progressive file has a handful of scans; thousands of tiny ones only
// make every scan walk the whole coefficient buffer again.
constexpr int kJpegMaxScans = 1000;

// What a file may ask for is bounded by what it can plausibly hold. A
// Huffman-coded picture spends at least one bit on every 8x8 block it
// really fills, so its blocks (all components) number at most 8 per byte of
// file; pictures up to kJpegFreeBlocks (a 2.8 M-pixel colour or 8 M-pixel
// grey picture, within reach of a small arithmetic-coded file) are allowed
// whatever the size. A bigger claim is refused with 9, like storage beyond
// the ceiling, before anything is allocated or decoded.
constexpr uint64_t kJpegBlocksPerByte = 8;
constexpr uint64_t kJpegFreeBlocks = uint64_t{1} << 17;
// Largest picture any caller takes (1 GiB of 32-bit pixels, 16384 x 16384):
// a bigger frame is refused with 9 before its scans are decoded.
constexpr uint64_t kJpegMaxPixels = uint64_t{1} << 28;
// Multi-scan files decode every scan into the coefficient buffer, so their
// work is the scans times their blocks. A Huffman-coded block costs about
// the same in any scan, full or empty; an arithmetic-coded one costs more
// the more coefficients its scan covers (4 + coefficients / 2 units). The
// scans together may spend 16 units per block of the frame (libjpeg's own
// progressions spend about 6 on Huffman-coded files), or kJpegFreeWork
// whatever the frame: about a fifth of a second at worst. A file that asks
// for more is stopped at the scan that runs over and refused with 2.
constexpr uint64_t kJpegWorkPerBlock = 16;
constexpr uint64_t kJpegFreeWork = 128 * kJpegFreeBlocks;

// Watches the decoder through libjpeg's progress monitor: stops it once the
// input goes past the allowed number of scans or the allowed work, or when
// its caller cancels.
struct CJpegScanGuard {
    jpeg_progress_mgr manager;
    int maxScans;
    // Work is counted only where scans are absorbed into the coefficient
    // buffer; a single-scan file costs its blocks, bounded by maxBlocks.
    bool multiScan;
    uint64_t maxWork;
    // Work of every scan begun so far, and the last scan counted.
    uint64_t work;
    int countedScan;
    // The decode was stopped for running over maxWork.
    bool overBudget;
    // Checked and told at every step; the decode was stopped by its cancel.
    CDecodeControl control;
    bool cancelled;
};

// Decodes a JPEG file into 32-bit rows (bytes blue, green, red; the fourth
// byte is never written). Grayscale and three-component images only.
//
// Use: construct, ReadHeader, ReadRows band by band, destroy. Every libjpeg
// call runs under a recovery point: a fatal decoder error in ReadHeader
// gives 2 (9 when the library ran out of memory), in ReadRows the same codes
// with the decoder gone (later calls give 15), and while ending it is
// swallowed. A file that ends early still decodes; the rest of the picture
// is whatever libjpeg makes of the missing data.
class CJpegReader : public CFile {
public:
    // True when the upper-cased extension is exactly ".JPG".
    static bool IsJpegFile(const CFileSp& spec);

    // Opens the file for reading; isReady tells whether that worked.
    explicit CJpegReader(const CFileSp& spec);
    // Ends and destroys a live decoder silently, then closes the file.
    ~CJpegReader() override;

    CJpegReader(const CJpegReader&) = delete;
    CJpegReader& operator=(const CJpegReader&) = delete;

    // 15 when the file is not open (or on a second call), 2 when the data is
    // no JPEG this reader decodes (anything but 1 or 3 components included)
    // or its scans ask for more work than allowed (counted from the scan
    // headers before the coefficient buffer is allocated, and again as the
    // scans are read), 9 when memory runs out or the frame claims more than
    // the file could fill, 24 when cancelled. headerOnly: ReadRows then
    // delivers nothing.
    virtual ResultCode ReadHeader(bool headerOnly);                   // slot 12
    // Converts the next rowsPerBand rows (fewer at the end); `destination`
    // is the band's top row, `stride` the bytes between rows, at least
    // rowColumns x 4. 0 and nothing written in header-only mode; 15 before a
    // good header, after the last row, or for unusable arguments.
    virtual ResultCode ReadRows(uint8_t* destination, int32_t stride);  // slot 13

    // Passes over the next `count` rows (cut to those left) without turning
    // them into pixels: the decoder still reads their data, but does none
    // of the rest of the work. 0, 15 as for ReadRows, or the codes of a
    // fatal decoder error (the decoder is then gone).
    ResultCode SkipRows(int32_t count);
    // Before the first row: asks for only `columns` columns from `left` on.
    // The decoder works in whole column groups and, with horizontally
    // subsampled colour, makes the pixels at the edge of a crop from
    // different neighbours than a whole row would, so the crop is widened
    // by one group on each side; rows then come exactly as they would in
    // the whole picture. On return left and columns name the columns every
    // row holds (a superset of those asked). 0, 15 after a row was read or
    // for columns outside the picture, or a fatal decoder error's code.
    ResultCode CropColumns(int32_t& left, int32_t& columns);

    // Ends the decoder now: finishes the stream when every row was read,
    // otherwise drops it. 0, or 2 when the library failed while ending (it
    // is destroyed either way). The destructor calls it and ignores that.
    ResultCode EndDecompression();

    bool isReady = false;
    bool headerOnly = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scanlineBytes = 0;
    CMemBlock* scanlineBuffer = nullptr;
    CStreamDescriptor readDescriptor;
    CJpegErrorManager errorManager;
    jpeg_decompress_struct decompressor;
    uint8_t components = 0;
    bool decompressorLive = false;
    int32_t rowsPerBand = 0;
    bool headerRead = false;
    int32_t rowsDone = 0;
    // The columns each row holds: all width of them unless cropped.
    int32_t firstColumn = 0;
    int32_t rowColumns = 0;
    // ReadHeader has run (it runs once, whatever its outcome).
    bool headerTried = false;

    // Limits applied when the decoder is made; set them before ReadHeader.
    // ReadHeader sets maxBlocks from the size of the file and freeBlocks,
    // and the guard's maxWork from the frame and freeWork.
    long workMemoryLimit = kJpegWorkMemoryLimit;
    CJpegScanGuard scanGuard;
    // What any file is allowed, whatever its size and frame.
    uint64_t freeBlocks = kJpegFreeBlocks;
    uint64_t freeWork = kJpegFreeWork;
    uint64_t maxPixels = kJpegMaxPixels;
    uint64_t maxBlocks = 0;
    // The file's size in bytes when ReadHeader ran (0 when it could not be
    // had: only the free allowances apply then).
    uint32_t fileBytes = 0;

    // Set before ReadHeader: a cancel stops the decode at its next step
    // (ReadHeader, ReadRows and SkipRows then give 24, the decoder gone).
    void SetControl(const CDecodeControl& control) { scanGuard.control = control; }

    // The descriptor's read function: Read on the reader with the end of
    // file reported; the count is the bytes read, 0 at the end or on failure.
    static ResultCode ReadThroughFile(uint8_t* buffer, uint32_t* count, void* context);
};
