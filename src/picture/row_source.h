#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "readers/bmp_reader.h"
#include "readers/decode_control.h"
#include "readers/jpeg_reader.h"

// A picture's rows from the top as a reader delivers them, in 32-bit pixels
// (bytes blue, green, red, fourth): the one face the slide composer sees of
// the JPEG and BMP readers. Once a read fails no further row comes.
class CRowSource : public CBaseObject {
public:
    ~CRowSource() override = default;

    // 0, or the reader's code for a header it refuses.
    virtual ResultCode ReadHeader() = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Asks for only `count` columns from `left` on; on return they name the
    // columns each row will hold from now on (at least those asked for;
    // by default the whole width). Before the first Read or Skip only.
    virtual void LimitColumns(int32_t& left, int32_t& count);
    // The next `count` rows into `destination`, rows `stride` bytes apart
    // (room for the limited columns of each). Returns how many came in
    // before a failure; fewer than count means the source has stopped. A
    // row that did not come in may be partly written.
    virtual int32_t Read(uint8_t* destination, int32_t stride, int32_t count) = 0;
    // Passes over `count` rows; `scratch` has room for one row. False when
    // the source stopped meanwhile.
    virtual bool Skip(int32_t count, uint8_t* scratch) = 0;

    // Set before ReadHeader: what a decoder that works in steps checks and
    // tells at each of them.
    CDecodeControl control;
};

// JPEG rows one call a row, so that a failure tells exactly which came in.
// The fourth byte of every pixel is left as it was.
class CJpegRowSource : public CRowSource {
public:
    explicit CJpegRowSource(const CFileSp& file) : reader(file) {}
    ResultCode ReadHeader() override;
    int32_t Width() const override { return reader.width; }
    int32_t Height() const override { return reader.height; }
    // libjpeg's own cropping, widened where its edge pixels would differ.
    void LimitColumns(int32_t& left, int32_t& count) override;
    int32_t Read(uint8_t* destination, int32_t stride, int32_t count) override;
    // Rows passed over are not turned into pixels.
    bool Skip(int32_t count, uint8_t* scratch) override;

    CJpegReader reader;
    bool stopped = false;
};

// BMP rows a band a call: one failed file read loses the whole band.
class CBmpRowSource : public CRowSource {
public:
    explicit CBmpRowSource(const CFileSp& file) : reader(file, 0) {}
    ResultCode ReadHeader() override;
    int32_t Width() const override { return reader.width; }
    int32_t Height() const override { return reader.height; }
    int32_t Read(uint8_t* destination, int32_t stride, int32_t count) override;
    bool Skip(int32_t count, uint8_t* scratch) override;

    CBmpReader reader;
    bool stopped = false;
};
