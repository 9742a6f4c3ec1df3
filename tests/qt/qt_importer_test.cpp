// The Qt importer through the program's importer front, on the in-memory
// desktop (the importer does not need the desktop backend).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_importer.h"
#include "readers/importer.h"
#include "support/hostile_files.h"
#include "support/picture_builders.h"
#include "support/virtual_fixture.h"

namespace {

// Builds the GIF bytes with the shared helper and copies them into the array type that Write
// takes.
QByteArray MakeGif(int width, int height, const std::vector<uint32_t>& palette4,
                   const std::vector<int>& indices) {
    const std::vector<uint8_t> bytes = testing_support::IndexedGif(width, height, palette4, indices);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted
// at the end. It lets a test alter a header and still give it a matching checksum.
uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= static_cast<uint8_t>(ch);
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the constant is
        // mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Installs the Qt importer on the virtual desktop and goes through the same front functions as the
// program, with a temporary directory for the pictures.
class QtImporterTest : public VirtualDesktopTest {
protected:
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The importer is put in place before StartQuickTime, whose success the setup insists on.
        desk().SetImporter(CreateQtImporter());
        ASSERT_TRUE(StartQuickTime());
    }
    void TearDown() override {
        // Stopped while the virtual desktop still exists; the base class takes that down next.
        StopQuickTime();
        VirtualDesktopTest::TearDown();
    }
    // Stores raw bytes under the given name and returns the full path. The extension matters,
    // since the importer goes by it.
    std::string Write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    // Has Qt encode the image in the named format, whatever the extension says.
    std::string Save(const QString& name, const QImage& image, const char* format) {
        const QString path = QDir(dir_.path()).filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path.toStdString();
    }
    // Draws through the front into a buffer with a wider stride than needed.
    std::vector<uint32_t> Draw(const std::string& path, int width, int height, bool* ok) {
        // Three spare pixels at the end of a row would skew the result if the stride were ignored.
        const int strideWords = width + 3;
        // The filler is not a colour the tests expect, so a pixel that was never written reads as
        // 0x345678 and shows up.
        std::vector<uint32_t> buffer(static_cast<size_t>(strideWords) * height, 0x12345678u);
        *ok = DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), width, height,
                                strideWords * 4, nullptr, path.c_str());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(buffer[y * strideWords + x] & 0xFFFFFFu);
        // Done after a failed draw as well, so no drawing state is carried into the next file.
        ReleaseQuickTimeDrawing();
        return pixels;
    }
    QTemporaryDir dir_;
};

// Red over green on the left, blue over white on the right. With four different corners, a flipped
// image or swapped red and blue cannot pass.
QImage Quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? (y < h / 2 ? 0xFF0000 : 0x00FF00)
                                           : (y < h / 2 ? 0x0000FF : 0xFFFFFF));
    return image;
}

TEST_F(QtImporterTest, PngAndTiffReportTheirSizeAndDrawTheirPixels) {
    const QImage picture = Quadrants(6, 4);
    // "b.TIF" is there for its capitals: the extension must match whatever its case.
    for (const auto& [name, format] : {std::pair<QString, const char*>{"a.png", "png"},
                                       {"b.TIF", "tiff"}, {"c.tiff", "tiff"}}) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = Save(name, picture, format);
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, 6, 4}));
        bool ok = false;
        const std::vector<uint32_t> pixels = Draw(path, 6, 4, &ok);
        ASSERT_TRUE(ok);
        // The four corners of a 6 x 4 picture: index 0, 5, 3 * 6 = 18 and 18 + 5 = 23.
        EXPECT_EQ(pixels[0], 0xFF0000u);
        EXPECT_EQ(pixels[5], 0x0000FFu);
        EXPECT_EQ(pixels[3 * 6], 0x00FF00u);
        EXPECT_EQ(pixels[3 * 6 + 5], 0xFFFFFFu);
    }
}

