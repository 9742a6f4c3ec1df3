/*
 * Builds large pictures of nearly flat rows in memory, assembling PNG, TIFF and GIF byte by byte
 * and leaving JPEG to EncodeJpeg. HeavyPictureFiles holds the list of formats and sizes and hands
 * each finished picture to AddWithDamage, which stores it whole and in three spoiled forms. When
 * compressing, the PNG and TIFF writers make their rows in a callback that Deflated calls once per
 * row, so the raw pixels are never all held at once. The GIF writer keeps the string table itself
 * and advances the code counter inside CLzwWriter, so the two must move in step.
 */
#include "heavy_pictures.h"

#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "support/jpeg_fixture.h"

namespace testing_support {

namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    PutLe16(out, static_cast<uint16_t>(value));
    PutLe16(out, static_cast<uint16_t>(value >> 16));
}
// Overwrites four bytes already in the vector, for an offset that becomes known late. Nothing
// grows here, so at + 3 must be below the size.
void SetLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// `rows` rows made by `row` (it fills its argument), deflated as one stream.
std::vector<uint8_t> Deflated(size_t rowBytes, uint32_t rows,
                              const std::function<void(uint32_t, std::vector<uint8_t>&)>& row) {
    // The zeroed allocator fields make zlib use its default allocator, and must be set before
    // deflateInit reads them.
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit(&z, 6);
    std::vector<uint8_t> out;
    std::vector<uint8_t> line(rowBytes);
    std::vector<uint8_t> chunk(1 << 16);
    // Without a flush the loop ends once the input is used up and the chunk was not filled; a full
    // chunk (avail_out 0) may mean more output is waiting. With Z_FINISH only Z_STREAM_END ends
    // it, as the tail can take several chunks.
    auto drain = [&](int flush) {
        int result = Z_OK;
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&z, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (flush == Z_FINISH ? result != Z_STREAM_END : z.avail_in > 0 || z.avail_out == 0);
    };
    for (uint32_t y = 0; y < rows; ++y) {
        // The callback may have shortened the line, so the full length is restored before each
        // call. Whatever length it leaves is what gets compressed.
        line.resize(rowBytes);
        row(y, line);
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(line.size());
        // Uses up the whole line before the next turn overwrites it, because zlib reads straight
        // from next_in.
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The length field counts the body alone, while the checksum covers the type and the body, so
// those two are joined first. `type` must have at least four characters.
void PngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    PutBe32(png, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBe32(png, Crc32(typed.data(), typed.size()));
}

// A PNG of flat rows (a soft diagonal band keeps it from being trivial).
std::vector<uint8_t> FlatPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, bool interlaced) {
    const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : 4;
    // Rounded up to whole bytes, so 1-bit grey gives 1 and 16-bit RGBA gives 8.
    const size_t pixelBytes = (static_cast<size_t>(channels) * depth + 7) / 8;
    // The extra byte in front is the row's filter type. 8192 pixels of 16-bit RGBA take 1 + 65536
    // bytes, and 8192 of 1-bit grey take 1 + 1024.
    const size_t rowBytes = 1 + (static_cast<size_t>(width) * channels * depth + 7) / 8;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {depth, colour, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
    PngChunk(png, "IHDR", header);
    // Two colours are enough, as the rows hold only indices 0 and 1; see `ink`.
    if (colour == 3) {
        PngChunk(png, "PLTE", {0x20, 0x40, 0x80, 0xF0, 0xE0, 0x10});
    }
    // Interlaced: the seven passes' rows one after another, each as wide as
    // its pass.
    std::vector<uint32_t> widths;
    if (!interlaced) {
        widths.assign(height, width);
    } else {
        // Each pass is first column, first row, column step, row step.
        const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : passes) {
            // Rounds up the pixels left after the pass's first column: for width 8192 the second
            // pass has (8192 - 4 + 7) / 8 = 1024. The test before it keeps the unsigned
            // subtraction from wrapping in narrow pictures.
            const uint32_t columns = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
            const uint32_t rows = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
            // A pass without columns stores no rows at all, not even filter bytes. Leaving it out
            // also keeps zero away from the modulo by widths[y] below.
            if (columns > 0) widths.insert(widths.end(), rows, columns);
        }
    }
    const uint8_t ink = colour == 3 ? 0x01 : 0xC0;
    std::vector<uint8_t> data = Deflated(rowBytes, static_cast<uint32_t>(widths.size()),
                                         [&](uint32_t y, std::vector<uint8_t>& line) {
        // `y` counts stored rows across all passes, so the line is cut to the width of its own
        // pass. The zero fill also sets filter type 0, which means the bytes are stored
        // unfiltered.
        const size_t used = 1 + (static_cast<size_t>(widths[y]) * channels * depth + 7) / 8;
        line.assign(used, 0);
        // The band moves 7 pixels right per row and wraps at the row's width. In 8-bit RGB, row 10
        // starts at byte 1 + 70 * 3 = 211. The leading 1 keeps the ink off the filter byte.
        const size_t at = 1 + (static_cast<size_t>(y) * 7 % widths[y]) * channels * depth / 8;
        for (size_t i = 0; i < pixelBytes * 16 + 1 && at + i < line.size(); ++i) line[at + i] = ink;
    });
    // Splits the one zlib stream into chunks of at most 1 MiB; a decoder joins consecutive IDAT
    // bodies again, so the cuts can fall anywhere.
    for (size_t at = 0; at < data.size(); at += 1 << 20) {
        const size_t n = std::min<size_t>(data.size() - at, 1 << 20);
        PngChunk(png, "IDAT", std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                   data.begin() + static_cast<std::ptrdiff_t>(at + n)));
    }
    PngChunk(png, "IEND", {});
    return png;
}

