/*
 * Runs a JPEG reader over files encoded in the test, written to a scratch directory and read back:
 * header first, then rows as 32-bit pixels, then the end of decompression, either asked for or
 * left to the destructor. Damaged and oversized inputs are made from good encodings by cutting
 * them, inserting segments or rewriting the frame size. The tests also reach into the reader's
 * members to lower limits, choose the band size or replace the read function. Results keep three
 * kinds of failure apart: resBadImage for data that cannot be decoded, resNoMemory for pictures
 * too large to take on, and resBadState for calls out of turn or with unusable arguments.
 */
#include "readers/jpeg_reader.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "readers_test_util.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_surgery.h"

namespace {

using readers_test::Picture;
using readers_test::Scratch;
using testing_support::EncodeJpeg;
using testing_support::JpegKind;
using testing_support::JpegOptions;
using testing_support::MakeColourfulRgb;
using testing_support::MakeSolid;
using testing_support::PaddedTo;
using testing_support::ScanHeader;
using testing_support::WithEmptyScans;
using testing_support::WithFrameSize;

// The offset is that of the marker's 0xFF byte, and n counts from zero, so n = 2 with 0xDA finds
// the third scan. A marker that is not there gives npos, which has to be ruled out before the
// result is used as an index.
size_t FindMarker(const std::vector<uint8_t>& bytes, uint8_t code, int n = 0) {
    return testing_support::FindJpegMarker(bytes, code, n);
}

// Takes the file by value, so the caller's bytes stay intact and can be damaged again in another
// way.
std::vector<uint8_t> InsertAt(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& segment) {
    return testing_support::InsertBytes(std::move(bytes), at, segment);
}

// A Huffman-table segment whose length leaves a stray byte: fatal for libjpeg.
const std::vector<uint8_t> kBadDht = {0xFF, 0xC4, 0x00, 0x03, 0x00};

class JpegReaderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // scratch directory.
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }

    Scratch scratch;
};

TEST_F(JpegReaderTest, ExtensionTestIsExactlyJpg) {
    struct Case {
        const char* name;
        bool isJpeg;
    } cases[] = {{"photo.jpg", true}, {"photo.JpG", true}, {"Sunset.Jpg", true},
                 {"photo.jpeg", false}, {"photo.jpe", false}, {"photo.bmp", false},
                 {"jpg", false}, {"photo.jpg.txt", false}};
    for (const Case& c : cases) {
        // The named files are not written: the answer comes from the name alone, in either letter
        // case, and needs a dot before the final "jpg".
        EXPECT_EQ(CJpegReader::IsJpegFile(scratch.Spec(c.name)), c.isJpeg) << c.name;
    }
}

TEST_F(JpegReaderTest, GrayscaleGivesEqualBytesAndLeavesTheFourthAlone) {
    const int w = 33, h = 17;
    std::vector<uint8_t> gray(w * h);
    // 37 is odd, so any 256 pixels in a row run through all 256 grey values; the 561 pixels here
    // cover them more than twice. Width and height are each one more than a multiple of 8, which
    // leaves partly filled blocks at the right and bottom edges.
    for (int i = 0; i < w * h; ++i) gray[i] = static_cast<uint8_t>((i * 37) & 0xFF);
    CJpegReader reader(scratch.Put("g.jpg", EncodeJpeg(gray, w, h, JpegKind::Gray)));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    EXPECT_EQ(reader.width, w);
    EXPECT_EQ(reader.height, h);
    EXPECT_EQ(reader.components, 1);
    // The top byte is preset so that a write to it would show; the reader fills just the lower
    // three.
    Picture picture(w, h, 0xAB000000u);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    for (uint32_t pixel : picture.pixels) {
        uint8_t b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        ASSERT_EQ(b, g);
        ASSERT_EQ(g, r);
        ASSERT_EQ(pixel >> 24, 0xABu);
    }
}

TEST_F(JpegReaderTest, RedAreaLandsInByteTwo) {
    const int w = 32, h = 24;
    JpegOptions options;
    options.quality = 95;
    CJpegReader reader(scratch.Put("r.jpg", EncodeJpeg(MakeSolid(w, h, JpegKind::Rgb, {255, 0, 0}), w, h,
                                                       JpegKind::Rgb, options)));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    EXPECT_EQ(reader.components, 3);
    Picture picture(w, h, 0x5A000000u);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    // JPEG returns pure red only approximately, hence the small tolerances. Red and blue exchanged
    // would miss them by some 250 steps.
    for (uint32_t pixel : picture.pixels) {
        ASSERT_LE(pixel & 0xFF, 4u);             // blue
        ASSERT_LE((pixel >> 8) & 0xFF, 4u);      // green
        ASSERT_GE((pixel >> 16) & 0xFF, 250u);   // red
        ASSERT_EQ(pixel >> 24, 0x5Au);
    }
}