TEST_F(QtImporterTest, TheBuiltRgbTiffReadsAsItsPixels) {
    // Each channel appears alone once, and 0x102030 has three different bytes, so a wrong channel
    // order cannot go unnoticed.
    const std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000};
    const std::vector<uint8_t> tiff = testing_support::RgbTiff(3, 2, pixels);
    const std::string path =
        Write("built.tif", QByteArray(reinterpret_cast<const char*>(tiff.data()), static_cast<int>(tiff.size())));
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 3, 2}));
    bool ok = false;
    EXPECT_EQ(Draw(path, 3, 2, &ok), pixels);
    EXPECT_TRUE(ok);
}

// The indices 1, 2, 3, 3, 2, 1 pick red, green and blue and then the same backwards, so swapped
// rows would show.
TEST_F(QtImporterTest, GifDrawsItsPaletteColours) {
    const std::string path =
        Write("g.gif", MakeGif(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3, 3, 2, 1}));
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 3, 2}));
    bool ok = false;
    EXPECT_EQ(Draw(path, 3, 2, &ok),
              (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_TRUE(ok);
}

TEST_F(QtImporterTest, TransparentPixelsComeOutOverBlack) {
    QImage image(2, 1, QImage::Format_ARGB32);
    // White with alpha 0 has to become black: the hidden colour must not come through.
    image.setPixel(0, 0, qRgba(255, 255, 255, 0));
    // Fully opaque, so the colour stays as it is: 200, 100, 50 is 0xC86432.
    image.setPixel(1, 0, qRgba(200, 100, 50, 255));
    const std::string path = Save("t.png", image, "png");
    bool ok = false;
    EXPECT_EQ(Draw(path, 2, 1, &ok), (std::vector<uint32_t>{0x000000, 0xC86432}));
    EXPECT_TRUE(ok);
}

TEST_F(QtImporterTest, FilesNoPluginReadsFailCleanly) {
    QByteArray png;
    {
        QFile file(QString::fromStdString(Save("ok.png", Quadrants(64, 64), "png")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // The width starts at byte 16, after 8 bytes of signature, 4 of length and 4 of type; the
    // height follows at 20. Both are stored with the high byte first.
    QByteArray hugeHeader = png;   // IHDR claiming 100000 x 100000, CRC made right
    for (int i = 0; i < 2; ++i) {
        const uint32_t side = 100000;
        for (int b = 0; b < 4; ++b)
            hugeHeader[16 + 4 * i + b] = static_cast<char>((side >> (24 - 8 * b)) & 0xFF);
    }
    // The checksum covers the type and the 13 data bytes, 17 in all from byte 12, and is stored at
    // 29. With it put right, the size is what remains to refuse.
    const uint32_t crc = Crc32(hugeHeader.mid(12, 17));
    for (int b = 0; b < 4; ++b) hugeHeader[29 + b] = static_cast<char>((crc >> (24 - 8 * b)) & 0xFF);

    const std::string cases[] = {
        Write("garbage.png", QByteArray("this is not a picture at all")),
        Write("empty.png", QByteArray()),
        Write("huge.png", hugeHeader),
        Write("png-inside.gif", png),     // no sniffing into another decoder
        Write("picture.xyz", png),        // no plugin for the extension
        Write("noextension", png),
        Write("picture.pct", png),        // a type without a plugin here
        QDir(dir_.path()).filePath("missing.png").toStdString(),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        plat::WinRect bounds{1, 2, 3, 4};
        EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
        // Starts as true, so the false checked below must come from the draw itself.
        bool ok = true;
        Draw(path, 4, 4, &ok);
        EXPECT_FALSE(ok);
    }
}

// The process's peak of virtual memory in KB; 0 when it cannot be had.
uint64_t PeakVirtualKb() {
    // Linux lists the figure as a line such as "VmPeak:   12345 kB". Dropping the 7 characters of
    // the label and trimming leaves the number as the first word.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toULongLong();
    }
    return 0;
}

QByteArray Bytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Copies the values as they lie in memory, so the samples are in the byte order of the machine
// running the test. T must be a type that may be copied byte by byte.
template <typename T>
std::vector<uint8_t> Raw(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A chunk or strip that claims more than the file holds, or samples that
// would inflate past the limit, are refused before a library allocates
// for them (ctest runs each test in a process of its own, so the peak
// starts low).
TEST_F(QtImporterTest, ClaimsPastTheFileOrTheLimitAreRefusedBeforeAnythingIsAllocated) {
    using testing_support::ClaimingPng;
    using testing_support::SampleTiff;
    // 64 bytes are all the sample data handed over, however large the claimed picture is.
    const std::vector<uint8_t> someBytes(64, 0x40);
    const std::vector<std::pair<QString, std::vector<uint8_t>>> files = {
        {"text-2g.png", testing_support::TextChunkClaimingPng()},
        {"strip-4g.tif", testing_support::ClaimingTiff(16, 16, 0xFFFFFFF0u)},
        {"rgba16-8192.tif", SampleTiff(8192, 8192, 4, 16, false, someBytes)},
        {"float-16384x8192.tif", SampleTiff(16384, 8192, 1, 32, true, someBytes)},
    };
    // The peak never goes down, so the difference taken after the loop shows the largest growth
    // that any of the files caused.
    const uint64_t before = PeakVirtualKb();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = Write(name, Bytes(bytes));
        plat::WinRect bounds;
        EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
        bool ok = true;
        Draw(path, 16, 16, &ok);
        EXPECT_FALSE(ok);
    }
    // 0 means the figure could not be read; then only the refusals are checked.
    if (before > 0) {
        // The limit is 128 MB. Either of the two large sample files would need 512 MB decoded, for
        // example 8192 * 8192 pixels * 4 samples * 2 bytes.
        EXPECT_LT(PeakVirtualKb() - before, 128u * 1024u);
    }
    // A PNG is inflated a row at a time and scaled to 8 bits as it goes, so
    // 16-bit samples up to the pixel limit are read; past it they are not.
    plat::WinRect bounds;
    // 8192 x 8192 is 67,108,864 pixels, exactly the limit, and passes; one row more in the next
    // line is refused.
    EXPECT_TRUE(GetQuickTimeBounds(bounds, Write("rgba16-8192.png", Bytes(ClaimingPng(8192, 8192, 6, 16))).c_str()));
    EXPECT_FALSE(GetQuickTimeBounds(bounds, Write("rgba16-8192x8193.png", Bytes(ClaimingPng(8192, 8193, 6, 16))).c_str()));
}

// Writes `rgba` (8-bit R, G, B, A a pixel) as a PNG of the given colour
// type and depth: grey from the red channel, 16-bit samples as v x 257, a
// palette of the pixels' colours with their alphas, 1-bit grey from the red
// channel's top bit.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int colour,
              int depth, bool interlaced) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // false means that the file could not be opened, written or closed.
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            std::vector<uint8_t> samples;
            switch (colour) {
                case PNG_COLOR_TYPE_GRAY: samples = {p[0]}; break;
                case PNG_COLOR_TYPE_GRAY_ALPHA: samples = {p[0], p[3]}; break;
                case PNG_COLOR_TYPE_RGB: samples = {p[0], p[1], p[2]}; break;
                case PNG_COLOR_TYPE_RGB_ALPHA: samples = {p[0], p[1], p[2], p[3]}; break;
                // Gives each pixel a palette entry of its own without looking for repeats. The
                // index is one byte, so the picture may have at most 256 pixels; the test's has 13
                // * 9 = 117.
                default: {
                    palette.push_back({p[0], p[1], p[2]});
                    alphas.push_back(p[3]);
                    samples = {static_cast<uint8_t>(palette.size() - 1)};
                }
            }
            for (uint8_t v : samples) {
                // Writing the byte twice gives v * 257, for example 0x80 becomes 0x8080, and
                // spares any thought of byte order.
                if (depth == 16) {
                    rows[y].push_back(v);
                    rows[y].push_back(v);
                } else if (depth == 1) {
                    // A new byte begins at every eighth pixel, with the leftmost pixel in the top
                    // bit: x = 9 goes to bit 6 of the second byte.
                    if (x % 8 == 0) rows[y].push_back(0);
                    rows[y].back() |= static_cast<uint8_t>((v >> 7) << (7 - x % 8));
                } else {
                    rows[y].push_back(v);
                }
            }
        }
    }
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero;
    // the structures and the file are released and the caller gets false.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // Alphas of palette entries go in a chunk of their own, one for each entry in palette
        // order.
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // libpng keeps these pointers and does not copy the rows, so `rows` and `pointers` must stay
    // alive until the picture is written.
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing writes out what is still buffered, so a full disk may only show here.
    return std::fclose(file) == 0;
}

