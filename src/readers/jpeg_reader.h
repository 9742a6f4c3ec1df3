#pragma once

#include <cstdint>

#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"
#include "readers/jpeg_error_manager.h"
#include "readers/stream_descriptor.h"

// Ceiling on libjpeg's own working storage (the whole-image coefficient
// buffer of progressive and multi-scan files). Above it the file is refused
// with 9 instead of committing gigabytes for a hostile header.
constexpr long kJpegWorkMemoryLimit = 1024L * 1024L * 1024L;
// A progressive file has a handful of scans; thousands of tiny ones only
// make every scan walk the whole coefficient buffer again.
constexpr int kJpegMaxScans = 1000;

// Stops decoding once the input goes past the allowed number of scans.
struct CJpegScanGuard {
    jpeg_progress_mgr manager;
    int maxScans;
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
    // no JPEG this reader decodes (anything but 1 or 3 components included),
    // 9 when memory runs out. headerOnly: ReadRows then delivers nothing.
    virtual ResultCode ReadHeader(bool headerOnly);                   // slot 12
    // Converts the next rowsPerBand rows (fewer at the end); `destination`
    // is the band's top row, `stride` the bytes between rows, at least
    // width x 4. 0 and nothing written in header-only mode; 15 before a
    // good header, after the last row, or for unusable arguments.
    virtual ResultCode ReadRows(uint8_t* destination, int32_t stride);  // slot 13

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
    // ReadHeader has run (it runs once, whatever its outcome).
    bool headerTried = false;

    // Limits applied when the decoder is made; set them before ReadHeader.
    long workMemoryLimit = kJpegWorkMemoryLimit;
    CJpegScanGuard scanGuard;

    // The descriptor's read function: Read on the reader with the end of
    // file reported; the count is the bytes read, 0 at the end or on failure.
    static ResultCode ReadThroughFile(uint8_t* buffer, uint32_t* count, void* context);
};