// One directory entry before its place in the file is known. `count` is a number of values, not
// bytes: two Long values give count 2 and 8 bytes.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> values;  // little-endian, count values of the type
};

TiffEntry Short(uint16_t tag, std::vector<uint16_t> values) {
    TiffEntry e{tag, 3, static_cast<uint32_t>(values.size()), {}};
    for (uint16_t v : values) PutLe16(e.values, v);
    return e;
}
TiffEntry Long(uint16_t tag, std::vector<uint32_t> values) {
    TiffEntry e{tag, 4, static_cast<uint32_t>(values.size()), {}};
    for (uint32_t v : values) PutLe32(e.values, v);
    return e;
}

// A TIFF of flat rows, deflated (or stored) in strips of `rowsPerStrip`.
std::vector<uint8_t> FlatTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits, bool floats,
                              bool deflate, uint32_t rowsPerStrip) {
    const size_t rowBytes = static_cast<size_t>(width) * samples * bits / 8;
    // Rounded up so that a partial last strip counts: 8192 rows in strips of 64 make 128.
    // rowsPerStrip must not be zero.
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 0, 0, 0, 0};
    std::vector<uint32_t> offsets, counts;
    for (uint32_t s = 0; s < strips; ++s) {
        const uint32_t rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
        std::vector<uint8_t> strip;
        auto fill = [&](uint32_t y, std::vector<uint8_t>& line) {
            std::fill(line.begin(), line.end(), 0);
            // Uses the row number in the whole picture, so the band runs on across strip borders,
            // 5 pixels further right per row.
            const size_t at = (static_cast<size_t>(s * rowsPerStrip + y) * 5 % width) * samples * bits / 8;
            // Four 0x3F bytes read as a float of about 0.75, a finite value within the usual 0 to
            // 1 range.
            for (size_t i = 0; i < 32 && at + i < line.size(); ++i) line[at + i] = floats ? 0x3F : 0xA0;
        };
        if (deflate) {
            strip = Deflated(rowBytes, rows, fill);
        } else {
            std::vector<uint8_t> line(rowBytes);
            for (uint32_t y = 0; y < rows; ++y) {
                fill(y, line);
                strip.insert(strip.end(), line.begin(), line.end());
            }
        }
        // Offset and length are taken before the strip and its padding are appended, so the pad
        // byte is not counted as strip data.
        offsets.push_back(static_cast<uint32_t>(tiff.size()));
        counts.push_back(static_cast<uint32_t>(strip.size()));
        tiff.insert(tiff.end(), strip.begin(), strip.end());
        if (tiff.size() & 1) tiff.push_back(0);
    }
    // Entries must stay in ascending tag order, as TIFF requires; the optional 338 and 339 below
    // are higher than all of these and can simply be appended.
    std::vector<TiffEntry> entries = {
        Long(256, {width}), Long(257, {height}), Short(258, std::vector<uint16_t>(samples, bits)),
        Short(259, {static_cast<uint16_t>(deflate ? 8 : 1)}),
        Short(262, {static_cast<uint16_t>(samples >= 3 ? 2 : 1)}), Long(273, offsets), Short(277, {samples}),
        Long(278, {rowsPerStrip}), Long(279, counts), Short(284, {1}),
    };
    if (samples == 2 || samples == 4) entries.push_back(Short(338, {2}));   // unassociated alpha
    if (floats) entries.push_back(Short(339, std::vector<uint16_t>(samples, 3)));
    // Value arrays longer than 4 bytes go before the directory.
    std::vector<uint32_t> valueAt(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].values.size() > 4) {
            valueAt[i] = static_cast<uint32_t>(tiff.size());
            tiff.insert(tiff.end(), entries[i].values.begin(), entries[i].values.end());
        }
    }
    // The directory has to start at an even offset. Only now is that offset known, so the header's
    // placeholder at byte 4 is filled in here.
    if (tiff.size() & 1) tiff.push_back(0);
    SetLe32(tiff, 4, static_cast<uint32_t>(tiff.size()));
    PutLe16(tiff, static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        PutLe16(tiff, entries[i].tag);
        PutLe16(tiff, entries[i].type);
        PutLe32(tiff, entries[i].count);
        // Must be the same test as in the loop above, or an entry would point at offset 0. One
        // strip's offset fits in the entry itself; 128 strips need 512 bytes outside it.
        if (entries[i].values.size() > 4) {
            PutLe32(tiff, valueAt[i]);
        } else {
            std::vector<uint8_t> inline4 = entries[i].values;
            inline4.resize(4, 0);
            tiff.insert(tiff.end(), inline4.begin(), inline4.end());
        }
    }
    // A next-directory offset of zero ends the chain after this single picture.
    PutLe32(tiff, 0);
    return tiff;
}