// Every colour type and depth, interlaced or not, comes out as its 8-bit
// colours over black.
TEST_F(QtImporterTest, EveryKindOfPngDrawsItsPixels) {
    const int w = 13, h = 9;   // not a multiple of any interlace pass
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            // The casts let the values wrap round, which spreads them over the range. Every fifth
            // pixel is fully transparent; the others have alphas from 254 down to 139.
            rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
                                     static_cast<uint8_t>(x * 19 + y), static_cast<uint8_t>(i % 5 == 0 ? 0 : 255 - i)});
        }
    }
    struct Kind {
        const char* name;
        int colour, depth;
    } kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8}, {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},       {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8}, {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1},
        {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16}, {"16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    };
    for (const Kind& kind : kinds) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(::testing::Message() << kind.name << (interlaced ? ", interlaced" : ""));
            // The same file is overwritten for each kind, so the importer must read it anew and
            // not answer from an earlier result.
            const std::string path = QDir(dir_.path()).filePath("kind.png").toStdString();
            ASSERT_TRUE(WritePng(path, w, h, rgba, kind.colour, kind.depth, interlaced));
            std::vector<uint32_t> expected;
            for (int i = 0; i < w * h; ++i) {
                const uint8_t* p = &rgba[static_cast<size_t>(i) * 4];
                // A palette type carries the colour bit too, so its pixels are compared in full
                // colour.
                const bool grey = (kind.colour & PNG_COLOR_MASK_COLOR) == 0;
                uint32_t r = p[0], g = grey ? p[0] : p[1], b = grey ? p[0] : p[2];
                // Only the top bit was stored: a red of 128 or more comes back as 255, a smaller
                // one as 0.
                if (kind.depth == 1) r = g = b = (p[0] >> 7) * 255u;
                const bool alpha = (kind.colour & PNG_COLOR_MASK_ALPHA) != 0 || kind.colour == PNG_COLOR_TYPE_PALETTE;
                const uint32_t a = alpha ? p[3] : 255u;
                // Each colour times alpha / 255, rounded.
                auto over = [a](uint32_t c) { return (c * a + 127) / 255; };
                // For instance, a channel of 200 at alpha 100 gives (20000 + 127) / 255 = 78.
                expected.push_back(over(r) << 16 | over(g) << 8 | over(b));
            }
            plat::WinRect bounds;
            ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
            EXPECT_EQ(bounds, (plat::WinRect{0, 0, w, h}));
            bool ok = false;
            EXPECT_EQ(Draw(path, w, h, &ok), expected);
            EXPECT_TRUE(ok);
        }
    }
}