TEST_F(JpegReaderTest, ColourPictureMatchesItsSourceWithinJpegLoss) {
    const int w = 64, h = 48;
    std::vector<uint8_t> rgb = MakeColourfulRgb(w, h);
    JpegOptions options;
    // Top quality and unreduced chroma keep the encoder's own loss low, so that the narrow limit
    // below measures the reader.
    options.quality = 100;
    options.fullChroma = true;
    CJpegReader reader(scratch.Put("c.jpg", EncodeJpeg(rgb, w, h, JpegKind::Rgb, options)));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    Picture picture(w, h);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    long error = 0;
    for (int i = 0; i < w * h; ++i) {
        uint32_t pixel = picture.pixels[i];
        error += std::abs(static_cast<int>((pixel >> 16) & 0xFF) - rgb[3 * i]);
        error += std::abs(static_cast<int>((pixel >> 8) & 0xFF) - rgb[3 * i + 1]);
        error += std::abs(static_cast<int>(pixel & 0xFF) - rgb[3 * i + 2]);
    }
    // A mean over 64 * 48 * 3 = 9216 samples, so the summed error must stay below 27648. Single
    // rounding errors vanish in it, while swapped channels or shifted rows would not.
    EXPECT_LT(static_cast<double>(error) / (w * h * 3), 3.0);
}

TEST_F(JpegReaderTest, CmykIsRefusedAndTheReaderStillEndsCleanly) {
    const int w = 16, h = 16;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeSolid(w, h, JpegKind::Cmyk, {10, 20, 30, 40}), w, h, JpegKind::Cmyk);
    ASSERT_FALSE(bytes.empty());
    auto* reader = new CJpegReader(scratch.Put("k.jpg", bytes));
    EXPECT_EQ(reader->ReadHeader(false), resBadImage);
    // Unlike data that fails to parse, a CMYK header is read in full and refused for its colours,
    // so the decompressor is still live. Rows are then refused, and the destructor has a live
    // decompressor to release.
    EXPECT_TRUE(reader->decompressorLive);
    Picture picture(w, h);
    EXPECT_EQ(reader->ReadRows(picture.Row(0), picture.Stride()), resBadState);
    delete reader;
}

TEST_F(JpegReaderTest, DataThatIsNoJpegGivesTwo) {
    std::vector<uint8_t> valid = EncodeJpeg(MakeSolid(8, 8, JpegKind::Gray, {7}), 8, 8, JpegKind::Gray);
    // All that precedes the frame header, closed with an end marker, makes a legal stream that
    // holds tables but no picture. It has to be refused although nothing in it is damaged.
    std::vector<uint8_t> tablesOnly(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(FindMarker(valid, 0xC0)));
    tablesOnly.push_back(0xFF);
    tablesOnly.push_back(0xD9);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g', '\n'}},
        {"start marker only", {0xFF, 0xD8}},
        {"tables only", tablesOnly},
        {"cut in the header", std::vector<uint8_t>(valid.begin(), valid.begin() + 30)},
    };
    for (const Case& c : cases) {
        CJpegReader reader(scratch.Put("x.jpg", c.bytes));
        EXPECT_EQ(reader.ReadHeader(false), resBadImage) << c.what;
        EXPECT_FALSE(reader.decompressorLive) << c.what;
        EXPECT_EQ(reader.scanlineBuffer, nullptr) << c.what;
        // The failed header has already torn the decompressor down, so a second attempt is a call
        // out of turn and gives a different code from the first.
        EXPECT_EQ(reader.ReadHeader(false), resBadState) << c.what;
    }
}

TEST_F(JpegReaderTest, FileCutInTheImageDataStillDecodes) {
    const int w = 96, h = 64;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    size_t dataStart = FindMarker(bytes, 0xDA);
    ASSERT_NE(dataStart, std::string::npos);
    // Half of what follows the scan marker is dropped while the header stays whole. Running out of
    // image data is not fatal: the reader still counts all 64 rows as delivered and ends with
    // resOK, so success does not prove that the file was complete.
    bytes.resize(dataStart + (bytes.size() - dataStart) / 2);
    CJpegReader reader(scratch.Put("cut.jpg", bytes));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    Picture picture(w, h);
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    EXPECT_EQ(reader.rowsDone, h);
    EXPECT_EQ(reader.EndDecompression(), resOK);
}

TEST_F(JpegReaderTest, WholePictureInOneCallThenFifteen) {
    const int w = 20, h = 30;
    CJpegReader reader(scratch.Put("w.jpg", EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb)));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    // Left to itself, the reader sets a band as high as this small picture, so one call delivers
    // all 30 rows and the next one finds none left.
    EXPECT_EQ(reader.rowsPerBand, h);
    Picture picture(w, h);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    EXPECT_EQ(reader.rowsDone, h);
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resBadState);
}

TEST_F(JpegReaderTest, BandsAtAWideStrideGiveTheSameRows) {
    const int w = 40, h = 30;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    Picture whole(w, h, 0);
    {
        CJpegReader reader(scratch.Put("a.jpg", bytes));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        ASSERT_EQ(reader.ReadRows(whole.Row(0), whole.Stride()), resOK);
    }
    CJpegReader reader(scratch.Put("b.jpg", bytes));
    // Set before ReadHeader, which has to keep a band size already chosen instead of putting in
    // the full height.
    reader.rowsPerBand = 7;
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    // 160 bytes of pixels and 12 of padding, 172 in all, so a reader that took the row length for
    // the stride would put the second row in the wrong place.
    const int32_t stride = w * 4 + 12;
    std::vector<uint8_t> wide(static_cast<size_t>(stride) * h, 0);
    int calls = 0;
    while (reader.rowsDone < h) {
        // The reader writes each band from the pointer it is given, so the caller moves the
        // pointer on by the rows already done.
        ASSERT_EQ(reader.ReadRows(wide.data() + reader.rowsDone * stride, stride), resOK);
        ++calls;
    }
    EXPECT_EQ(calls, 5);  // 7 + 7 + 7 + 7 + 2
    for (int y = 0; y < h; ++y) {
        // The reader leaves the fourth byte of a pixel alone, so memcmp can match only because
        // both buffers started as zeros.
        ASSERT_EQ(std::memcmp(wide.data() + y * stride, whole.Row(y), w * 4), 0) << y;
        // Looking at the first padding byte is enough to catch a row that runs on past its 160
        // bytes.
        ASSERT_EQ(wide[y * stride + w * 4], 0) << "padding written in row " << y;
    }
}

