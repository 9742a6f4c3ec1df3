/*
 * Writes generated pictures with WritePngImage and decodes the files with libpng, so the
 * comparisons are of pixels and not of compressed bytes. MakePicture supplies the pixels, ReadPng
 * turns a file back into size, colour type and rows, and Expected builds the same rows from the
 * image's bounds. In one test a second thread writes while the test thread is still filling the
 * image, with CRowsReady telling the writer how far it may go.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/png_writer.h"
#include "foundation/file.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/rows_ready.h"
#include "support/program_folder.h"
#include "support/small_tmpfs.h"

namespace {

using testing_support::FakeProgramFolder;

CFileSp SpecOf(const std::string& path) {
    CFileSp spec;
    spec.Set(path.c_str());
    return spec;
}

CImVector* Row(const CImage& image, int32_t r) {
    return reinterpret_cast<CImVector*>(image.data + static_cast<size_t>(r) * image.rowBytes);
}

// Every pixel different, every byte used, the fourth too.
std::unique_ptr<CImage> MakePicture(int32_t width, int32_t height) {
    auto image = std::make_unique<CImage>(CImCreation(width, height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t u = static_cast<uint32_t>(x), v = static_cast<uint32_t>(y);
            // The arithmetic is unsigned, so the products wrap in a defined way. Pixel (1, 0) is
            // 0x9E3779B1 ^ 0x01000000 = 0x9F3779B1. The result looks like noise and compresses
            // badly, which the full-disk test counts on.
            Row(*image, y)[x] = static_cast<CImVector>((u * 2654435761u) ^ (v * 40503u) ^ (u << 24));
        }
    }
    return image;
}

struct Decoded {
    uint32_t width = 0, height = 0;
    int colourType = -1;
    std::vector<uint8_t> pixels;  // rows of R, G, B (and A)
};

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<Bytes*>(png_get_io_ptr(png));
    // The position stays within the size, so the subtraction cannot wrap, as a sum of position and
    // count could. png_error does not return: it jumps back to the setjmp in DecodeGuarded.
    if (in->size - in->at < count) png_error(png, "short");
    std::copy(in->data + in->at, in->data + in->at + count, out);
    in->at += count;
}

// libpng jumps back here on an error: only plain values in this frame.
bool DecodeGuarded(png_structp png, png_infop info, Bytes* in, Decoded* out) {
    // setjmp gives 0 when called and non-zero when png_error jumps back, so this line also ends a
    // failed decode. The structs belong to ReadPng, which destroys them on both paths.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, in, ReadBytes);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->colourType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out->pixels.resize(rowBytes * out->height);
    for (uint32_t y = 0; y < out->height; ++y) png_read_row(png, out->pixels.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

Decoded ReadPng(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        // An int keeps EOF apart from the byte 0xFF. A file that did not open leaves the buffer
        // empty, and the first read then ends the decode.
        for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    Decoded out;
    Bytes in{bytes.data(), bytes.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool decoded = DecodeGuarded(png, info, &in, &out);
    png_destroy_read_struct(&png, &info, nullptr);
    // Size and colour type may be set before the data fails, so a failed decode gives back the
    // defaults and not half a result.
    return decoded ? out : Decoded{};
}

// The image's bounds as the file should hold them.
std::vector<uint8_t> Expected(const CImage& image, bool alpha) {
    std::vector<uint8_t> bytes;
    const ImRect b = image.Bounds();
    for (int32_t y = b.top; y < b.bottom; ++y) {
        for (int32_t x = b.left; x < b.right; ++x) {
            const CImVector p = Row(image, y)[x];
            // The pixel is 0xAARRGGBB as a number, so shifts give the bytes in file order whatever
            // the machine's byte order: 0x9F3779B1 becomes 37 79 B1, then 9F with alpha.
            bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            if (alpha) bytes.push_back(uint8_t(p >> 24));
        }
    }
    return bytes;
}

TEST(PngWriterTest, WritesTheBoundsLosslesslyWithOrWithoutTheFourthByte) {
    FakeProgramFolder folder;
    auto picture = MakePicture(67, 41);
    struct Case {
        const char* name;
        ImRect bounds;
        PngFourthByte fourth;
    } cases[] = {{"whole.png", picture->Extent(), PngFourthByte::kDropped},
                 {"alpha.png", picture->Extent(), PngFourthByte::kAlpha},
                 {"part.png", ImRect{5, 3, 40, 60}, PngFourthByte::kDropped},
                 {"pixel.png", ImRect{40, 66, 41, 67}, PngFourthByte::kAlpha}};
    // The rectangles are top, left, bottom, right: {5, 3, 40, 60} is 35 rows of 57 pixels, and
    // {40, 66, 41, 67} is the last pixel of the last row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picture->SetBounds(c.bounds);
        ASSERT_EQ(WritePngImage(SpecOf(folder.PathOf(c.name)), *picture, c.fourth), resOK);
        const Decoded png = ReadPng(folder.PathOf(c.name));
        const bool alpha = c.fourth == PngFourthByte::kAlpha;
        EXPECT_EQ(png.width, static_cast<uint32_t>(c.bounds.Width()));
        EXPECT_EQ(png.height, static_cast<uint32_t>(c.bounds.Height()));
        EXPECT_EQ(png.colourType, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
        EXPECT_TRUE(png.pixels == Expected(*picture, alpha));
    }
}

TEST(PngWriterTest, RefusesEmptyBoundsAndAnExistingFile) {
    FakeProgramFolder folder;
    auto picture = MakePicture(8, 8);
    picture->SetBounds(ImRect{2, 2, 2, 6});
    EXPECT_EQ(WritePngImage(SpecOf(folder.PathOf("empty.png")), *picture), resBadParameter);
    picture->SetBounds(picture->Extent());
    ASSERT_EQ(WritePngImage(SpecOf(folder.PathOf("once.png")), *picture), resOK);
    EXPECT_EQ(WritePngImage(SpecOf(folder.PathOf("once.png")), *picture), resFileExists);
}

// Rows are written only once published, while another thread makes them;
// the file is the same as when the image was whole from the start.
TEST(PngWriterTest, WritesRowsAsTheyArePublished) {
    FakeProgramFolder folder;
    auto whole = MakePicture(300, 200);
    ASSERT_EQ(WritePngImage(SpecOf(folder.PathOf("whole.png")), *whole), resOK);

    CImage growing{CImCreation(300, 200)};
    growing.Fill(0);
    CRowsReady ready;
    CFile file(SpecOf(folder.PathOf("grown.png")));
    ASSERT_EQ(file.Create("", ""), resOK);
    ASSERT_EQ(file.Open(kOpenWrite), resOK);
    // Set on the writer thread and read after join, which orders the two.
    ResultCode written = resFailed;
    std::thread writer([&] { written = WritePngImage(file, growing, PngFourthByte::kDropped, &ready); });
    for (int32_t y = 0; y < 200; ++y) {
        std::copy(Row(*whole, y), Row(*whole, y) + 300, Row(growing, y));
        // The argument is a count of finished rows, so row 0 is published as 1. The copy has to
        // come first, since the writer may read the row as soon as it is counted.
        ready.Publish(y + 1);
    }
    writer.join();
    ASSERT_EQ(file.Close(), resOK);
    EXPECT_EQ(written, resOK);
    EXPECT_TRUE(ReadPng(folder.PathOf("grown.png")).pixels == ReadPng(folder.PathOf("whole.png")).pixels);

    // Closed before the last row: the writer stops.
    CRowsReady stopped;
    CFile partial(SpecOf(folder.PathOf("partial.png")));
    ASSERT_EQ(partial.Create("", ""), resOK);
    ASSERT_EQ(partial.Open(kOpenWrite), resOK);
    std::thread quitter([&] { written = WritePngImage(partial, *whole, PngFourthByte::kDropped, &stopped); });
    // The picture is complete in memory, but 50 of its 200 rows are published, so the writer has
    // to stop at Close and not write the rest.
    stopped.Publish(50);
    stopped.Close();
    quitter.join();
    (void)partial.Close();
    EXPECT_EQ(written, resCancelled);
}

TEST(PngWriterTest, AFullDiskGivesTheFilesCode) {
    FakeProgramFolder folder;
    testing_support::SmallTmpfs disk(folder.PathOf("disk"), 16 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.why();
    }
    auto picture = MakePicture(400, 300);  // far more than 16 KB of noise
    EXPECT_EQ(WritePngImage(SpecOf(disk.folder() + "/full.png"), *picture), resDiskFull);
}

}  // namespace