// A little-endian TIFF of 8-bit samples laid out as this importer's own
// reader does not take them, so that Qt's plugin decodes it: grey in tiles
// of 16 x 16 (decoded to an 8-bit grey image), or RGB in separate planes.
std::vector<uint8_t> QtOnlyTiff(int width, int height, bool tiledGrey, const std::function<uint8_t(int, int, int)>& sample) {
    // The file is put together as header, samples, offsets, byte counts, sample depths and last
    // the directory. Each position is noted as its part is appended, because the directory refers
    // back to it.
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets, counts;
    const uint32_t dataAt = 8;
    if (tiledGrey) {
        for (int ty = 0; ty < height; ty += 16) {
            for (int tx = 0; tx < width; tx += 16) {
                offsets.push_back(dataAt + static_cast<uint32_t>(data.size()));
                // A tile is stored at its full 16 x 16 even where it sticks out over the picture,
                // so the part outside is filled with zeros.
                for (int y = ty; y < ty + 16; ++y)
                    for (int x = tx; x < tx + 16; ++x) data.push_back(x < width && y < height ? sample(x, y, 0) : 0);
                // 16 * 16 pixels of one byte, the same for a tile at the edge.
                counts.push_back(256);
            }
        }
    } else {
        // Three full planes one after another, each with its own offset and count.
        for (int plane = 0; plane < 3; ++plane) {
            offsets.push_back(dataAt + static_cast<uint32_t>(data.size()));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) data.push_back(sample(x, y, plane));
            counts.push_back(static_cast<uint32_t>(width * height));
        }
    }
    // The last four bytes are the directory's position, not known yet and filled in once the rest
    // has been written.
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
    out.insert(out.end(), data.begin(), data.end());
    auto le16 = [&out](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    auto le32 = [&](uint32_t v) { le16(v & 0xFFFF); le16(v >> 16); };
    const uint32_t offsetsAt = static_cast<uint32_t>(out.size());
    for (uint32_t v : offsets) le32(v);
    const uint32_t countsAt = static_cast<uint32_t>(out.size());
    for (uint32_t v : counts) le32(v);
    const uint32_t bitsAt = static_cast<uint32_t>(out.size());
    // Three depths of 8 bits do not fit in an entry's four-byte value, so the RGB directory points
    // here. The grey one holds its single 8 itself.
    le16(8); le16(8); le16(8);
    const uint32_t directory = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(directory >> (8 * i));
    struct Entry { uint16_t tag, type; uint32_t count, value; };
    // TIFF wants the tags in rising order, so a new entry has to go in at its place in these
    // lists.
    std::vector<Entry> entries = {{256, 4, 1, static_cast<uint32_t>(width)}, {257, 4, 1, static_cast<uint32_t>(height)}};
    const uint32_t n = static_cast<uint32_t>(offsets.size());
    if (tiledGrey) {
        entries.insert(entries.end(), {{258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1}, {277, 3, 1, 1}, {284, 3, 1, 1},
                                       {322, 3, 1, 16}, {323, 3, 1, 16}, {324, 4, n, offsetsAt}, {325, 4, n, countsAt}});
    } else {
        entries.insert(entries.end(), {{258, 3, 3, bitsAt}, {259, 3, 1, 1}, {262, 3, 1, 2}, {273, 4, n, offsetsAt},
                                       {277, 3, 1, 3}, {278, 4, 1, static_cast<uint32_t>(height)}, {279, 4, n, countsAt},
                                       {284, 3, 1, 2}});
    }
    le16(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        le16(e.tag);
        le16(e.type);
        le32(e.count);
        // A single 16-bit value sits in the first half of the field, the rest being zero.
        // Otherwise the field holds a 32-bit value or the position of an array. An array of one
        // would have to be stored in the field itself, so tiled pictures need at least two tiles;
        // 40 x 37 makes nine.
        if (e.type == 3 && e.count == 1) { le16(e.value); le16(0); } else { le32(e.value); }
    }
    // No further directory follows.
    le32(0);
    return out;
}

