/*
 * Tests reading the orientation and the date taken from the start of a picture file, and rewriting
 * an EXIF block for a picture that has been turned upright. JPEG and PNG inputs are made by
 * filling in an ExifFixture, building its bytes with ExifBlock and wrapping them in a file; the
 * TIFFs are given their orientation directly. Rewritten blocks are read back with the facts reader
 * and also with libexif, which supplies the pixel sizes and the thumbnail.
 */
#include "exif_facts.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"
#include "support/picture_builders.h"

namespace {

using testing_support::ExifBlock;
using testing_support::ExifFixture;

std::vector<uint8_t> SmallJpeg() {
    return testing_support::EncodeJpeg(testing_support::CornerQuarters(16, 16), 16, 16,
                                       testing_support::JpegKind::Rgb);
}

// std::tm counts years from 1900 and months from 0, so July 2019 goes in as 119 and 6. The -1
// leaves it to mktime to find out whether daylight saving time applied on that date; a fixed 0
// would put summer times off in zones that observe it.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&when));
}

// A PNG signature and header, then an eXIf chunk (the CRCs are not read).
std::vector<uint8_t> PngWithExif(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The 13 bytes of header data and the chunk's 4-byte CRC.
    png.insert(png.end(), 13 + 4, 0);
    const std::vector<uint8_t> tiff(block.begin() + 6, block.end());  // eXIf holds no "Exif\0\0"
    const uint32_t length = static_cast<uint32_t>(tiff.size());
    // A PNG chunk length is big-endian and counts the data alone, not the type or the CRC: 300
    // bytes of data are written as 00 00 01 2C.
    png.insert(png.end(), {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                           static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 'e', 'X', 'I', 'f'});
    png.insert(png.end(), tiff.begin(), tiff.end());
    png.insert(png.end(), 4, 0);
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0});
    return png;
}

// What the tests look at in a block: the pixel size and the thumbnail.
struct BlockContents {
    long pixelWidth = 0;
    long pixelHeight = 0;
    std::vector<uint8_t> thumbnail;
};

// Takes the block with its "Exif\0\0" start, as libexif expects it. A missing tag reads as 0 and a
// missing thumbnail as an empty vector, so a test sees a failed comparison and not a crash.
BlockContents ContentsOf(const std::vector<uint8_t>& block) {
    BlockContents contents;
    ExifData* exif = exif_data_new_from_data(block.data(), static_cast<unsigned int>(block.size()));
    if (exif == nullptr) return contents;
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    auto value = [&](ExifTag tag) -> long {
        ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], tag);
        if (entry == nullptr) return 0;
        // EXIF allows the pixel dimensions as either SHORT or LONG, and the bytes stand in the
        // block's own order, so both the format and the order are needed to read them.
        return entry->format == EXIF_FORMAT_LONG ? static_cast<long>(exif_get_long(entry->data, order))
                                                 : static_cast<long>(exif_get_short(entry->data, order));
    };
    contents.pixelWidth = value(EXIF_TAG_PIXEL_X_DIMENSION);
    contents.pixelHeight = value(EXIF_TAG_PIXEL_Y_DIMENSION);
    // Copied before the unref below, which releases the thumbnail bytes along with the rest.
    if (exif->data != nullptr) contents.thumbnail.assign(exif->data, exif->data + exif->size);
    exif_data_unref(exif);
    return contents;
}

// Sixteen files in all: eight orientations in each byte order. The test sets no date in the
// fixture, so the reader has to report none.
TEST(ExifFactsTest, EveryOrientationInEitherByteOrderIsReadFromAJpeg) {
    for (bool bigEndian : {false, true}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            ExifFixture fixture;
            fixture.orientation = orientation;
            fixture.bigEndian = bigEndian;
            const std::vector<uint8_t> jpeg = testing_support::WithExifSegment(SmallJpeg(), ExifBlock(fixture));
            const ExifFacts facts = ExifFactsOfFileStart(jpeg.data(), jpeg.size());
            EXPECT_EQ(facts.orientation, orientation) << (bigEndian ? "big" : "little") << "-endian";
            EXPECT_FALSE(facts.hasDateTaken);
        }
    }
}

// The date string names no time zone, so the expected value is the same clock reading passed
// through mktime in the machine's zone; the test does not depend on which zone that is.
TEST(ExifFactsTest, TheDateTakenIsTheCameraClockAsLocalTime) {
    ExifFixture fixture;
    fixture.dateTaken = "2019:07:14 18:30:05";
    const std::vector<uint8_t> jpeg = testing_support::WithExifSegment(SmallJpeg(), ExifBlock(fixture));
    const ExifFacts facts = ExifFactsOfFileStart(jpeg.data(), jpeg.size());
    EXPECT_EQ(facts.orientation, 1);
    ASSERT_TRUE(facts.hasDateTaken);
    EXPECT_EQ(facts.dateTaken, LocalTime(2019, 7, 14, 18, 30, 5));
    // A camera that never had its clock set writes blanks or zeros.
    for (const char* unset : {"0000:00:00 00:00:00", "                   "}) {
        fixture.dateTaken = unset;
        const std::vector<uint8_t> blank = testing_support::WithExifSegment(SmallJpeg(), ExifBlock(fixture));
        EXPECT_FALSE(ExifFactsOfFileStart(blank.data(), blank.size()).hasDateTaken) << unset;
    }
}