TEST_F(JpegReaderTest, HeaderOnlyDeliversNothing) {
    const int w = 12, h = 10;
    CJpegReader reader(scratch.Put("h.jpg", EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb)));
    ASSERT_EQ(reader.ReadHeader(true), resOK);
    EXPECT_EQ(reader.width, w);
    EXPECT_EQ(reader.height, h);
    Picture picture(w, h, 0x11223344u);
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    // After a header-only read, rows are a successful no-op whatever the arguments. A reader
    // prepared for rows answers resBadState to the same null pointer.
    EXPECT_EQ(reader.ReadRows(nullptr, 0), resOK);
    EXPECT_EQ(picture.pixels, Picture(w, h, 0x11223344u).pixels);
    EXPECT_EQ(reader.rowsDone, 0);
}

TEST_F(JpegReaderTest, UnusableCallsGiveFifteen) {
    const int w = 12, h = 10;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    Picture picture(w, h);
    {
        CJpegReader missing(scratch.Spec("missing.jpg"));
        // Opening a missing file does not fail in the constructor; it shows in isReady, and later
        // calls are refused.
        EXPECT_FALSE(missing.isReady);
        EXPECT_EQ(missing.ReadHeader(false), resBadState);
        EXPECT_EQ(missing.ReadRows(picture.Row(0), picture.Stride()), resBadState);
    }
    CJpegReader reader(scratch.Put("u.jpg", bytes));
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resBadState);
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    EXPECT_EQ(reader.ReadHeader(false), resBadState);
    EXPECT_EQ(reader.ReadRows(nullptr, picture.Stride()), resBadState);
    // A row of 12 pixels takes 48 bytes, so a stride of 47 would make rows overlap.
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride() - 1), resBadState);
    EXPECT_EQ(reader.rowsDone, 0);
    // The refused calls used up no rows, so the same reader can still deliver the whole picture.
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
}

TEST_F(JpegReaderTest, DestroyingAfterOnlyTheHeaderIsQuiet) {
    const int w = 50, h = 40;
    auto* reader = new CJpegReader(scratch.Put("d.jpg", EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb)));
    ASSERT_EQ(reader->ReadHeader(false), resOK);
    delete reader;
    reader = new CJpegReader(scratch.Put("d.jpg", EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb)));
    // Three rows a call, which is why a buffer of three rows is enough for a picture 40 high.
    reader->rowsPerBand = 3;
    ASSERT_EQ(reader->ReadHeader(false), resOK);
    Picture picture(w, 3);
    ASSERT_EQ(reader->ReadRows(picture.Row(0), picture.Stride()), resOK);
    // 37 rows are still unread here. libjpeg treats jpeg_finish_decompress with rows outstanding
    // as a fatal error, so an early end has to give the decompression up instead of finishing it,
    // and that counts as success.
    EXPECT_EQ(reader->EndDecompression(), resOK);  // abandoned part way
    EXPECT_FALSE(reader->decompressorLive);
    delete reader;
}

// A read that fails in a way the source reports as fatal, from inside
// jpeg_read_scanlines.
int gInjectedError = JERR_FILE_READ;
// Stands in for the reader's read function, with the reader itself as context. It sets a libjpeg
// message code and raises the error through error_exit, which by libjpeg's contract does not
// return; the return statement is there for the signature, and resIOError is not what the caller
// gets to see.
ResultCode FailFatally(uint8_t*, uint32_t* count, void* context) {
    *count = 0;
    auto* reader = static_cast<CJpegReader*>(context);
    reader->errorManager.manager.msg_code = gInjectedError;
    reader->errorManager.manager.error_exit(reinterpret_cast<j_common_ptr>(&reader->decompressor));
    return resIOError;
}

TEST_F(JpegReaderTest, FatalErrorWhileDecodingRowsIsReturned) {
    const int w = 400, h = 300;  // well over one 4096-byte refill of data
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    struct Case {
        int error;
        ResultCode expected;
    } cases[] = {{JERR_FILE_READ, resBadImage}, {JERR_OUT_OF_MEMORY, resNoMemory}};
    // The message code decides the result: out of memory becomes resNoMemory, while the failed
    // read becomes resBadImage.
    for (const Case& c : cases) {
        gInjectedError = c.error;
        auto* reader = new CJpegReader(scratch.Put("f.jpg", bytes));
        ASSERT_EQ(reader->ReadHeader(false), resOK);
        // Swapped in once the header has been read by the real function. What was buffered then
        // does not hold all the image data, so the next refill comes from within ReadRows and
        // fails there.
        reader->readDescriptor.read = FailFatally;
        Picture picture(w, h);
        EXPECT_EQ(reader->ReadRows(picture.Row(0), picture.Stride()), c.expected);
        // The fatal error has already destroyed the decompressor, so the delete below must not
        // release it a second time.
        EXPECT_FALSE(reader->decompressorLive);
        EXPECT_EQ(reader->ReadRows(picture.Row(0), picture.Stride()), resBadState);
        delete reader;
    }
}