// Layouts left to Qt's plugin still draw their pixels: decoded into the
// buffer itself, then turned into 32-bit pixels in place from the bottom up.
TEST_F(QtImporterTest, TiffLayoutsForQtsPluginDrawTheirPixels) {
    // Neither side is a multiple of 16, so tiles at the right and bottom edges are only partly
    // used.
    const int w = 40, h = 37;
    auto sample = [](int x, int y, int plane) { return static_cast<uint8_t>(x * 5 + y * 11 + plane * 70); };
    for (bool tiledGrey : {true, false}) {
        SCOPED_TRACE(tiledGrey ? "grey in tiles" : "RGB in planes");
        const std::string path = Write("qt.tif", Bytes(QtOnlyTiff(w, h, tiledGrey, sample)));
        std::vector<uint32_t> expected;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Multiplying by 0x010101 puts the grey byte in all three channels, for example
                // 0x37 becomes 0x373737.
                expected.push_back(tiledGrey ? sample(x, y, 0) * 0x010101u
                                             : uint32_t{sample(x, y, 0)} << 16 | uint32_t{sample(x, y, 1)} << 8 | sample(x, y, 2));
            }
        }
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, w, h}));
        // At the buffer's own width (the picture decoded in it), and wider.
        for (int extra : {0, 3}) {
            const int strideWords = w + extra;
            std::vector<uint32_t> buffer(static_cast<size_t>(strideWords) * h, 0x12345678u);
            ASSERT_TRUE(DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), w, h, strideWords * 4, nullptr,
                                          path.c_str()));
            // The pixels stay in the caller's buffer, so they can be compared after the release.
            ReleaseQuickTimeDrawing();
            std::vector<uint32_t> pixels;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) pixels.push_back(buffer[static_cast<size_t>(y) * strideWords + x] & 0xFFFFFFu);
            EXPECT_EQ(pixels, expected) << "stride " << strideWords;
        }
    }
}