TEST(ExifFactsTest, MissingDamagedOrOutOfRangeDataCountsAsUpright) {
    const std::vector<uint8_t> bare = SmallJpeg();
    EXPECT_EQ(ExifFactsOfFileStart(bare.data(), bare.size()).orientation, 1);
    ExifFixture fixture;
    fixture.orientation = 6;
    const std::vector<uint8_t> block = ExifBlock(fixture);
    const std::vector<uint8_t> jpeg = testing_support::WithExifSegment(bare, block);
    // Cut inside the EXIF segment, at every length: no orientation, no fault.
    for (size_t cut = 0; cut < 24 + block.size(); ++cut) {
        // The buffer stays whole and only the size passed in shrinks, so the reader must go by
        // that size. Both answers are accepted because the loop crosses the point where the
        // orientation becomes readable: 1 before it, 6 after it.
        const int32_t orientation = ExifFactsOfFileStart(jpeg.data(), cut).orientation;
        EXPECT_TRUE(orientation == 1 || orientation == 6) << cut;
    }
    // EXIF defines the orientations 1 to 8, so 9 is the first value past the range and must fall
    // back to 1.
    fixture.orientation = 9;
    const std::vector<uint8_t> odd = testing_support::WithExifSegment(bare, ExifBlock(fixture));
    EXPECT_EQ(ExifFactsOfFileStart(odd.data(), odd.size()).orientation, 1);
    const char text[] = "just words, no picture";
    EXPECT_EQ(ExifFactsOfFileStart(reinterpret_cast<const uint8_t*>(text), sizeof text).orientation, 1);
}

// A PNG carries the orientation in its eXIf chunk, a TIFF in its own directory, so neither goes
// through the JPEG segment the other tests use.
TEST(ExifFactsTest, PngAndTiffOrientationsAreReadWhereverTheDirectoryLies) {
    ExifFixture fixture;
    fixture.orientation = 8;
    const std::vector<uint8_t> png = PngWithExif(ExifBlock(fixture));
    EXPECT_EQ(ExifFactsOfFileStart(png.data(), png.size()).orientation, 8);
    const std::vector<uint32_t> pixels(64 * 64, 0x336699);
    // Both values of RgbTiff's last argument are tried, each with orientation 6 and with 0; the
    // latter has to come out as upright.
    for (bool last : {false, true}) {
        const std::vector<uint8_t> tiff = testing_support::RgbTiff(64, 64, pixels, 6, last);
        EXPECT_EQ(ExifFactsOfFileStart(tiff.data(), tiff.size()).orientation, 6) << last;
        const std::vector<uint8_t> plain = testing_support::RgbTiff(64, 64, pixels, 0, last);
        EXPECT_EQ(ExifFactsOfFileStart(plain.data(), plain.size()).orientation, 1) << last;
    }
}

// Orientation 6 is a quarter turn, so a block that says 400 x 300 must say 300 x 400 afterwards.
// The date has to survive the rewriting, and the orientation has to become 1, or a viewer would
// turn the upright picture once more.
TEST(ExifFactsTest, TheUprightBlockSaysOneAndSwapsTheSidesOfAQuarterTurn) {
    ExifFixture fixture;
    fixture.orientation = 6;
    fixture.dateTaken = "2020:01:02 03:04:05";
    fixture.pixelWidth = 400;
    fixture.pixelHeight = 300;
    fixture.thumbnail = SmallJpeg();
    const std::vector<uint8_t> block = ExifBlock(fixture);
    bool thumbnailTurned = false;
    std::vector<uint8_t> upright;
    ASSERT_TRUE(UprightExifBlock(block.data(), block.size(), 6,
                                 [&](const std::vector<uint8_t>& stored, std::vector<uint8_t>& turned) {
                                     // Records that the callback was given the block's own
                                     // thumbnail. It is passed back unchanged, so the rewritten
                                     // block can be compared with the fixture's bytes below.
                                     thumbnailTurned = stored == fixture.thumbnail;
                                     turned = stored;
                                     return true;
                                 },
                                 upright));
    EXPECT_TRUE(thumbnailTurned);
    const ExifFacts facts = ExifFactsOfBlock(upright.data(), upright.size());
    EXPECT_EQ(facts.orientation, 1);
    EXPECT_TRUE(facts.hasDateTaken);
    BlockContents contents = ContentsOf(upright);
    EXPECT_EQ(contents.pixelWidth, 300);
    EXPECT_EQ(contents.pixelHeight, 400);
    EXPECT_EQ(contents.thumbnail, fixture.thumbnail);
    // A thumbnail that cannot be turned is left out.
    ASSERT_TRUE(UprightExifBlock(block.data(), block.size(), 6,
                                 [](const std::vector<uint8_t>&, std::vector<uint8_t>&) { return false; }, upright));
    // The callback's refusal costs only the thumbnail: the call still succeeds and the orientation
    // still becomes 1.
    contents = ContentsOf(upright);
    EXPECT_TRUE(contents.thumbnail.empty());
    EXPECT_EQ(ExifFactsOfBlock(upright.data(), upright.size()).orientation, 1);
    // A half turn keeps the sides.
    ASSERT_TRUE(UprightExifBlock(block.data(), block.size(), 3, nullptr, upright));
    // The block itself still says 6 here; the sides follow the orientation passed as an argument,
    // 3, so the width stays 400.
    EXPECT_EQ(ContentsOf(upright).pixelWidth, 400);
}

}  // namespace