// GIF's variable-width LZW, codes packed from the low bit, in sub-blocks.
class CLzwWriter {
public:
    explicit CLzwWriter(int minimumBits) : minimum_(minimumBits) { Reset(); }
    // Fewer than 8 bits are pending on entry and a code has at most 12, so the 32-bit buffer
    // cannot overflow.
    void Write(int code) {
        bits_ |= static_cast<uint32_t>(code) << count_;
        count_ += width_;
        while (count_ >= 8) {
            Byte(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
        // The width grows after the code is out, because the decoder adds its entries one code
        // behind the writer. With 2 minimum bits, next_ reaches 8 after two entries, so the third
        // code after a clear still takes 3 bits and the fourth takes 4.
        if (next_ >= limit_ && code <= 4095 && width_ < 12) {
            limit_ = 1 << ++width_;
        }
    }
    // Pads the last bits to a byte, flushes the partial block and adds the empty block that ends
    // the data. Call it once, after the end code.
    std::vector<uint8_t> Finish() {
        if (count_ > 0) Byte(static_cast<uint8_t>(bits_));
        if (!block_.empty()) Flush();
        out_.push_back(0);
        return out_;
    }
    // Leaves pending bits alone, so it can follow a clear code in mid-byte. The two codes above
    // the pixel values are clear and end, so with 2 bits the first free code is 6.
    void Reset() {
        next_ = (1 << minimum_) + 2;
        width_ = minimum_ + 1;
        limit_ = 1 << width_;
    }
    // Next free code. The caller raises it for each table entry it adds, and Write compares it
    // with the limit.
    int next_ = 0;

private:
    void Byte(uint8_t b) {
        block_.push_back(b);
        // A sub-block's length is a single byte, so 255 is the most it can hold.
        if (block_.size() == 255) Flush();
    }
    void Flush() {
        out_.push_back(static_cast<uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    int minimum_;
    int width_ = 0;
    int limit_ = 0;
    uint32_t bits_ = 0;
    int count_ = 0;
    std::vector<uint8_t> block_;
    std::vector<uint8_t> out_;
};

// A GIF of one flat frame filling its screen, in four colours.
std::vector<uint8_t> FlatGif(uint16_t width, uint16_t height) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(gif, width);
    PutLe16(gif, height);
    gif.insert(gif.end(), {0x81, 0, 0, 0x10, 0x20, 0x30, 0x80, 0x90, 0xA0, 0xF0, 0xF0, 0xF0, 0, 0, 0});
    gif.push_back(0x2C);
    PutLe16(gif, 0);
    PutLe16(gif, 0);
    PutLe16(gif, width);
    PutLe16(gif, height);
    gif.push_back(0);
    const int minimum = 2;
    gif.push_back(minimum);
    CLzwWriter lzw(minimum);
    const int clear = 1 << minimum;
    // Zero can mark a free slot because stored codes start at 6. Prefixes stay below 4096 and
    // pixels below 4, which bounds the index.
    std::vector<uint16_t> table(4096 * 4, 0);   // code of prefix + pixel, 0: none
    lzw.Write(clear);
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    // Diagonal bands 4096 steps wide: at 8192 x 8192, pixels whose row plus column lies in
    // 8192..12287 get colour 1, the others 0. The width must not be zero.
    auto pixelAt = [&](uint64_t i) { return static_cast<int>((i / width + i % width) / 4096 % 3 == 2 ? 1 : 0); };
    int prefix = pixelAt(0);
    for (uint64_t i = 1; i < pixels; ++i) {
        const int pixel = pixelAt(i);
        const uint16_t known = table[static_cast<size_t>(prefix) * 4 + static_cast<size_t>(pixel)];
        if (known != 0) {
            prefix = known;
            continue;
        }
        lzw.Write(prefix);
        // The clear code goes out before Reset, since the decoder still reads it at the old width.
        // The table is emptied with it, or old codes would be sent that the decoder has dropped.
        if (lzw.next_ >= 4095) {
            lzw.Write(clear);
            lzw.Reset();
            std::fill(table.begin(), table.end(), 0);
        } else {
            table[static_cast<size_t>(prefix) * 4 + static_cast<size_t>(pixel)] = static_cast<uint16_t>(lzw.next_++);
        }
        // The pixel that broke the match starts the next string, also after a clear, so none is
        // lost.
        prefix = pixel;
    }
    lzw.Write(prefix);
    lzw.Write(clear + 1);
    std::vector<uint8_t> data = lzw.Finish();
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0x3B);
    return gif;
}

// Every 97th row is bright. As 97 is one more than a multiple of 8, each bright row falls one line
// lower within its 8 x 8 block than the one before.
std::vector<uint8_t> FlatJpeg(int width, int height, bool progressive) {
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 0x50);
    for (int y = 0; y < height; y += 97) {
        std::fill(grey.begin() + static_cast<std::ptrdiff_t>(y) * width,
                  grey.begin() + static_cast<std::ptrdiff_t>(y + 1) * width, 0xD0);
    }
    JpegOptions options;
    options.quality = 80;
    options.progressive = progressive;
    return EncodeJpeg(grey, width, height, JpegKind::Gray, options);
}

// Empty input adds nothing, which also keeps the damage indices below in range. A picture of up to
// 4096 bytes gets a "-head" file equal to the whole.
void AddWithDamage(std::vector<HostileFile>& files, const std::string& stem, const std::string& extension,
                   std::vector<uint8_t> bytes) {
    if (bytes.empty()) return;
    files.push_back({stem + "-cut-half" + extension,
                     std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))});
    // The headers and the start of the data: a small seed for fuzzing.
    files.push_back({stem + "-head" + extension,
                     std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 4096)))});
    std::vector<uint8_t> damaged = bytes;
    // XOR with a nonzero value is sure to change the byte. For 300000 bytes the spots are 150000
    // and 100000.
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() / 3] ^= 0xFF;
    files.push_back({stem + "-damaged" + extension, std::move(damaged)});
    // Moved last, because the three spoiled forms are copied from it.
    files.push_back({stem + extension, std::move(bytes)});
}

}  // namespace