// 16-bit and float samples come out at 8 bits, transparent parts over black.
TEST_F(QtImporterTest, DeepSamplesAreDrawnAtEightBits) {
    using testing_support::SampleTiff;
    // One opaque pixel and one white pixel at about half alpha: 0x8080 comes down to 0x80, and
    // white at 0x80 over black is 0x808080.
    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0x0000, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF, 0x8080));
    // Among the floats, 0.5 comes out as 0x80 and 0.25 as 0x40. 2.0 is held at 0xFF, while -1.0
    // and NAN become 0. With alpha, a grey of 1.0 at 0.5 also ends as 0x80.
    struct Case {
        const char* name;
        std::string path;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"16-bit RGBA PNG", Save("deep.png", deep, "png"), {0xFF8000, 0x808080}},
        {"16-bit grey TIFF", Write("grey16.tif", Bytes(SampleTiff(2, 1, 1, 16, false, Raw<uint16_t>({0x0000, 0xFFFF})))),
         {0x000000, 0xFFFFFF}},
        {"float RGB TIFF",
         Write("float.tif", Bytes(SampleTiff(2, 1, 3, 32, true, Raw<float>({1.0f, 0.5f, 0.0f, 2.0f, -1.0f, NAN})))),
         {0xFF8000, 0xFF0000}},
        {"float grey and alpha TIFF",
         Write("floatalpha.tif", Bytes(SampleTiff(2, 1, 2, 32, true, Raw<float>({1.0f, 0.5f, 0.25f, 1.0f})))),
         {0x808080, 0x404040}},
        {"16-bit RGBA TIFF",
         Write("rgba16.tif", Bytes(SampleTiff(1, 1, 4, 16, false, Raw<uint16_t>({0xFFFF, 0x0000, 0xFFFF, 0x8080})))),
         {0x800080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, c.path.c_str()));
        // The pictures are one row high, so the width equals the number of expected pixels; it is
        // asserted because the draw below uses it.
        ASSERT_EQ(bounds.right, static_cast<int32_t>(c.pixels.size()));
        bool ok = false;
        EXPECT_EQ(Draw(c.path, bounds.right, 1, &ok), c.pixels);
        EXPECT_TRUE(ok);
    }
}