TEST_F(JpegReaderTest, FatalErrorWhileEndingStaysInside) {
    const int w = 64, h = 32;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    size_t end = FindMarker(bytes, 0xD9);
    // Makes sure that the marker found is the closing one. A match inside the picture would put
    // the bad table among the image data and make ReadRows fail instead of the ending.
    ASSERT_EQ(end, bytes.size() - 2);
    // The bad table sits after the last image data, so all rows decode before the parser meets it
    // on its way to the end marker.
    std::vector<uint8_t> damaged = InsertAt(bytes, end, kBadDht);
    {
        CJpegReader reader(scratch.Put("e.jpg", damaged));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        Picture picture(w, h);
        ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
        EXPECT_EQ(reader.EndDecompression(), resBadImage);
        EXPECT_FALSE(reader.decompressorLive);
    }
    {
        // The same through the destructor alone.
        CJpegReader reader(scratch.Put("e.jpg", damaged));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        Picture picture(w, h);
        // The fatal error comes up when the reader goes out of scope after this line. A destructor
        // has no result to return, so the test passes if the error neither gets out nor ends the
        // process.
        ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    }
    {
        // A second scan in a single-scan file: "end of image expected".
        std::vector<uint8_t> secondScan = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02,
                                           0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
        CJpegReader reader(scratch.Put("s.jpg", InsertAt(bytes, end, secondScan)));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        Picture picture(w, h);
        ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
        EXPECT_EQ(reader.EndDecompression(), resBadImage);
    }
}

TEST_F(JpegReaderTest, ProgressiveFileWithABrokenLaterScanIsRefused) {
    const int w = 64, h = 48;
    JpegOptions options;
    options.progressive = true;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb, options);
    {
        CJpegReader reader(scratch.Put("p.jpg", bytes));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        Picture picture(w, h);
        ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    }
    size_t thirdScan = FindMarker(bytes, 0xDA, 2);
    ASSERT_NE(thirdScan, std::string::npos);
    CJpegReader reader(scratch.Put("p.jpg", InsertAt(bytes, thirdScan, kBadDht)));
    // A progressive picture needs all its scans before the first row can be put out, so ReadHeader
    // already reads through the file and meets the bad table. In a sequential file the same table
    // shows up only at the end.
    EXPECT_EQ(reader.ReadHeader(false), resBadImage);
    EXPECT_FALSE(reader.decompressorLive);
}

TEST_F(JpegReaderTest, TooManyScansAreRefused) {
    const int w = 32, h = 32;
    JpegOptions options;
    options.progressive = true;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb, options);
    CJpegReader reader(scratch.Put("m.jpg", bytes));
    // Lowered so that the scans of an ordinary progressive file are already too many; nothing else
    // about the file is wrong. The refusal counts as a bad image and not as lack of memory.
    reader.scanGuard.maxScans = 3;
    EXPECT_EQ(reader.ReadHeader(false), resBadImage);
}

TEST_F(JpegReaderTest, WorkingStorageBeyondTheCeilingGivesNine) {
    JpegOptions options;
    options.progressive = true;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(64, 64), 64, 64, JpegKind::Rgb, options);
    {
        CJpegReader reader(scratch.Put("c.jpg", bytes));
        // With 4:2:0 sampling, 64 x 64 pixels make 64 luma and 2 x 16 chroma blocks. At 64
        // two-byte coefficients each, the 96 blocks need 12288 bytes, three times this limit.
        reader.workMemoryLimit = 4096;
        EXPECT_EQ(reader.ReadHeader(false), resNoMemory);
        EXPECT_FALSE(reader.decompressorLive);
    }
    // A header that claims 60000 x 60000 behind a few hundred bytes: the
    // coefficient buffer alone would take over 20 GB.
    size_t frame = FindMarker(bytes, 0xC2);
    ASSERT_NE(frame, std::string::npos);
    bytes[frame + 5] = 0xEA;  // height 60000
    bytes[frame + 6] = 0x60;
    bytes[frame + 7] = 0xEA;  // width 60000
    bytes[frame + 8] = 0x60;
    CJpegReader reader(scratch.Put("huge.jpg", bytes));
    EXPECT_EQ(reader.ReadHeader(false), resNoMemory);
}

TEST_F(JpegReaderTest, SourceSkipsLongSegmentsAcrossRefills) {
    // An application segment of 60000 bytes before the frame is skipped with
    // several refills of the 4096-byte buffer.
    const int w = 16, h = 16;
    std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    std::vector<uint8_t> segment = {0xFF, 0xE5, 0xEA, 0x60};
    // A segment's length field counts its own two bytes but not the two of the marker, so a length
    // of 60000 makes 60002 bytes in all. Filled short, the skip would swallow the start of the
    // tables behind it.
    segment.resize(2 + 60000, 0x5A);
    CJpegReader reader(scratch.Put("app.jpg", InsertAt(bytes, 2, segment)));
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    EXPECT_EQ(reader.width, w);
    Picture picture(w, h);
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
}