// Gives four files per picture. The names become file names in one folder, so each stem and
// extension pair must be unique.
std::vector<HostileFile> HeavyPictureFiles() {
    std::vector<HostileFile> files;
    struct Png {
        const char* name;
        uint8_t depth, colour;
        bool interlaced;
    } pngs[] = {
        {"rgba16", 16, 6, false}, {"rgb16", 16, 2, false}, {"grey16", 16, 0, false}, {"greyalpha16", 16, 4, false},
        {"rgba8", 8, 6, false},   {"rgb8", 8, 2, false},   {"grey8", 8, 0, false},   {"palette8", 8, 3, false},
        {"grey1", 1, 0, false},   {"rgba8-interlaced", 8, 6, true}, {"rgb16-interlaced", 16, 2, true},
    };
    for (const Png& p : pngs) {
        AddWithDamage(files, std::string("png-") + p.name + "-8192x8192", ".png",
                      FlatPng(8192, 8192, p.depth, p.colour, p.interlaced));
    }
    AddWithDamage(files, "png-rgb16-6000x4000", ".png", FlatPng(6000, 4000, 16, 2, false));
    AddWithDamage(files, "png-rgba8-16384x4096", ".png", FlatPng(16384, 4096, 8, 6, false));
    struct Tiff {
        const char* name;
        uint16_t samples, bits;
        bool floats, deflate;
        uint32_t rowsPerStrip;
    } tiffs[] = {
        {"rgb8-deflate-onestrip", 3, 8, false, true, 8192},  {"rgb8-deflate-strips", 3, 8, false, true, 64},
        {"rgba8-deflate", 4, 8, false, true, 8192},          {"grey8-deflate", 1, 8, false, true, 8192},
        {"rgb16-deflate", 3, 16, false, true, 8192},         {"rgba16-deflate", 4, 16, false, true, 512},
        {"grey16-deflate", 1, 16, false, true, 8192},        {"rgb-float-deflate", 3, 32, true, true, 8192},
        {"rgba-float-deflate", 4, 32, true, true, 256},      {"grey-float-deflate", 1, 32, true, true, 8192},
    };
    for (const Tiff& t : tiffs) {
        AddWithDamage(files, std::string("tiff-") + t.name + "-8192x8192", ".tif",
                      FlatTiff(8192, 8192, t.samples, t.bits, t.floats, t.deflate, t.rowsPerStrip));
    }
    AddWithDamage(files, "tiff-rgb16-deflate-6000x4000", ".tif", FlatTiff(6000, 4000, 3, 16, false, true, 4000));
    AddWithDamage(files, "gif-flat-8192x8192", ".gif", FlatGif(8192, 8192));
    AddWithDamage(files, "gif-flat-16384x4096", ".gif", FlatGif(16384, 4096));
    AddWithDamage(files, "jpeg-prog-8192x8192", ".jpg", FlatJpeg(8192, 8192, true));
    AddWithDamage(files, "jpeg-seq-8192x8192", ".jpg", FlatJpeg(8192, 8192, false));
    return files;
}

}  // namespace testing_support
