/*
 * Tests JPEG output from single rows up to whole fitted pictures, and the reader that takes such
 * files back. Most tests drive CJpegWriter in its fixed order, StartWriting, one WriteRow per row,
 * FinishWriting, and then examine the file's header or decode it again. The DestinationTest group
 * replaces the writer's write function with one that logs calls and can report short writes, to
 * see how a failure travels from the destination through libjpeg back to the caller. The closing
 * tests cover which sources are accepted and the writing of part of a picture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export/fitted_jpeg_writer.h"
#include "export/jpeg_writer.h"
#include "export/stream_destination.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"
#include "readers/jpeg_reader.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_inspect.h"
#include "support/program_folder.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::InspectJpegFile;
using testing_support::JpegFacts;

CFileSp SpecOf(const std::string& path) {
    CFileSp spec;
    spec.Set(path.c_str());
    return spec;
}

CImVector* Row(const CImage& image, int32_t r) {
    // rowBytes is a distance in bytes, so it is applied before the cast to pixels; widening r
    // first keeps the product from overflowing 32 bits.
    return reinterpret_cast<CImVector*>(image.data + static_cast<size_t>(r) * image.rowBytes);
}

CImVector PixelAt(const CImage& image, int32_t x, int32_t y) {
    return Row(image, y)[x];
}

bool Exists(const std::string& path) {
    struct stat info;
    // Any failure of stat counts as absent, not just a missing file.
    return stat(path.c_str(), &info) == 0;
}

// An image whose pixel (x, y) is a smooth blend with some structure, as a
// photograph would be: gradients, a ring and a soft diagonal band.
std::unique_ptr<CImage> MakePicture(int32_t width, int32_t height) {
    auto image = std::make_unique<CImage>(CImCreation(width, height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // The ring stays between 0 and 1, and u and v stay below 1. The three products below
            // therefore lie between 0 and 255, and the casts to a byte never go out of range.
            const double ring = 0.5 + 0.5 * std::sin(std::hypot(u - 0.5, v - 0.5) * 40.0);
            const auto red = static_cast<uint8_t>(255 * u);
            const auto green = static_cast<uint8_t>(255 * (0.3 + 0.7 * ring) * v);
            const auto blue = static_cast<uint8_t>(255 * (1.0 - 0.5 * (u + v) * ring));
            Row(*image, y)[x] = MakeImVector(0, red, green, blue);
        }
    }
    return image;
}

// Decodes with the program's own reader.
std::unique_ptr<CImage> Decode(const std::string& path) {
    CImage* decoded = nullptr;
    ResultCode result = ReadSourceImage(&decoded, SpecOf(path));
    // Takes ownership before the result is looked at, so a picture left behind by a failed read is
    // freed too.
    std::unique_ptr<CImage> owned(decoded);
    if (result != resOK) {
        return nullptr;
    }
    return owned;
}

// Signal-to-noise ratio in decibels over the three colour bytes; the fourth byte is ignored.
// Different sizes give 0, which fails any lower bound a test sets, and equal pictures give 99 in
// place of a division by zero. A mean squared error of 65.025, for example, gives 10 * log10(65025
// / 65.025) = 30.
double Psnr(const CImage& a, const CImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return 0.0;
    }
    double sum = 0.0;
    const size_t count = static_cast<size_t>(a.width) * a.height;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            for (int shift : {0, 8, 16}) {
                const double d = static_cast<double>((PixelAt(a, x, y) >> shift) & 0xFF) -
                                 static_cast<double>((PixelAt(b, x, y) >> shift) & 0xFF);
                sum += d * d;
            }
        }
    }
    const double mse = sum / (static_cast<double>(count) * 3.0);
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class JpegWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    std::string Path(const std::string& name) const { return folder.PathOf(name); }
    FakeProgramFolder folder;
};

// The low byte of the type picks the quality and the byte above it the grey channel: 0x204 splits
// into 4, quality 1.0, and channel 0x200. Low bytes without a quality of their own, such as 0xFF,
// fall back to 0.75, and 0x10000 shows that higher bits are ignored.
TEST_F(JpegWriterTest, ConstructionTypeSetsQualityAndGreyChannel) {
    struct Case {
        int32_t type;
        float quality;
        int32_t channel;
    };
    const Case cases[] = {
        {0, 0.75f, 0},         {1, 0.25f, 0},          {2, 0.5f, 0},
        {3, 0.75f, 0},         {4, 1.0f, 0},           {5, 0.75f, 0},
        {0xFF, 0.75f, 0},      {0x101, 0.25f, 0x100},  {0x204, 1.0f, 0x200},
        {0x300, 0.75f, 0x300}, {0x10000, 0.75f, 0},
    };
    for (const Case& c : cases) {
        CJpegWriter writer(SpecOf(Path("unused.jpg")), c.type);
        EXPECT_TRUE(writer.ready) << c.type;
        EXPECT_FLOAT_EQ(writer.GetQuality(), c.quality) << c.type;
        EXPECT_EQ(writer.channelSelect, c.channel) << c.type;
        EXPECT_FLOAT_EQ(writer.xDensity, 72.0f);
        EXPECT_FLOAT_EQ(writer.yDensity, 72.0f);
        EXPECT_STREQ(writer.creatorCode, "8BIM");
    }
    EXPECT_FALSE(Exists(Path("unused.jpg")));  // construction creates nothing
}

// 0.759 gives 75, so the fraction is dropped. Yet 0.29 has to give 29: the nearest float lies just
// below 0.29, so multiplying in double and truncating would give 28, whereas the float product
// rounds to 29. Results are held between 1 and 100, and a NaN becomes 75.
TEST_F(JpegWriterTest, QualityPercentTruncatesAndClamps) {
    struct Case {
        float quality;
        int percent;
    };
    const Case cases[] = {{0.75f, 75}, {0.25f, 25}, {1.0f, 100}, {0.95f, 95}, {0.29f, 29},
                          {0.759f, 75}, {0.0f, 1},  {-3.0f, 1},  {7.0f, 100}, {NAN, 75}};
    for (const Case& c : cases) {
        EXPECT_EQ(JpegQualityPercent(c.quality), c.percent) << c.quality;
    }
}

TEST_F(JpegWriterTest, ExportPictureIsBaselineJfif72DpiAt420AndQuality75) {
    std::unique_ptr<CImage> source = MakePicture(640, 480);
    ASSERT_EQ(WriteFittedJpeg(SpecOf(Path("image0.jpg")), 300, 200, *source, false), resOK);
    const JpegFacts facts = InspectJpegFile(Path("image0.jpg"));
    ASSERT_TRUE(facts.readable);
    // The side ratios are 300/640 = 0.469 and 200/480 = 0.417. The smaller one applies, and 640 *
    // 0.417 = 266.7 is rounded to 267.
    EXPECT_EQ(facts.width, 267);
    EXPECT_EQ(facts.height, 200);
    // 0xC0 is the frame marker of a baseline JPEG.
    EXPECT_EQ(facts.frameMarker, 0xC0);
    EXPECT_FALSE(facts.progressive);
    EXPECT_TRUE(facts.jfif);
    // Unit 1 in a JFIF header means dots per inch; without it the two 72s would not be a
    // resolution.
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 72);
    EXPECT_EQ(facts.yDensity, 72);
    ASSERT_EQ(facts.components, 3);
    // Brightness sampled 2x2 against 1x1 for both colour components is 4:2:0, one colour sample
    // for four pixels.
    EXPECT_EQ(facts.sampling[0], std::make_pair(2, 2));
    EXPECT_EQ(facts.sampling[1], std::make_pair(1, 1));
    EXPECT_EQ(facts.sampling[2], std::make_pair(1, 1));
    // A JPEG file does not record its quality number, so the quantization table is what shows that
    // 75 was used.
    EXPECT_EQ(facts.lumaTable, testing_support::ExpectedLumaTable(75));
}

TEST_F(JpegWriterTest, FittedSizesKeepTheShapeInTheBox) {
    struct Case {
        int32_t width, height, fittedWidth, fittedHeight;
    };
    // 1000x200 is limited by its width, 300/1000 = 0.3, and becomes 300x60. 1x3000 would be 0.07
    // wide and is raised to 2. 30x20 is enlarged tenfold, so this route does grow small pictures.
    const Case cases[] = {{640, 480, 267, 200}, {480, 640, 150, 200}, {1000, 200, 300, 60},
                          {3, 1, 300, 100},     {1, 3000, 2, 200},    {300, 200, 300, 200},
                          {30, 20, 300, 200}};
    // Numbers the output names, since the writer refuses a file that already exists.
    int n = 0;
    for (const Case& c : cases) {
        std::unique_ptr<CImage> source = MakePicture(c.width, c.height);
        const std::string path = Path("fit" + std::to_string(n++) + ".jpg");
        ASSERT_EQ(WriteFittedJpeg(SpecOf(path), 300, 200, *source, false), resOK) << c.width;
        const JpegFacts facts = InspectJpegFile(path);
        EXPECT_EQ(facts.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(facts.height, c.fittedHeight) << c.width << "x" << c.height;
    }
    std::unique_ptr<CImage> kept = MakePicture(17, 5);
    // With true as the last argument the box is not applied, and even a small picture keeps its
    // own size.
    ASSERT_EQ(WriteFittedJpeg(SpecOf(Path("kept.jpg")), 300, 200, *kept, true), resOK);
    EXPECT_EQ(InspectJpegFile(Path("kept.jpg")).width, 17);
    EXPECT_EQ(InspectJpegFile(Path("kept.jpg")).height, 5);
}

TEST_F(JpegWriterTest, ExportPictureIsCloseToTheBoxReducedSource) {
    std::unique_ptr<CImage> source = MakePicture(1200, 800);
    ASSERT_EQ(WriteFittedJpeg(SpecOf(Path("close.jpg")), 300, 200, *source, false), resOK);
    // The reference is the same reduction without compression, so what is measured is mainly the
    // loss through JPEG. The size must match the file's, or Psnr returns 0.
    CImage reduced{CImCreation(300, 200)};
    ASSERT_TRUE(reduced.Resample(*source, 1));
    std::unique_ptr<CImage> decoded = Decode(Path("close.jpg"));
    ASSERT_NE(decoded, nullptr);
    const double psnr = Psnr(*decoded, reduced);
    EXPECT_GT(psnr, 30.0);
    RecordProperty("psnr", std::to_string(psnr));
}

TEST_F(JpegWriterTest, ColourRowsGoToTheCompressorAsRedGreenBlue) {
    CJpegWriter writer(SpecOf(Path("rgb.jpg")), kJpegWriterColour);
    ASSERT_EQ(writer.StartWriting(2, 1, 72.0f, 72.0f), resOK);
    const uint8_t bytes[8] = {10, 20, 30, 40, 1, 2, 3, 4};
    CImVector row[2];
    // Copying raw bytes fixes their order in memory, which is what the writer reads: blue, green,
    // red and a fourth byte.
    std::memcpy(row, bytes, sizeof bytes);
    ASSERT_EQ(writer.WriteRow(row), resOK);
    ASSERT_NE(writer.rowBuffer, nullptr);
    // Two pixels of three bytes; the fourth byte of each pixel is dropped.
    EXPECT_EQ(writer.rowBufferBytes, 6);
    const uint8_t expected[6] = {30, 20, 10, 3, 2, 1};
    EXPECT_EQ(std::memcmp(writer.rowBuffer->data, expected, 6), 0);
    EXPECT_EQ(writer.FinishWriting(), resOK);
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(JpegWriterTest, GreyTakesTheSelectedByteOfEachPixel) {
    struct Case {
        int32_t type;
        int expected;
    };
    // Pixel bytes in memory: blue 10, green 20, red 30, fourth 40.
    const Case cases[] = {{kJpegWriterGreyFromRed, 30}, {kJpegWriterGreyFromGreen, 20},
                          {kJpegWriterGreyFromBlue, 10}, {0x1000, 40}};
    for (const Case& c : cases) {
        const std::string path = Path("grey" + std::to_string(c.type) + ".jpg");
        CImage image{CImCreation(16, 16)};
        ASSERT_TRUE(image.Fill(MakeImVector(40, 30, 20, 10)));
        {
            // The inner block ends the writer's life before the file is inspected.
            CJpegWriter writer(SpecOf(path), c.type);
            writer.SetQuality(1.0f);
            ASSERT_EQ(writer.StartWriting(16, 16, 72.0f, 72.0f), resOK);
            for (int32_t r = 0; r < 16; ++r) {
                ASSERT_EQ(writer.WriteRow(Row(image, r)), resOK);
            }
            // The row buffer still holds the last converted row, so the choice of byte is checked
            // before compression can alter it.
            EXPECT_EQ(writer.rowBuffer->data[0], c.expected);
            EXPECT_EQ(writer.FinishWriting(), resOK);
        }
        EXPECT_EQ(InspectJpegFile(path).components, 1);
        std::unique_ptr<CImage> decoded = Decode(path);
        ASSERT_NE(decoded, nullptr);
        const int grey = static_cast<int>(PixelAt(*decoded, 8, 8) & 0xFF);
        // One step of tolerance for rounding in the transform; a flat picture at quality 1.0 loses
        // hardly anything else.
        EXPECT_NEAR(grey, c.expected, 1) << c.type;
    }
}

TEST_F(JpegWriterTest, UnknownGreyChannelAndBadSizesCreateNothing) {
    struct Case {
        int32_t type, width, height;
    };
    // Two unknown grey channels with good sizes, then good types with sizes of zero, below zero
    // and above libjpeg's limit of 65500.
    const Case cases[] = {{0x400, 8, 8}, {0xF00, 8, 8}, {0, 0, 8}, {0, 8, 0},
                          {0, -5, 8},    {0, 65501, 8}, {0, 8, 70000}};
    for (const Case& c : cases) {
        CJpegWriter writer(SpecOf(Path("bad.jpg")), c.type);
        EXPECT_EQ(writer.StartWriting(c.width, c.height, 72.0f, 72.0f), resBadParameter)
            << c.type << " " << c.width << "x" << c.height;
        // The arguments have to be checked before the file is opened. A leftover empty file would
        // also make a later start under this name fail with resFileExists.
        EXPECT_FALSE(Exists(Path("bad.jpg")));
    }
}

TEST_F(JpegWriterTest, RowsOutsideAGoodStartAreRefused) {
    CJpegWriter writer(SpecOf(Path("rows.jpg")), kJpegWriterColour);
    CImVector row[4] = {};
    EXPECT_EQ(writer.WriteRow(row), resBadState);  // before the start
    ASSERT_EQ(writer.StartWriting(4, 2, 72.0f, 72.0f), resOK);
    // The refused second start must not disturb the image in progress; its rows are still accepted
    // below.
    EXPECT_EQ(writer.StartWriting(4, 2, 72.0f, 72.0f), resBadState);  // running
    // A refused null row does not count as written: both rows of the image still fit afterwards.
    EXPECT_EQ(writer.WriteRow(nullptr), resBadState);
    EXPECT_EQ(writer.WriteRow(row), resOK);
    EXPECT_EQ(writer.WriteRow(row), resOK);
    EXPECT_EQ(writer.WriteRow(row), resBadState);  // past the last row
    EXPECT_EQ(writer.FinishWriting(), resOK);
    EXPECT_EQ(writer.WriteRow(row), resBadState);  // after the end
    EXPECT_TRUE(InspectJpegFile(Path("rows.jpg")).readable);

    CJpegWriter unready(SpecOf(Path("unready.jpg")), kJpegWriterColour);
    // Set by hand to stand for a writer that was not constructed properly; it must refuse before
    // it creates a file.
    unready.ready = false;
    EXPECT_EQ(unready.StartWriting(4, 2, 72.0f, 72.0f), resBadState);
    EXPECT_FALSE(Exists(Path("unready.jpg")));
}

// Three rows were announced and one delivered. Finishing reports the error but still releases the
// compressor and closes the file, so the caller has nothing more to clean up.
TEST_F(JpegWriterTest, MissingRowsMakeFinishingFail) {
    CJpegWriter writer(SpecOf(Path("short.jpg")), kJpegWriterColour);
    ASSERT_EQ(writer.StartWriting(4, 3, 72.0f, 72.0f), resOK);
    CImVector row[4] = {};
    ASSERT_EQ(writer.WriteRow(row), resOK);
    EXPECT_EQ(writer.FinishWriting(), resBadState);
    EXPECT_FALSE(writer.compressorCreated);
    EXPECT_FALSE(writer.IsOpen());
}

// The size is valid, so the refusal comes from the file alone. A caller that wants to replace a
// file has to remove it first.
TEST_F(JpegWriterTest, AnExistingFileIsLeftAloneAndGives17) {
    const std::string path = Path("image0.jpg");
    ASSERT_TRUE(testing_support::WriteWholeFile(path, "old", 3));
    CJpegWriter writer(SpecOf(path), kJpegWriterColour);
    EXPECT_EQ(writer.StartWriting(8, 8, 72.0f, 72.0f), resFileExists);
    EXPECT_FALSE(writer.IsOpen());
    std::string content;
    ASSERT_TRUE(testing_support::ReadWholeFile(path, content));
    EXPECT_EQ(content, "old");
}

// JFIF keeps densities as whole numbers. 299.5 goes up to 300 and 71.4 down to 71, so the values
// are rounded, not truncated.
TEST_F(JpegWriterTest, DensityIsRoundedToWholeDotsPerInch) {
    CImage image{CImCreation(8, 8)};
    ASSERT_TRUE(image.Fill(0));
    CJpegWriter writer(SpecOf(Path("dpi.jpg")), kJpegWriterColour);
    ASSERT_EQ(writer.StartWriting(8, 8, 299.5f, 71.4f), resOK);
    for (int32_t r = 0; r < 8; ++r) {
        ASSERT_EQ(writer.WriteRow(Row(image, r)), resOK);
    }
    ASSERT_EQ(writer.FinishWriting(), resOK);
    const JpegFacts facts = InspectJpegFile(Path("dpi.jpg"));
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 71);
}

// ---- The destination manager ------------------------------------------------

struct WriteLog {
    // One entry per call, holding the byte count asked for, not the count reported back.
    std::vector<uint32_t> counts;
    std::vector<bool> flushes;
    // Calls from this one on (0-based) report one byte fewer than asked.
    int shortFrom = -1;
    // Only the flushing call comes up short.
    bool shortOnFlush = false;
};

// The write function's context argument is already needed by the real file write, so the log is
// reached through this global. It must be set before a writer using LoggedWrite starts.
WriteLog* gWriteLog = nullptr;

// Passes the call on to the real write and only then lowers the reported count. The bytes do reach
// the file, and the result code stays as it was, so the short count alone has to tell the
// destination that something failed.
ResultCode LoggedWrite(const uint8_t* buffer, uint32_t* count, bool flush, void* context) {
    // Taken before the entry is added, so the first call is number 0, as shortFrom counts.
    const int call = static_cast<int>(gWriteLog->counts.size());
    gWriteLog->counts.push_back(*count);
    gWriteLog->flushes.push_back(flush);
    ResultCode result = CJpegWriter::WriteThroughFile(buffer, count, flush, context);
    const bool cut = (gWriteLog->shortFrom >= 0 && call >= gWriteLog->shortFrom) ||
                     (gWriteLog->shortOnFlush && flush);
    // The count is unsigned; lowering a zero would wrap to a huge number.
    if (cut && *count > 0) {
        *count -= 1;
    }
    return result;
}

class DestinationTest : public JpegWriterTest {
protected:
    void SetUp() override {
        // gtest calls only the overriding SetUp, so the folder check of the base class has to be
        // invoked here.
        JpegWriterTest::SetUp();
        gWriteLog = &log;
        picture = MakePicture(400, 300);
    }
    // The log is a member of the fixture and dies with it, so the global must not keep pointing at
    // it.
    void TearDown() override { gWriteLog = nullptr; }

    // Writes the picture through a writer whose descriptor logs each call;
    // the results of each step come back.
    struct Outcome {
        // -999 stays in place for a step that was not reached, for example finish after a failed
        // start.
        ResultCode start = -999;
        ResultCode firstFailingRow = resOK;
        int rowsWritten = 0;
        ResultCode finish = -999;
        bool openAfterwards = true;
        bool compressorAfterwards = true;
    };
    Outcome WritePicture(const std::string& name) {
        Outcome outcome;
        CJpegWriter writer(SpecOf(Path(name)), kJpegWriterQuality100);
        // Replaced before the start, so that the very first buffer already passes through the log.
        writer.writeDescriptor.write = LoggedWrite;
        outcome.start = writer.StartWriting(picture->width, picture->height, 72.0f, 72.0f);
        if (outcome.start != resOK) {
            return outcome;
        }
        for (int32_t r = 0; r < picture->height; ++r) {
            ResultCode result = writer.WriteRow(Row(*picture, r));
            if (result != resOK) {
                outcome.firstFailingRow = result;
                break;
            }
            ++outcome.rowsWritten;
        }
        // After a failed row the state is taken before FinishWriting, to show that the failing row
        // itself closed the file and released the compressor. When all rows succeed, it is taken
        // after FinishWriting instead.
        if (outcome.firstFailingRow != resOK) {
            outcome.openAfterwards = writer.IsOpen();
            outcome.compressorAfterwards = writer.compressorCreated;
        }
        // Called after a failed row too, since the tests also check what finishing says then.
        outcome.finish = writer.FinishWriting();
        if (outcome.firstFailingRow == resOK) {
            outcome.openAfterwards = writer.IsOpen();
            outcome.compressorAfterwards = writer.compressorCreated;
        }
        return outcome;
    }

    WriteLog log;
    std::unique_ptr<CImage> picture;
};

TEST_F(DestinationTest, FullBuffersAreWrittenWholeAndOnlyTheLastFlushes) {
    const Outcome outcome = WritePicture("whole.jpg");
    ASSERT_EQ(outcome.start, resOK);
    ASSERT_EQ(outcome.finish, resOK);
    ASSERT_GE(log.counts.size(), 3u);  // a 400 x 300 picture at 100 takes many buffers
    // Buffers before the last must go out completely full and without a flush; a partial one here
    // would mean the stream was cut in the wrong place.
    for (size_t i = 0; i + 1 < log.counts.size(); ++i) {
        EXPECT_EQ(log.counts[i], kStreamDestinationBufferSize) << i;
        EXPECT_FALSE(log.flushes[i]) << i;
    }
    EXPECT_TRUE(log.flushes.back());
    EXPECT_LT(log.counts.back(), kStreamDestinationBufferSize + 1);
    uint64_t total = 0;
    for (uint32_t count : log.counts) total += count;
    // The sum of the logged counts equals the file's size, so no byte was lost or written twice.
    EXPECT_EQ(total, testing_support::ReadBytes(Path("whole.jpg")).size());
    EXPECT_TRUE(InspectJpegFile(Path("whole.jpg")).readable);
}

TEST_F(DestinationTest, AShortWriteWhileCompressingEndsTheImageCleanly) {
    // Call 0 succeeds and call 1 reports one byte too few, which puts the failure in the middle of
    // the rows.
    log.shortFrom = 1;
    const Outcome outcome = WritePicture("short.jpg");
    ASSERT_EQ(outcome.start, resOK);
    EXPECT_EQ(outcome.firstFailingRow, resBadState);
    EXPECT_GT(outcome.rowsWritten, 0);
    EXPECT_LT(outcome.rowsWritten, picture->height);
    EXPECT_FALSE(outcome.openAfterwards);
    EXPECT_FALSE(outcome.compressorAfterwards);
    EXPECT_EQ(outcome.finish, resBadState);
    EXPECT_TRUE(Exists(Path("short.jpg")));  // it keeps what reached it
    // Two calls in total: neither the clean-up in the failing row nor the later FinishWriting
    // tries to write again.
    EXPECT_EQ(log.counts.size(), 2u);        // nothing more was written after the failure
}

TEST_F(DestinationTest, AShortWriteAtTheEndOfTheStreamFailsTheFinish) {
    // The rows all succeed because the flushing write comes only at the end of the stream. The
    // error can therefore surface nowhere but in FinishWriting, whose result callers must not
    // ignore.
    log.shortOnFlush = true;
    const Outcome outcome = WritePicture("end.jpg");
    ASSERT_EQ(outcome.start, resOK);
    EXPECT_EQ(outcome.firstFailingRow, resOK);
    EXPECT_EQ(outcome.rowsWritten, picture->height);
    EXPECT_EQ(outcome.finish, resBadState);
    EXPECT_FALSE(outcome.openAfterwards);
    EXPECT_FALSE(outcome.compressorAfterwards);
    ASSERT_FALSE(log.flushes.empty());
    EXPECT_TRUE(log.flushes.back());
}

TEST_F(DestinationTest, TheRecordIsReusedWhenInstalledAgain) {
    jpeg_compress_struct compressor;
    CJpegErrorManager errors;
    std::memset(&compressor, 0, sizeof compressor);
    std::memset(&errors, 0, sizeof errors);
    // libjpeg reports errors through err, even while the compressor is being created, so it has to
    // be installed first.
    compressor.err = InstallJpegErrorManager(&errors);
    jpeg_create_compress(&compressor);
    CStreamDescriptor first, second;
    UseStreamDestination(&compressor, &first);
    jpeg_destination_mgr* record = compressor.dest;
    UseStreamDestination(&compressor, &second);
    // A second installation keeps the existing record and changes only the descriptor it points
    // to, so repeated use does not allocate another record.
    EXPECT_EQ(compressor.dest, record);
    // The cast relies on libjpeg's own manager struct sitting at the very start of
    // CStreamDestination.
    EXPECT_EQ(reinterpret_cast<CStreamDestination*>(compressor.dest)->descriptor, &second);
    jpeg_destroy_compress(&compressor);
}

// ---- Reading the sources ---------------------------------------------------

TEST_F(JpegWriterTest, OnlyJpegDataIsReadWhateverTheName) {
    // JPEG data under a .bmp name, to be set against a real BMP and an empty .jpg: the content
    // decides, not the extension.
    const std::vector<uint8_t> rgb = testing_support::MakeColourfulRgb(40, 30);
    ASSERT_TRUE(testing_support::WriteJpegFile(Path("photo.bmp"), rgb, 40, 30,
                                               testing_support::JpegKind::Rgb));
    const std::vector<uint8_t> bmp = testing_support::BmpBuilder(8, 8, 24).Build();
    ASSERT_TRUE(testing_support::WriteBytes(Path("real.bmp"), bmp));
    ASSERT_TRUE(testing_support::WriteBytes(Path("empty.jpg"), {}));

    struct Case {
        const char* name;
        ResultCode result;
        int32_t width;
    };
    const Case cases[] = {{"photo.bmp", resOK, 40},
                          {"real.bmp", resBadImage, 0},
                          {"empty.jpg", resBadImage, 0},
                          {"missing.jpg", resNoMemory, 0}};
    for (const Case& c : cases) {
        // Starts as null on each pass, so the delete below does nothing when a refused read leaves
        // the pointer alone.
        CImage* decoded = nullptr;
        EXPECT_EQ(ReadSourceImage(&decoded, SpecOf(Path(c.name))), c.result) << c.name;
        if (c.result == resOK) {
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(decoded->width, c.width);
            EXPECT_EQ(decoded->height, 30);
        }
        delete decoded;
    }
}

TEST_F(JpegWriterTest, WriteJpegImageWritesTheBoundsOnly) {
    std::unique_ptr<CImage> picture = MakePicture(64, 48);
    // Right and bottom are exclusive: the part is 36 - 4 = 32 wide and 40 - 8 = 32 high.
    picture->SetBounds(ImRect{8, 4, 40, 36});  // top, left, bottom, right
    ASSERT_EQ(WriteJpegImage(SpecOf(Path("part.jpg")), *picture, 0.9f), resOK);
    const JpegFacts facts = InspectJpegFile(Path("part.jpg"));
    EXPECT_EQ(facts.width, 32);
    EXPECT_EQ(facts.height, 32);
    EXPECT_EQ(facts.lumaTable, testing_support::ExpectedLumaTable(90));

    // Top equals bottom and left equals right, so the part has no pixels. It is refused before a
    // file is created.
    picture->SetBounds(ImRect{8, 8, 8, 8});
    EXPECT_EQ(WriteJpegImage(SpecOf(Path("none.jpg")), *picture, 0.9f), resBadParameter);
    EXPECT_FALSE(Exists(Path("none.jpg")));
}

}  // namespace