TEST_F(QtImporterTest, APictureThatDecodesLargerThanItAnnouncedIsRefused) {
    std::string path;
    // Picked from the shared list by name. If the name is gone from that list, path stays empty
    // and the assertion after the loop says so.
    for (const testing_support::HostileFile& file : testing_support::HostileImportFiles()) {
        if (file.name == "canvas-larger-than-announced.gif") {
            path = Write(QString::fromStdString(file.name),
                         QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                                    static_cast<int>(file.bytes.size())));
        }
    }
    ASSERT_FALSE(path.empty());
    // Refused when its size is asked (which decodes a GIF's first frame), or
    // at the latest when it is drawn.
    plat::WinRect bounds{0, 0, 1, 10256};
    const bool sized = GetQuickTimeBounds(bounds, path.c_str());
    bool drawn = false;
    // Draws only when a size was given, at that size; otherwise `drawn` keeps its false.
    if (sized) {
        Draw(path, bounds.right, bounds.bottom, &drawn);
    }
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(sized);
}

TEST_F(QtImporterTest, ATruncatedPngHasBoundsButDoesNotDraw) {
    QImage noise(200, 200, QImage::Format_RGB32);
    // Noise hardly compresses, so the pixel data makes up nearly the whole file and half of it
    // ends well inside that data, with the header intact. The fixed seed makes the picture the
    // same in every run.
    uint32_t seed = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    QFile file(QString::fromStdString(Save("whole.png", noise, "png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const std::string path = Write("cut.png", whole.left(whole.size() / 2));   // inside the pixel data
    plat::WinRect bounds;
    // The size comes from the header, so it is still known; the missing rows show only when the
    // picture is drawn.
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 200, 200}));
    bool ok = true;
    Draw(path, 200, 200, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(QtImporterTest, APathLongerThan255CharactersFails) {
    // The 5 stands for the separator and ".png", which brings the whole path to exactly 300
    // characters whatever the directory is called.
    const QString longName = QString(300 - dir_.path().size() - 5, QLatin1Char('p')) + ".png";
    const std::string path = QDir(dir_.path()).filePath(longName).toStdString();
    ASSERT_EQ(path.size(), 300u);
    // A file system may refuse the name itself; it must fail either way.
    QImage(2, 2, QImage::Format_RGB32).save(QString::fromStdString(path), "png");
    plat::WinRect bounds;
    EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
    bool ok = true;
    Draw(path, 2, 2, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(QtImporterTest, ABufferTooSmallForItsWidthIsRefused) {
    const std::string path = Save("q.png", Quadrants(4, 4), "png");
    // Sixteen pixels are enough for the picture; it is the stride of 12 that falls short of 4 * 4
    // = 16 bytes a row.
    std::vector<uint32_t> buffer(16);
    EXPECT_FALSE(DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), 4, 4, 12, nullptr,
                                   path.c_str()));
    EXPECT_FALSE(DrawWithQuickTime(nullptr, 4, 4, 16, nullptr, path.c_str()));
}

// What the process writes on stderr while `work` runs.
std::string StderrOf(const std::function<void()>& work) {
    // Empties the stream first, so that text written earlier does not end up in the capture.
    std::fflush(stderr);
    char name[] = "/tmp/glimmerly-stderr-XXXXXX";
    const int capture = mkstemp(name);
    EXPECT_GE(capture, 0);
    // The name goes at once but the file lives on through its descriptor, so nothing is left
    // behind even if `work` ends the process.
    unlink(name);
    // Keeps a second descriptor for the real stderr, needed to put it back. Redirecting the
    // descriptor itself also catches C libraries that write to it directly.
    const int saved = dup(STDERR_FILENO);
    dup2(capture, STDERR_FILENO);
    work();
    // Must come before stderr is put back, or text still buffered would go to the real one and be
    // missed.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    char chunk[512];
    // The duplicate shares its position with `capture`, so writing has left that at the end;
    // without going back to the start nothing would be read.
    lseek(capture, 0, SEEK_SET);
    for (ssize_t got; (got = read(capture, chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(got));
    close(capture);
    return text;
}

TEST_F(QtImporterTest, PicturesUpTo64MegapixelsDraw) {
    // 36 M pixels: above the 128 MB that Qt's readers allow by themselves.
    constexpr int kSide = 6000;
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    // A red 10 x 10 block in the far corner. Comparing the first and the last pixel then shows
    // that the picture was drawn to its very end.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) picture.setPixel(kSide - 1 - x, kSide - 1 - y, 0xFF0000);
    }
    for (const auto& [name, format] : {std::pair<QString, const char*>{"big.png", "png"},
                                       {"big.tif", "tiff"}}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(dir_.path()).filePath(name);
        QImageWriter writer(path, format);
        writer.setCompression(1);   // LZW for the TIFF, the default level's speed for the PNG
        ASSERT_TRUE(writer.write(picture));
        plat::WinRect bounds;
        std::vector<uint32_t> buffer;
        bool ok = false;
        const std::string noise = StderrOf([&] {
            // A failed ASSERT leaves only the lambda; `ok` is then still false and stops the test
            // further down.
            ASSERT_TRUE(GetQuickTimeBounds(bounds, path.toStdString().c_str()));
            // Allocated once the size is known: 36,000,000 pixels of 4 bytes are 144 MB.
            buffer.assign(static_cast<size_t>(kSide) * kSide, 0);
            ok = DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), kSide, kSide, kSide * 4,
                                   nullptr, path.toStdString().c_str());
            ReleaseQuickTimeDrawing();
        });
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, kSide, kSide}));
        ASSERT_TRUE(ok);
        EXPECT_EQ(buffer[0] & 0xFFFFFFu, 0x2080C0u);
        EXPECT_EQ(buffer.back() & 0xFFFFFFu, 0xFF0000u);
        // A reader's complaint about its allocation limit would land here, so the limit must have
        // been raised and not just passed over.
        EXPECT_EQ(noise, "");
        // Removed right away so that the two large files are not on disk together.
        QFile::remove(path);
    }
}

