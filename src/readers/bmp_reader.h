#pragma once

#include <cstdint>

#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"

// Widest and tallest bitmap taken, in pixels.
constexpr int32_t kBmpMaxDimension = 64000;
// Length of an OS/2 bitmap-array chain that is still believed.
constexpr int32_t kBmpMaxArrayHeaders = 64;
// File rows are read in pieces of about this many bytes (at least one row),
// whatever band the caller asks for.
constexpr uint32_t kBmpReadChunkBytes = 4u * 1024u * 1024u;

// Decodes an uncompressed Windows (40-byte header) or OS/2 (12-byte header)
// bitmap into 32-bit rows (bytes blue, green, red, fourth), turning the
// file's bottom-up rows into top-down image rows.
//
// Choices where the format leaves room:
// - OS/2 bitmap arrays: the first image is taken (its file header follows the
//   first array header). The chain is still walked: one that loops or holds
//   more than kBmpMaxArrayHeaders headers is refused with resBadImage; a next-header
//   position at or past the end of the file ends it.
// - A colours-used count above 256 reads 256 entries; entries the file does
//   not supply are black.
// - A file holding less than half of the pixel data its header claims is
//   refused with resIOError (checked when rows are wanted, before any buffer is
//   made; a pixel claims at least one bit, whatever the bit count). Rows missing from a shorter file, or only partly present, are
//   delivered black (all four bytes 0).
// - A bit count other than 1, 4, 8, 16, 24 or 32 is accepted, and its rows
//   are counted as delivered but left as they were.
// - ReadRows needs a destination and a stride of at least width x 4 (resBadState).
class CBmpReader : public CFile {
public:
    // True when the upper-cased extension is exactly ".BMP".
    static bool IsBmpFile(const CFileSp& spec);

    // Opens the file for reading; isReady tells whether that worked.
    // rowsPerBand 0 delivers the whole picture in one ReadRows.
    CBmpReader(const CFileSp& spec, int32_t rowsPerBand);
    ~CBmpReader() override;

    CBmpReader(const CBmpReader&) = delete;
    CBmpReader& operator=(const CBmpReader&) = delete;

    // Checks the headers and sets width, height, bitCount and dataOffset;
    // unless headerOnly, also makes the buffers and reads the palette.
    // resBadState not open or called twice, resBadImage not a bitmap this
    // reader takes, resNoMemory no memory, resIOError palette short or pixel
    // data far too short, or the code of a failed header read.
    virtual ResultCode ReadHeader(bool headerOnly);                     // slot 12
    // Moves past count rows without converting them.
    virtual ResultCode SkipRows(int32_t count);                         // slot 13
    // Converts the next band into the caller's rows: destination is the image
    // row with index rowsDone, stride the bytes between rows, and there is room
    // for the band's rows of width x 4 bytes. resOK and nothing done once every
    // row is delivered; resIOError when a file read fails.
    virtual ResultCode ReadRows(uint8_t* destination, int32_t stride);  // slot 14

    bool isReady = false;
    int32_t bitCount = 0;
    uint32_t dataOffset = 0;
    CMemBlock* bandBuffer = nullptr;
    CMemBlock* palette = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowsPerBand = 0;
    bool headerRead = false;
    bool headerOnly = false;
    bool headerTried = false;  // ReadHeader ran, successfully or not
    int32_t rowsDone = 0;

    // Worked out by ReadHeader: bytes per stored row, rows per file read and
    // the file's size (read first: nothing past it is ever read).
    uint32_t rowBytes = 0;
    int32_t rowsPerRead = 0;
    uint32_t fileSize = 0;

private:
    // Reads up to count bytes at an absolute position; count returns what
    // was read (0 past the end).
    ResultCode ReadAt(uint64_t position, void* buffer, uint32_t& count);
    ResultCode FindFileHeader(uint8_t* block, uint32_t& got, uint32_t& prefix);
    ResultCode ReadPalette(uint32_t position, uint32_t entries, uint32_t entryBytes);
};