// A 16 x 16 progressive picture (grey or colour, Huffman or arithmetic
// coding): a few hundred bytes that can be made to claim anything.
std::vector<uint8_t> SmallProgressive(JpegKind kind, bool arithmetic) {
    JpegOptions options;
    options.progressive = true;
    options.arithmetic = arithmetic;
    std::vector<uint8_t> pixels = kind == JpegKind::Gray ? MakeSolid(16, 16, kind, {100}) : MakeColourfulRgb(16, 16);
    return EncodeJpeg(pixels, 16, 16, kind, options);
}

TEST_F(JpegReaderTest, FramesClaimingMoreThanTheFileCanHoldAreRefused) {
    const std::vector<uint8_t> gray = SmallProgressive(JpegKind::Gray, false);
    // Sequential files are held to the block limit too. A width of 65500 is 8188 blocks: 16 rows
    // of pixels make two rows of luma blocks, 16376, while 300 make 38, or 311144, which is too
    // many for so small a file.
    const std::vector<uint8_t> baseline = EncodeJpeg(MakeColourfulRgb(16, 16), 16, 16, JpegKind::Rgb);
    // Below 1000 bytes the file's own length earns fewer than 8000 blocks, so 2048 x 2048 with its
    // 65536 can pass only through the free allowance.
    ASSERT_LT(gray.size(), 1000u);
    // 4096 x 4096 grey is 262144 blocks: 8 a byte needs 32768 bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ResultCode expected;
    } cases[] = {
        {"2048 x 2048 grey, within the free allowance", WithFrameSize(gray, 2048, 2048), resOK},
        {"4096 x 4096 grey in a few hundred bytes", WithFrameSize(gray, 4096, 4096), resNoMemory},
        {"4096 x 4096 grey in 32 KB", PaddedTo(WithFrameSize(gray, 4096, 4096), 32768), resOK},
        {"4096 x 4096 grey in 32 KB less 8 bytes", PaddedTo(WithFrameSize(gray, 4096, 4096), 32760), resNoMemory},
        {"sequential colour claiming 8192 x 8192", WithFrameSize(baseline, 8192, 8192), resNoMemory},
        {"sequential colour claiming 65500 x 16", WithFrameSize(baseline, 65500, 16), resOK},
        {"sequential colour claiming 65500 x 300", WithFrameSize(baseline, 65500, 300), resNoMemory},
        // Within what 1 MB can hold, but more than any caller takes.
        {"23000 x 23000 grey in 1 MB", PaddedTo(WithFrameSize(gray, 23000, 23000), 1 << 20), resNoMemory},
        {"8192 x 8192 grey in 128 KB", PaddedTo(WithFrameSize(gray, 8192, 8192), 1 << 17), resOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJpegReader reader(scratch.Put("claim.jpg", c.bytes));
        EXPECT_EQ(reader.ReadHeader(false), c.expected);
        EXPECT_EQ(reader.fileBytes, c.bytes.size());
        // The limit is the fixed allowance or eight blocks a byte, whichever is larger. 32768
        // bytes give 262144, exactly what 4096 x 4096 grey needs; 8 bytes less give 262080 and the
        // frame is refused. Both values are expected for refused files as well, so they have to be
        // set before the frame is judged.
        EXPECT_EQ(reader.maxBlocks, std::max<uint64_t>(kJpegFreeBlocks, kJpegBlocksPerByte * c.bytes.size()));
        EXPECT_EQ(reader.decompressorLive, c.expected == resOK);
    }
}

TEST_F(JpegReaderTest, ScansThatWalkTheBlocksTooOftenAreStopped) {
    // 2896 x 2896 grey: 131044 blocks (within the free allowance) in rows of
    // 362, so an empty scan of the one component costs 131044 + 362 x 16.
    const std::vector<uint8_t> gray = WithFrameSize(SmallProgressive(JpegKind::Gray, false), 2896, 2896);
    const uint64_t perScan = 131044 + 362 * 16;
    const int scriptScans = testing_support::CountScans(gray);
    const std::vector<uint8_t> firstScan = ScanHeader(gray, 0);
    // The number of whole scans that fit the work allowance. Counting the file's own scans, the
    // first case comes to allowed - 1 and the second to allowed + 1, one on either side of the
    // limit.
    const int allowed = static_cast<int>(kJpegFreeWork / perScan);
    // Keeps the scan count near the limit well below the cap on the number of scans, so that it is
    // the work budget which refuses the second case.
    ASSERT_LT(allowed + 10, kJpegMaxScans);
    struct Case {
        int extraScans;
        ResultCode expected;
    } cases[] = {{allowed - scriptScans - 1, resOK}, {allowed - scriptScans + 1, resBadImage}, {900, resBadImage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraScans);
        CJpegReader reader(scratch.Put("scans.jpg", WithEmptyScans(gray, firstScan, c.extraScans)));
        EXPECT_EQ(reader.ReadHeader(false), c.expected);
        EXPECT_EQ(reader.scanGuard.overBudget, c.expected != resOK);
        // Counting stops at the scan that goes over, so even 900 extra scans exceed the budget by
        // no more than the cost of one.
        EXPECT_LE(reader.scanGuard.work, kJpegFreeWork + perScan);
        if (c.expected == resOK) {
            // The file's own scans cost the same as the added ones: with Huffman coding the price
            // depends on the blocks and rows walked, not on how many coefficients a scan carries.
            EXPECT_EQ(reader.scanGuard.work, perScan * static_cast<uint64_t>(scriptScans + c.extraScans));
        }
    }
}