TEST_F(QtImporterTest, NothingIsSaidOnStderrAboutDamagedPictures) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(0x336699);
    QFile file(QString::fromStdString(Save("whole.tif", picture, "tiff")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray tiff = file.readAll();
    // Half a file: the rest of the data is missing when the reader looks for it.
    tiff.truncate(tiff.size() / 2);
    QFile pngFile(QString::fromStdString(Save("whole.png", picture, "png")));
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    QByteArray png = pngFile.readAll();
    // Byte 29 is the first of the four checksum bytes after the 13 bytes of header data; flipping
    // some of its bits makes the sum wrong and leaves the size as it was.
    png[29] = static_cast<char>(png[29] ^ 0x55);   // the header's checksum
    // libtiff and libpng complain about these, Qt itself about others.
    const std::vector<std::string> paths = {Write("cut.tif", tiff), Write("crc.png", png)};
    // Both steps run inside the capture, since a library may complain when asked for the size as
    // well as when drawing.
    const std::string said = StderrOf([&] {
        for (const std::string& path : paths) {
            plat::WinRect bounds;
            GetQuickTimeBounds(bounds, path.c_str());
            bool ok = true;
            Draw(path, 64, 64, &ok);
            EXPECT_FALSE(ok) << path;
        }
        // What Qt's readers say when they refuse a picture.
        qWarning("QImageIOHandler: Rejecting image as it exceeds the current allocation limit");
        // Sent straight through Qt's logging at three levels, with no picture involved: while the
        // importer is in use, none of them may reach stderr.
        qCritical("a critical note");
        qInfo("an informational note");
    });
    EXPECT_EQ(said, "");
}

}  // namespace
