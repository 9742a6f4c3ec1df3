#pragma once

#include <cstdint>
#include <vector>

#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"
#include "imaging/im_vector.h"
#include "readers/jpeg_error_manager.h"
#include "readers/stream_descriptor.h"

class CImage;

// Construction types of CJpegWriter. The low byte picks the quality, the
// second byte a grey channel; 0 is colour at 0.75.
constexpr int32_t kJpegWriterColour = 0;
constexpr int32_t kJpegWriterQuality25 = 1;
constexpr int32_t kJpegWriterQuality50 = 2;
constexpr int32_t kJpegWriterQuality75 = 3;
constexpr int32_t kJpegWriterQuality100 = 4;
constexpr int32_t kJpegWriterGreyFromRed = 0x100;
constexpr int32_t kJpegWriterGreyFromGreen = 0x200;
constexpr int32_t kJpegWriterGreyFromBlue = 0x300;

constexpr float kJpegWriterDefaultQuality = 0.75f;
constexpr float kJpegWriterDefaultDensity = 72.0f;

// Writes a new JPEG file through libjpeg's compressor: baseline, JFIF with
// the given density in dots per inch, standard Huffman tables, colour as
// YCbCr 4:2:0 or one grey channel of the pixels.
//
// Use: construct, StartWriting, WriteRow once per row (top row first),
// FinishWriting (the destructor calls it too). Every libjpeg call runs under
// a recovery point: a fatal compressor error destroys the compressor, closes
// the file and releases the row buffer; StartWriting then returns
// resFailed, WriteRow and FinishWriting resBadState. The file exists from
// StartWriting on and keeps whatever reached it.
class CJpegWriter : public CFile {
public:
    // Nothing is created or opened yet. `type`: see the constants above.
    CJpegWriter(const CFileSp& spec, int32_t type);
    ~CJpegWriter() override;

    CJpegWriter(const CJpegWriter&) = delete;
    CJpegWriter& operator=(const CJpegWriter&) = delete;

    // 0 to 1; applied by the next StartWriting.
    virtual float GetQuality();                                       // slot 12
    virtual void SetQuality(float newQuality);                        // slot 13
    // Creates the file (resFileExists when something of that name exists),
    // opens it and starts the compressor. resBadState before construction
    // finished or while a stream is running, resBadParameter for sizes outside
    // 1..65500 or an unknown grey channel (nothing is created then), resFailed
    // when the compressor failed, resNoMemory when the row buffer cannot be
    // had, or the file's own codes.
    virtual ResultCode StartWriting(int32_t imageWidth, int32_t imageHeight, float xDpi,
                                    float yDpi);                      // slot 14
    // Compresses the next row of `width` pixels (bytes blue, green, red and one
    // that is dropped). resBadState before a good start, for a null row, past
    // the last row, or after a compressor error.
    virtual ResultCode WriteRow(const CImVector* row);               // slot 15
    // Ends the stream when every row was written, destroys the compressor and
    // closes the file. resOK when a complete file was written; resBadState when
    // rows were missing or the compressor failed on the way out (the end of a
    // full disk shows here), or the close's code. Nothing to end gives resOK.
    ResultCode FinishWriting();

    // The descriptor's write function: Write on the writer; with `flush`,
    // also Flush. `count` comes back as what reached the file: 0 when the
    // flush failed, so that the end of the stream reports it.
    static ResultCode WriteThroughFile(const uint8_t* buffer, uint32_t* count, bool flush,
                                       void* context);

    // The descriptor's write function when the stream goes to memory.
    static ResultCode WriteToMemory(const uint8_t* buffer, uint32_t* count, bool flush, void* context);

    // What a compressor error leaves: no compressor, file closed, no buffer.
    void Recover();

    // When set before StartWriting, the stream is appended here instead:
    // no file is created or opened.
    std::vector<uint8_t>* memory = nullptr;

    bool ready = false;
    bool started = false;
    int32_t width = 0;
    int32_t height = 0;
    float xDensity = kJpegWriterDefaultDensity;
    float yDensity = kJpegWriterDefaultDensity;
    int32_t rowBufferBytes = 0;
    float quality = kJpegWriterDefaultQuality;
    CMemBlock* rowBuffer = nullptr;
    bool compressorCreated = false;
    int32_t channelSelect = 0;
    CStreamDescriptor writeDescriptor;
    CJpegErrorManager errorManager;
    uint32_t errorFlag = 0;
    jpeg_compress_struct compressor;
    char creatorCode[5] = {'8', 'B', 'I', 'M', '\0'};
};

// The quality libjpeg is given for `quality` (0 to 1): the percentage,
// truncated, in 1..100. Float steps such as 0.95 count as the percentage
// they name; NaN counts as 0.75.
int JpegQualityPercent(float quality);

// Writes the image's bounds as a new colour JPEG file at `quality` (0 to 1) and
// 72 dots per inch. resOK, resBadParameter for empty bounds or an image without
// storage, or the writer's first failure (resFileExists when the file exists).
// A failure leaves the file with whatever was written.
ResultCode WriteJpegImage(const CFileSp& spec, const CImage& image, float quality);

// The same stream into `bytes` (replaced) instead of a file: exactly the bytes
// WriteJpegImage writes. resOK, resBadParameter as above, resNoMemory when
// memory runs out, or the writer's first failure.
ResultCode EncodeJpegImage(const CImage& image, float quality, std::vector<uint8_t>& bytes);