// The context is the test's int counter, raised by one for each step the decoder reports.
void CountStep(void* context) { ++*static_cast<int*>(context); }

// Scans that would run over the budget are counted from their headers and
// refused before the decoder starts (it takes no step): a 16384 x 16384
// frame in 1 MB never gets its 800 MB coefficient buffer, even where that
// much storage is allowed.
TEST_F(JpegReaderTest, ScansOverTheBudgetAreRefusedBeforeTheDecoderStarts) {
    JpegOptions options;
    options.progressive = true;
    const std::vector<uint8_t> colour = EncodeJpeg(MakeColourfulRgb(16, 16), 16, 16, JpegKind::Rgb, options);
    // In 4:2:0 this frame has 2048 x 2048 luma blocks and half as many for chroma, 6291456
    // together. Padded to 1 MB, the file may claim 8388608, so the frame size passes and the scans
    // are left as the reason for refusal.
    const std::vector<uint8_t> huge = WithFrameSize(colour, 16384, 16384);
    const std::vector<uint8_t> dc = ScanHeader(colour, 0);  // every component, every block
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ResultCode expected;
    } cases[] = {
        {"16384 x 16384 in 1 MB, 20 more scans of every block", PaddedTo(WithEmptyScans(huge, dc, 20), 1 << 20),
         resBadImage},
        {"2048 x 2048, 2 more scans", WithEmptyScans(WithFrameSize(colour, 2048, 2048), dc, 2), resOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJpegReader reader(scratch.Put("budget.jpg", c.bytes));
        reader.workMemoryLimit = 1L << 30;   // storage allowed: the scans are what is refused
        int steps = 0;
        CDecodeControl control;
        control.step = CountStep;
        control.stepContext = &steps;
        // Has to be in place before ReadHeader, because for a progressive file the decoder does
        // its work on the scans in there.
        reader.SetControl(control);
        EXPECT_EQ(reader.ReadHeader(false), c.expected);
        EXPECT_EQ(reader.scanGuard.overBudget, c.expected != resOK);
        EXPECT_EQ(reader.decompressorLive, c.expected == resOK);
        if (c.expected == resOK) {
            // Shows that the step callback really is called when decoding starts; without this
            // case, the zero expected for the refused file would prove nothing.
            EXPECT_GT(steps, 0);
        } else {
            EXPECT_EQ(steps, 0);
        }
    }
}

TEST_F(JpegReaderTest, ArithmeticScansCountTheCoefficientsTheyCover) {
    // 1024 x 1024 grey: 16384 blocks in 128 rows. The last scan refines
    // coefficients 1 to 63: arithmetic-coded it weighs 4 + 63 / 2 a block.
    const int extra = 40;
    struct Case {
        bool arithmetic;
        ResultCode expected;
    } cases[] = {{false, resOK}, {true, resBadImage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arithmetic ? "arithmetic" : "Huffman");
        std::vector<uint8_t> bytes = WithFrameSize(SmallProgressive(JpegKind::Gray, c.arithmetic), 1024, 1024);
        const int scans = testing_support::CountScans(bytes);
        CJpegReader reader(scratch.Put("refine.jpg", WithEmptyScans(bytes, ScanHeader(bytes, scans - 1), extra)));
        EXPECT_EQ(reader.ReadHeader(false), c.expected);
        EXPECT_EQ(reader.scanGuard.overBudget, c.expected != resOK);
        if (c.expected == resOK) {
            Picture picture(1024, 1024);
            EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
        }
    }
    // The same work within the allowance decodes with either coding.
    std::vector<uint8_t> bytes = WithFrameSize(SmallProgressive(JpegKind::Gray, true), 1024, 1024);
    const int scans = testing_support::CountScans(bytes);
    // Ten scans at 35 a block come to 5734400, a quarter of the refused amount, which shows that
    // arithmetic coding as such is not turned away.
    CJpegReader reader(scratch.Put("refine.jpg", WithEmptyScans(bytes, ScanHeader(bytes, scans - 1), 10)));
    EXPECT_EQ(reader.ReadHeader(false), resOK);
}

TEST_F(JpegReaderTest, NothingReachesStandardErrorFromADamagedFile) {
    // The capture sees what C stdio writes.
    testing::internal::CaptureStderr();
    // Checks the capture itself first, since a capture that caught nothing would let all the cases
    // below pass.
    std::fprintf(stderr, "seen");
    std::fflush(stderr);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "seen");

    const int w = 64, h = 48;
    std::vector<uint8_t> sequential = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    std::vector<uint8_t> progressive = SmallProgressive(JpegKind::Rgb, false);
    std::vector<uint8_t> cut = sequential;
    cut.resize(cut.size() * 2 / 3);
    std::vector<uint8_t> corrupt = sequential;
    const size_t scan = FindMarker(corrupt, 0xDA);
    // Starts 20 bytes after the scan marker, beyond the scan header, and stops short of the end
    // marker. Only image data is spoiled, so the header is still accepted and the decoder has to
    // cope with the damage while reading rows.
    for (size_t i = scan + 20; i < corrupt.size() - 2; i += 7) corrupt[i] = static_cast<uint8_t>(i * 37);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the image data", cut},
        {"corrupt entropy data", corrupt},
        {"a bad table in front of the end", InsertAt(sequential, sequential.size() - 2, kBadDht)},
        {"not a JPEG", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}},
        {"empty", {}},
        {"progressive with a bogus scan", WithEmptyScans(progressive, ScanHeader(progressive, 3), 5)},
        {"too much work", WithEmptyScans(WithFrameSize(progressive, 1024, 1024), ScanHeader(progressive, 0), 900)},
        {"too big a claim", WithFrameSize(progressive, 16000, 16000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the capture starts, so that what is captured comes from the reader.
        const CFileSp spec = scratch.Put("damaged.jpg", c.bytes);
        testing::internal::CaptureStderr();
        {
            // The inner block destroys the reader while the capture is still running, because
            // ending a damaged file can raise messages too. Whether the header or the rows succeed
            // does not matter here, only that nothing is printed.
            CJpegReader reader(spec);
            if (reader.ReadHeader(false) == resOK) {
                Picture picture(reader.width, reader.height);
                (void)reader.ReadRows(picture.Row(0), picture.Stride());
            }
        }
        std::fflush(stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

}  // namespace

namespace {

// Rows after a skip and columns of a crop are exactly those of the whole
// picture, for every sampling the decoder upsamples differently, and for
// progressive files cut short, whose missing coefficients the decoder
// smooths from neighbouring blocks.
TEST_F(JpegReaderTest, SkippedRowsAndCroppedColumnsMatchTheWholePicture) {
    struct Sampling {
        const char* name;
        JpegKind kind;
        JpegOptions options;
        int keepPercent = 100;  // of the file's bytes
    };
    // Options left as they are give 4:2:0; the others set the luma factors or ask for full chroma.
    // The p sets are progressive and serve the files that are cut short.
    JpegOptions s420, s422, s444, s411p, s440a, p420, p444, p422;
    p420.progressive = true;
    p444.progressive = true;
    p444.fullChroma = true;
    p422.progressive = true;
    p422.lumaH = 2;
    p422.lumaV = 1;
    s422.lumaH = 2;
    s422.lumaV = 1;
    s444.fullChroma = true;
    s411p.lumaH = 4;
    s411p.lumaV = 1;
    s411p.progressive = true;
    s440a.lumaH = 1;
    s440a.lumaV = 2;
    s440a.arithmetic = true;
    const Sampling samplings[] = {{"4:2:0", JpegKind::Rgb, s420},  {"4:2:2", JpegKind::Rgb, s422},
                                  {"4:4:4", JpegKind::Rgb, s444},  {"4:1:1 progressive", JpegKind::Rgb, s411p},
                                  {"4:4:0 arithmetic", JpegKind::Rgb, s440a}, {"grey", JpegKind::Gray, s420},
                                  {"4:2:0 progressive, cut", JpegKind::Rgb, p420, 30},
                                  {"4:2:0 progressive, cut later", JpegKind::Rgb, p420, 60},
                                  {"4:4:4 progressive, cut", JpegKind::Rgb, p444, 45},
                                  {"4:2:2 progressive, cut", JpegKind::Rgb, p422, 70},
                                  {"4:1:1 progressive, cut", JpegKind::Rgb, s411p, 50},
                                  {"grey progressive, cut", JpegKind::Gray, p420, 40}};
    struct Window {
        int32_t skip, left, columns;
    };
    // Chosen around the 16-pixel groups of 4:2:0: skips of 16 and 17 rows, crops starting at
    // columns 15 and 16, single columns at both edges, and a skip of 199 that leaves two rows. At
    // 200 x 201 the last group is incomplete in both directions.
    const Window windows[] = {{0, 0, 1},   {1, 37, 50},  {16, 100, 33}, {17, 0, 200},  {63, 199, 1},
                              {100, 5, 190}, {150, 64, 64}, {199, 150, 50}, {40, 16, 1}, {40, 15, 2}};
    const int w = 200, h = 201;
    for (const Sampling& sampling : samplings) {
        std::vector<uint8_t> rgb = MakeColourfulRgb(w, h, 5);
        std::vector<uint8_t> pixels = rgb;
        if (sampling.kind == JpegKind::Gray) {
            pixels.resize(static_cast<size_t>(w) * h);
            // The grey picture is the red channel of the colour one, which keeps its detail
            // without a conversion.
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgb[i * 3];
        }
        std::vector<uint8_t> bytes = EncodeJpeg(pixels, w, h, sampling.kind, sampling.options);
        ASSERT_FALSE(bytes.empty());
        bytes.resize(bytes.size() * static_cast<size_t>(sampling.keepPercent) / 100);
        // The reference is a full read of the same bytes, cut files included, and not the source
        // pixels. Loss from coding or cutting is then equal on both sides, and any difference
        // comes from the skip or the crop.
        Picture whole(w, h, 0);
        {
            CJpegReader reader(scratch.Put("whole.jpg", bytes));
            ASSERT_EQ(reader.ReadHeader(false), resOK);
            ASSERT_EQ(reader.ReadRows(whole.Row(0), whole.Stride()), resOK);
        }
        for (const Window& window : windows) {
            SCOPED_TRACE(::testing::Message() << sampling.name << ": skip " << window.skip << ", columns "
                                              << window.left << " + " << window.columns);
            CJpegReader reader(scratch.Put("part.jpg", bytes));
            ASSERT_EQ(reader.ReadHeader(false), resOK);
            int32_t left = window.left;
            int32_t columns = window.columns;
            // Both arguments are passed in and out: the decoder cuts at group borders, so the
            // reader may widen the window and reports what it will deliver. The rows then begin at
            // the new left, and picture column x is found at x - left.
            ASSERT_EQ(reader.CropColumns(left, columns), resOK);
            ASSERT_LE(left, window.left);
            ASSERT_GE(left + columns, window.left + window.columns);
            EXPECT_EQ(reader.firstColumn, left);
            EXPECT_EQ(reader.rowColumns, columns);
            // The crop goes before this because CropColumns is refused once a row has been
            // delivered. Skipped rows count in rowsDone as if they had been read.
            ASSERT_EQ(reader.SkipRows(window.skip), resOK);
            ASSERT_EQ(reader.rowsDone, window.skip);
            // One row a call, so the buffer needs to hold no more than a single cropped row.
            reader.rowsPerBand = 1;
            std::vector<uint32_t> row(static_cast<size_t>(columns), 0xAB000000u);
            // Twenty rows cross at least one border between 16-row groups where the picture is
            // long enough; the min stops at its last row for the windows near the bottom.
            for (int32_t y = window.skip; y < std::min(h, window.skip + 20); ++y) {
                ASSERT_EQ(reader.ReadRows(reinterpret_cast<uint8_t*>(row.data()), columns * 4), resOK);
                for (int32_t x = window.left; x < window.left + window.columns; ++x) {
                    // The top byte is masked out because the two buffers were filled differently,
                    // 0 for the whole picture and 0xAB for the row.
                    ASSERT_EQ(row[x - left] & 0xFFFFFFu, whole.At(x, y) & 0xFFFFFFu) << x << "," << y;
                    ASSERT_EQ(row[x - left] >> 24, 0xABu);  // the fourth byte is left alone
                }
            }
        }
    }
}

TEST_F(JpegReaderTest, CropsAndSkipsOutOfTurnGiveFifteen) {
    const int w = 64, h = 40;
    const std::vector<uint8_t> bytes = EncodeJpeg(MakeColourfulRgb(w, h), w, h, JpegKind::Rgb);
    Picture picture(w, h);
    int32_t left = 10, columns = 5;
    {
        CJpegReader reader(scratch.Put("a.jpg", bytes));
        EXPECT_EQ(reader.CropColumns(left, columns), resBadState);  // before the header
        EXPECT_EQ(reader.SkipRows(3), resBadState);
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        // In turn: a start left of the picture, 60 + 5 = 65 columns where there are 64, an empty
        // window, and one wider than the picture. Each is refused outright instead of being
        // trimmed to fit.
        for (auto [l, c] : {std::pair<int32_t, int32_t>{-1, 5}, {60, 5}, {0, 0}, {0, 65}}) {
            left = l;
            columns = c;
            EXPECT_EQ(reader.CropColumns(left, columns), resBadState) << l << " + " << c;
        }
        reader.rowsPerBand = 1;
        ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
        // Set again to a window that would be valid before the first row, so that the refusal is
        // due to the timing and not to the values left over from the loop.
        left = 10;
        columns = 5;
        EXPECT_EQ(reader.CropColumns(left, columns), resBadState);  // a row is out
        EXPECT_EQ(reader.SkipRows(0), resOK);
        // One row has been read, so 39 are skipped and rowsDone ends at 40. While rows remain,
        // even a skip of none succeeds; once they are used up, any skip is out of turn, just as a
        // read would be.
        EXPECT_EQ(reader.SkipRows(1000), resOK);  // cut to the rows left
        EXPECT_EQ(reader.rowsDone, h);
        EXPECT_EQ(reader.SkipRows(1), resBadState);
    }
    {
        // A crop that the widening makes whole leaves the rows whole.
        CJpegReader reader(scratch.Put("b.jpg", bytes));
        ASSERT_EQ(reader.ReadHeader(false), resOK);
        left = 10;  // 4:2:0: groups of 16 columns, so 0 .. 66 is all of it
        columns = 40;
        ASSERT_EQ(reader.CropColumns(left, columns), resOK);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(columns, w);
    }
    CJpegReader headerOnly(scratch.Put("c.jpg", bytes));
    ASSERT_EQ(headerOnly.ReadHeader(true), resOK);
    left = 10;
    columns = 5;
    // A header-only reader has no rows to crop or skip and says so with resBadState, although
    // ReadRows on such a reader answers resOK.
    EXPECT_EQ(headerOnly.CropColumns(left, columns), resBadState);
    EXPECT_EQ(headerOnly.SkipRows(2), resBadState);
}

}  // namespace
