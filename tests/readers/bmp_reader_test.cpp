/*
 * Checks CBmpReader on bitmaps that BmpBuilder makes in memory, which are put in a scratch file
 * and decoded into a Picture of 32-bit pixels. The reader keeps a fixed order: ReadHeader once,
 * then ReadRows or SkipRows, while rowsDone counts the rows already passed. Decode and Header wrap
 * that order for tests that care only about the result; the band, skip and state tests drive a
 * reader themselves. Many expected values depend on BMP rows being stored bottom row first and
 * padded to four bytes.
 */
#include "readers/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "readers_test_util.h"
#include "support/bmp_builder.h"

namespace {

using readers_test::Picture;
using readers_test::Scratch;
using testing_support::BmpBuilder;
using testing_support::PrependArrayHeader;
using testing_support::PutLe32;

class BmpReaderTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its scratch.
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }

    // Header and every row in one call; the picture holds the result.
    ResultCode Decode(const std::vector<uint8_t>& bytes, Picture& picture, int32_t rowsPerBand = 0) {
        // With 0 rows per band a single ReadRows call gives the whole image.
        CBmpReader reader(scratch.Put("t.bmp", bytes), rowsPerBand);
        ResultCode result = reader.ReadHeader(false);
        if (result != resOK) {
            return result;
        }
        // EXPECT and not ASSERT, because ASSERT works only in functions returning void. The
        // picture must be made in the image's size beforehand, as the reader writes straight into
        // its rows.
        EXPECT_EQ(reader.width, picture.width);
        EXPECT_EQ(reader.height, picture.height);
        return reader.ReadRows(picture.Row(0), picture.Stride());
    }

    ResultCode Header(const std::vector<uint8_t>& bytes, bool headerOnly) {
        // A new reader each time, since ReadHeader can be called only once on a reader.
        CBmpReader reader(scratch.Put("h.bmp", bytes), 0);
        return reader.ReadHeader(headerOnly);
    }

    Scratch scratch;
};

TEST_F(BmpReaderTest, ExtensionTestIsExactlyBmpInAnyCase) {
    struct Case {
        const char* name;
        bool isBmp;
    } cases[] = {{"a.bmp", true}, {"a.BMP", true}, {"Sunset.Bmp", true}, {"a.bmpx", false},
                 {"a.jpg", false}, {"bmp", false}, {"a.bmp.txt", false}, {"dir.bmp/a", false}};
    // None of these files is written to the scratch, so the answer has to come from the name
    // alone. The last case has its .bmp in the directory part, which must not count.
    for (const Case& c : cases) {
        EXPECT_EQ(CBmpReader::IsBmpFile(scratch.Spec(c.name)), c.isBmp) << c.name;
    }
}

TEST_F(BmpReaderTest, TwentyFourBitRowsAreTurnedTopDownAndPaddingSkipped) {
    BmpBuilder bmp(2, 2, 24);
    // Pixel takes image coordinates with y 0 at the top, so the two pixels of y 1 come first in
    // the file.
    bmp.Pixel(0, 0, 0x102030).Pixel(1, 0, 0x405060).Pixel(0, 1, 0x708090).Pixel(1, 1, 0xA0B0C0);
    std::vector<uint8_t> bytes = bmp.Build();
    ASSERT_EQ(bytes.size(), 54u + 2 * 8);  // 6 pixel bytes + 2 padding per row
    // The first stored row is the bottom image row.
    EXPECT_EQ(bytes[54], 0x90);
    Picture picture(2, 2);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x00102030u);
    EXPECT_EQ(picture.At(1, 0), 0x00405060u);
    EXPECT_EQ(picture.At(0, 1), 0x00708090u);
    EXPECT_EQ(picture.At(1, 1), 0x00A0B0C0u);
}

TEST_F(BmpReaderTest, OneBitNinthPixelComesFromSecondByte) {
    BmpBuilder bmp(9, 1, 1);
    bmp.Palette({0x000000, 0xFFEEDD});
    // The highest bit of a byte is its leftmost pixel, so 0x80 in the second byte is pixel 8. Nine
    // bits take two bytes, padded to four.
    bmp.RowBytes(0, {0x00, 0x80, 0x00, 0x00});  // only the ninth pixel set
    std::vector<uint8_t> bytes = bmp.Build();
    ASSERT_EQ(bytes.size(), 54u + 8 + 4);
    Picture picture(9, 1);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.At(x, 0), 0u) << x;
    EXPECT_EQ(picture.At(8, 0), 0x00FFEEDDu);
}

TEST_F(BmpReaderTest, FourBitOddWidthLastPixelIsHighNibble) {
    BmpBuilder bmp(3, 1, 4);
    std::vector<uint32_t> palette(16, 0);
    palette[1] = 0x111111;
    palette[2] = 0x222222;
    palette[0xC] = 0xCCCCCC;
    // 0x12 gives entries 1 and 2, and the high half of 0xC3 gives entry 12. The low half, 3, lies
    // past the width; its entry is black, so taking the wrong half would show.
    bmp.Palette(palette).RowBytes(0, {0x12, 0xC3, 0, 0});
    Picture picture(3, 1);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x111111u);
    EXPECT_EQ(picture.At(1, 0), 0x222222u);
    EXPECT_EQ(picture.At(2, 0), 0xCCCCCCu);
}

TEST_F(BmpReaderTest, SixteenBitIsFiveFiveFiveWithTopBitAsFourthByte) {
    // Five bits are widened to the full eight: 31 becomes 255, where a shift by three alone would
    // give 248, and 1 becomes 8, as 0x0421 shows for all three colours. The top bit turns into a
    // fourth byte of 0xFF or 0.
    struct Case {
        uint16_t stored;
        uint32_t pixel;
    } cases[] = {{0xFFFF, 0xFFFFFFFFu}, {0x7C00, 0x00FF0000u}, {0x03E0, 0x0000FF00u},
                 {0x001F, 0x000000FFu}, {0x8000, 0xFF000000u}, {0x0421, 0x00080808u}};
    BmpBuilder bmp(6, 1, 16);
    for (int x = 0; x < 6; ++x) bmp.Pixel(x, 0, cases[x].stored);
    Picture picture(6, 1);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(picture.At(x, 0), cases[x].pixel) << std::hex << cases[x].stored;
}

TEST_F(BmpReaderTest, ThirtyTwoBitWordsAreCopiedWithTheirFourthByte) {
    BmpBuilder bmp(2, 1, 32);
    bmp.Pixel(0, 0, 0x12345678).Pixel(1, 0, 0xFF00FF00);
    Picture picture(2, 1);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x12345678u);
    EXPECT_EQ(picture.At(1, 0), 0xFF00FF00u);
}

TEST_F(BmpReaderTest, ColoursUsedTwoReadsEightPaletteBytesAndTheRestIsBlack) {
    // The whole file is shorter than a full 256-entry palette: reading more
    // than the 8 bytes would come up short.
    BmpBuilder bmp(3, 1, 8);
    // Index 200 has no entry in the file and must come out black. The file is only 54 + 8 + 4 = 66
    // bytes long.
    bmp.ColoursUsed(2).Palette({0x0000FF, 0x00FF00}).RowBytes(0, {1, 0, 200, 0});
    Picture picture(3, 1);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x00FF00u);
    EXPECT_EQ(picture.At(1, 0), 0x0000FFu);
    EXPECT_EQ(picture.At(2, 0), 0u);
}

TEST_F(BmpReaderTest, PaletteReservedByteIsNotCopied) {
    BmpBuilder bmp(1, 1, 8);
    bmp.ColoursUsed(1).Palette({0x123456});
    std::vector<uint8_t> bytes = bmp.Build();
    bytes[54 + 3] = 0x77;  // reserved byte of entry 0
    Picture picture(1, 1);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x00123456u);
}

TEST_F(BmpReaderTest, ColoursUsedAboveTwoHundredFiftySixIsCutToTheTable) {
    // An eight-bit index reaches entry 255 at most, so a table of 256 is enough, and copying all
    // 1000 entries would run past it. Entry 256 has its own colour, so a palette shifted by one
    // would be noticed.
    std::vector<uint32_t> palette(1000, 0);
    palette[255] = 0xABCDEF;
    palette[256] = 0x111111;
    BmpBuilder bmp(1, 1, 8);
    bmp.ColoursUsed(1000).Palette(palette).RowBytes(0, {255});
    Picture picture(1, 1);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0xABCDEFu);
}

TEST_F(BmpReaderTest, Os2HeaderHasThreeBytePaletteAndSixteenBitSizes) {
    BmpBuilder bmp(2, 2, 1);
    bmp.Os2().Palette({0x0A0B0C, 0xF0E0D0}).Pixel(1, 0, 1).Pixel(0, 1, 1);
    std::vector<uint8_t> bytes = bmp.Build();
    // File header 14, info header 12, two palette entries of three bytes, and two rows of one byte
    // padded to four: 40 bytes in all.
    ASSERT_EQ(bytes.size(), 14u + 12 + 6 + 2 * 4);
    Picture picture(2, 2);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x0A0B0Cu);
    EXPECT_EQ(picture.At(1, 0), 0xF0E0D0u);
    EXPECT_EQ(picture.At(0, 1), 0xF0E0D0u);
    EXPECT_EQ(picture.At(1, 1), 0x0A0B0Cu);
}

TEST_F(BmpReaderTest, HeadersOutsideWhatTheReaderTakesAreRefusedWithTwo) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> notBm = BmpBuilder(1, 1, 24).Build();
    // Copied before the signature is spoilt below, so this case can fail only for its length: 26
    // bytes are left of the 40-byte info header.
    std::vector<uint8_t> cutShort(notBm.begin(), notBm.begin() + 40);
    notBm[1] = 'X';
    // 64001 still fits the 16-bit size fields of the OS/2 header, so only the limit of 64000 can
    // refuse it there.
    std::vector<Case> cases = {
        {"negative height", BmpBuilder(2, -2, 24).Build()},
        {"run-length compression", BmpBuilder(2, 2, 8).Compression(1).Build()},
        {"bit fields", BmpBuilder(2, 2, 16).Compression(3).Build()},
        {"108-byte header", BmpBuilder(2, 2, 24).InfoSize(108).Build()},
        {"124-byte header", BmpBuilder(2, 2, 24).InfoSize(124).Build()},
        {"64-byte header", BmpBuilder(2, 2, 24).InfoSize(64).Build()},
        {"width 0", BmpBuilder(0, 2, 24).Build()},
        {"height 0", BmpBuilder(2, 0, 24).Build()},
        {"width 64001", BmpBuilder(64001, 1, 1).Build()},
        {"height 64001", BmpBuilder(1, 64001, 1).Build()},
        {"OS/2 width 64001", BmpBuilder(64001, 1, 1).Os2().Build()},
        {"OS/2 width 0", BmpBuilder(0, 1, 1).Os2().Build()},
        {"no BM signature", notBm},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"empty", {}},
        {"file header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
        {"40-byte header cut short", cutShort},
    };
    // Both modes must agree: asking for the header alone does not skip these checks.
    for (const Case& c : cases) {
        EXPECT_EQ(Header(c.bytes, true), resBadImage) << c.what;
        EXPECT_EQ(Header(c.bytes, false), resBadImage) << c.what;
    }
}

TEST_F(BmpReaderTest, WidthLimitIsSixtyFourThousand) {
    EXPECT_EQ(Header(BmpBuilder(64000, 1, 1).Build(), true), resOK);
    EXPECT_EQ(Header(BmpBuilder(1, 64000, 1).Build(), true), resOK);
    EXPECT_EQ(Header(BmpBuilder(64000, 1, 1).Os2().Build(), true), resOK);
    // A whole row at the limit decodes.
    BmpBuilder wide(64000, 1, 24);
    // The last pixel starts at byte 191997 of a 192000-byte row, so a row buffer that is too small
    // or a width cut off early would lose it.
    wide.Pixel(63999, 0, 0x445566);
    Picture picture(64000, 1);
    ASSERT_EQ(Decode(wide.Build(), picture), resOK);
    EXPECT_EQ(picture.At(63999, 0), 0x445566u);
    EXPECT_EQ(picture.At(0, 0), 0u);
}

// 24-bit, 3 wide, each row painted with its own index.
std::vector<uint8_t> RowNumbered(int32_t height) {
    // Red holds the row and blue the column: column 2 of row 7 is 0x070002, so a misplaced row
    // tells where it came from. One byte for the row allows up to 256 rows. Each row has 9 pixel
    // bytes, padded to 12.
    BmpBuilder bmp(3, height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < 3; ++x) bmp.Pixel(x, y, static_cast<uint32_t>(0x010000 * y + x));
    return bmp.Build();
}

TEST_F(BmpReaderTest, BandsOfTenOnTwentyFiveRows) {
    CBmpReader reader(scratch.Put("b.bmp", RowNumbered(25)), 10);
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    Picture picture(3, 25, 0xEEEEEEEEu);
    const int32_t bandTops[] = {0, 10, 20};
    // The bands hold 10, 10 and 5 rows. ReadRows writes from the pointer it is given, so the
    // caller moves the target down by rowsDone itself.
    for (int32_t top : bandTops) {
        ASSERT_EQ(reader.rowsDone, top);
        ASSERT_EQ(reader.ReadRows(picture.Row(top), picture.Stride()), resOK);
    }
    EXPECT_EQ(reader.rowsDone, 25);
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(picture.At(x, y), static_cast<uint32_t>(0x010000 * y + x)) << y;
    // Reading after the last row succeeds but writes nothing, which the untouched fill colour
    // proves.
    Picture untouched(3, 25, 0xEEEEEEEEu);
    EXPECT_EQ(reader.ReadRows(untouched.Row(0), untouched.Stride()), resOK);
    EXPECT_EQ(untouched.pixels, Picture(3, 25, 0xEEEEEEEEu).pixels);
    EXPECT_EQ(reader.rowsDone, 25);
}

TEST_F(BmpReaderTest, SkipFiveThenReadStartsAtTheSixthRow) {
    CBmpReader reader(scratch.Put("s.bmp", RowNumbered(8)), 0);
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    ASSERT_EQ(reader.SkipRows(5), resOK);
    EXPECT_EQ(reader.rowsDone, 5);
    // Three of the eight rows are left, and image row 5 lands in the picture's row 0: the target
    // does not count skipped rows.
    Picture picture(3, 3);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(picture.At(0, y), static_cast<uint32_t>(0x010000 * (y + 5))) << y;
    // Skipping is cut at the height; nothing is left to read.
    EXPECT_EQ(reader.SkipRows(100), resOK);
    EXPECT_EQ(reader.rowsDone, 8);
    EXPECT_EQ(reader.SkipRows(0), resOK);
}

TEST_F(BmpReaderTest, WholeImageLargerThanOneFileReadComesOutInOrder) {
    // 1500 x 1000 x 3 bytes spans more than one internal read.
    const int32_t w = 1500, h = 1000;
    // 4500 bytes a row, 4.5 million in all. Setting every 97th pixel keeps the test quick, and the
    // unset pixel 1, 1 checked at the end shows that nothing spills between them.
    BmpBuilder bmp(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; x += 97) bmp.Pixel(x, y, static_cast<uint32_t>((y << 8) ^ x) & 0xFFFFFF);
    Picture picture(w, h);
    ASSERT_EQ(Decode(bmp.Build(), picture), resOK);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; x += 97)
            ASSERT_EQ(picture.At(x, y), static_cast<uint32_t>((y << 8) ^ x) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(picture.At(1, 1), 0u);
}

TEST_F(BmpReaderTest, ArrayHeaderInFrontMovesEverythingByFourteen) {
    BmpBuilder bmp(2, 1, 8);
    bmp.ColoursUsed(2).Palette({0x000001, 0x0000FF}).RowBytes(0, {1, 0});
    std::vector<uint8_t> plain = bmp.Build();
    std::vector<uint8_t> bytes = PrependArrayHeader(plain, 0);
    CBmpReader reader(scratch.Put("ba.bmp", bytes), 0);
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    // Counted from the start of the file: 54 for the headers, 8 for two palette entries and 14 for
    // the array header make 76.
    EXPECT_EQ(reader.dataOffset, 54u + 8 + 14);
    Picture picture(2, 1);
    ASSERT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x0000FFu);
    EXPECT_EQ(picture.At(1, 0), 0x000001u);
}

// A one-pixel bitmap behind a first array header that points at `first`,
// with more array headers at the given positions and their next fields.
std::vector<uint8_t> ArrayChain(uint32_t first, const std::vector<std::pair<uint32_t, uint32_t>>& links) {
    // Positions count from the start of the file. Array header and bitmap take 14 + 54 + 4 = 72
    // bytes, so links placed at 100 or later leave the bitmap whole.
    std::vector<uint8_t> bytes = PrependArrayHeader(BmpBuilder(1, 1, 24).Build(), first);
    for (const auto& link : links) {
        std::vector<uint8_t> header = PrependArrayHeader({}, link.second);
        // Grows the file only when the link lies past its end, and fills the gap with zeros; a
        // link inside is written over what is there.
        if (bytes.size() < link.first + header.size()) bytes.resize(link.first + header.size(), 0);
        std::copy(header.begin(), header.end(), bytes.begin() + link.first);
    }
    return bytes;
}

TEST_F(BmpReaderTest, ArrayChainsThatLoopOrRunLongAreRefused) {
    std::vector<std::pair<uint32_t, uint32_t>> longChain;
    // Seventy headers, one every 14 bytes from 100 to 1066. The last has a next field of 0, which
    // ends the chain, so only its length can get it refused.
    for (uint32_t i = 0; i < 70; ++i) longChain.push_back({100 + i * 14, i == 69 ? 0u : 100 + (i + 1) * 14});
    std::vector<std::pair<uint32_t, uint32_t>> shortChain(longChain.begin(), longChain.begin() + 10);
    // The tenth header would otherwise point on to 240, where this file has no header.
    shortChain.back().second = 0;

    // First two headers pointing at each other, then one pointing at itself. Without a bound on
    // the walk, neither would end.
    EXPECT_EQ(Header(ArrayChain(100, {{100, 120}, {120, 100}}), false), resBadImage);
    EXPECT_EQ(Header(ArrayChain(100, {{100, 100}}), false), resBadImage);
    EXPECT_EQ(Header(ArrayChain(100, longChain), false), resBadImage);
    EXPECT_EQ(Header(ArrayChain(100, shortChain), false), resOK);
    EXPECT_EQ(Header(ArrayChain(100, {{100, 0}}), false), resOK);
}

TEST_F(BmpReaderTest, ChainPointingPastTheEndEndsAndTheFirstImageIsTaken) {
    BmpBuilder bmp(1, 1, 24);
    bmp.Pixel(0, 0, 0x00BEEF);
    const std::vector<uint8_t> plain = PrependArrayHeader(bmp.Build(), 0);
    const uint32_t size = static_cast<uint32_t>(plain.size());
    // The file is 72 bytes long: 72 is just past its end, and 68 leaves four bytes, too few for a
    // header. The large values would wrap round or turn negative if 14 were added in 32 bits.
    const uint32_t nexts[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu, size, size - 4};
    for (uint32_t next : nexts) {
        std::vector<uint8_t> bytes = plain;
        // The next field sits at byte 6 of the array header.
        PutLe32(bytes, 6, next);
        Picture picture(1, 1);
        ASSERT_EQ(Decode(bytes, picture), resOK) << std::hex << next;
        EXPECT_EQ(picture.At(0, 0), 0x00BEEFu) << std::hex << next;
        EXPECT_EQ(Header(bytes, true), resOK) << std::hex << next;
    }
}

TEST_F(BmpReaderTest, ChainPointingAtSomethingElseEndsAndTheFirstImageIsTaken) {
    BmpBuilder bmp(1, 1, 24);
    bmp.Pixel(0, 0, 0x00FACE);
    // Byte 40 of the file is byte 26 of the bitmap, where no array header starts.
    std::vector<uint8_t> bytes = PrependArrayHeader(bmp.Build(), 40);  // 40 is inside the first bitmap
    Picture picture(1, 1);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    EXPECT_EQ(picture.At(0, 0), 0x00FACEu);
}

TEST_F(BmpReaderTest, PaletteShorterThanPromisedFailsWithIoError) {
    BmpBuilder bmp(1, 1, 8);
    // 16 entries are 64 bytes, while the promised 256 need 1024, more than the rest of the file.
    // Reading only the header succeeds because it stops before the palette.
    bmp.Palette(std::vector<uint32_t>(16, 0x808080)).DataOffset(54 + 16 * 4);
    std::vector<uint8_t> bytes = bmp.Build();  // colours used 0 promises 256 entries
    EXPECT_EQ(Header(bytes, false), resIOError);
    EXPECT_EQ(Header(bytes, true), resOK);

    // A failed header is not tried again on the same reader.
    CBmpReader reader(scratch.Put("again.bmp", bytes), 0);
    ASSERT_EQ(reader.ReadHeader(false), resIOError);
    EXPECT_EQ(reader.ReadHeader(false), resBadState);
}

TEST_F(BmpReaderTest, MissingRowsAtTheEndOfAShortFileAreBlack) {
    std::vector<uint8_t> bytes = RowNumbered(4);  // 12-byte rows
    // Rows are stored as 3, 2, 1, 0, so 17 bytes off the end take row 0 and five bytes of row 1.
    // The first two pixels of row 1 are still in the file, yet they are expected black: a cut row
    // is dropped as a whole.
    bytes.resize(bytes.size() - 12 - 5);          // the top row gone, the next one cut
    Picture picture(3, 4);
    ASSERT_EQ(Decode(bytes, picture), resOK);
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(picture.At(x, 0), 0u);
        EXPECT_EQ(picture.At(x, 1), 0u);
        EXPECT_EQ(picture.At(x, 2), static_cast<uint32_t>(0x020000 + x));
        EXPECT_EQ(picture.At(x, 3), static_cast<uint32_t>(0x030000 + x));
    }
}

TEST_F(BmpReaderTest, FileHoldingFarLessThanItsHeaderClaimsIsRefused) {
    struct Case {
        int32_t width, height;
        uint16_t bits;
        size_t keep;  // bytes of the file kept
    } cases[] = {
        {64000, 64000, 32, 100},
        {64000, 64000, 24, 54},
        {100, 100, 24, 54 + 300 * 49},  // just under half of the rows
        {8, 8, 24, 30},                // shorter than the headers promise
        {16384, 16384, 0, 54},          // a bit count of 0 still claims a bit a pixel
        {64000, 64000, 0, 54},
    };
    for (const Case& c : cases) {
        // Built one row high, with the claimed height written into byte 22 afterwards, so that no
        // huge bitmap has to be made.
        BmpBuilder bmp(c.width, 1, c.bits);
        std::vector<uint8_t> bytes = bmp.Build();
        PutLe32(bytes, 22, static_cast<uint32_t>(c.height));
        // This can also lengthen the file with zeros, as in the third case, which keeps 49 of 100
        // rows.
        bytes.resize(c.keep, 0);
        ResultCode full = Header(bytes, false);
        // Either error will do; what matters is that the header call fails before any rows are
        // asked for.
        EXPECT_TRUE(full == resIOError || full == resBadImage) << c.width << "x" << c.height;
    }
    // At half the rows it still decodes.
    std::vector<uint8_t> half = RowNumbered(4);
    // Two of four rows are exactly half, which is enough. They are the bottom ones, so row 3 has
    // its colours and row 0 is black.
    half.resize(54 + 2 * 12);
    Picture picture(3, 4);
    EXPECT_EQ(Decode(half, picture), resOK);
    EXPECT_EQ(picture.At(1, 3), 0x030001u);
    EXPECT_EQ(picture.At(1, 0), 0u);
}

TEST_F(BmpReaderTest, DataOffsetBeyondTheFileIsRefused) {
    BmpBuilder bmp(2, 2, 24);
    // The rows take 16 bytes, and 0xFFFFFFF0 + 16 is 0 in 32 bits, so a check that adds the two
    // that way would let this offset through.
    bmp.DataOffset(0xFFFFFFF0u);
    EXPECT_EQ(Header(bmp.Build(), false), resIOError);
}

TEST_F(BmpReaderTest, UnknownBitCountLeavesRowsAsTheyWere) {
    BmpBuilder bmp(4, 2, 2);
    CBmpReader reader(scratch.Put("u.bmp", bmp.Build()), 0);
    ASSERT_EQ(reader.ReadHeader(false), resOK);
    // The header is accepted with 2 bits a pixel, and the rows count as done, but the fill colour
    // has to stay.
    Picture picture(4, 2, 0x5A5A5A5Au);
    EXPECT_EQ(reader.ReadRows(picture.Row(0), picture.Stride()), resOK);
    EXPECT_EQ(reader.rowsDone, 2);
    EXPECT_EQ(picture.pixels, Picture(4, 2, 0x5A5A5A5Au).pixels);
}

TEST_F(BmpReaderTest, CallsInTheWrongStateGiveFifteen) {
    std::vector<uint8_t> bytes = RowNumbered(2);
    Picture picture(3, 2);
    {
        CBmpReader missing(scratch.Spec("missing.bmp"), 0);
        // Opening a missing file shows in isReady, and each later call then gives the same state
        // error.
        EXPECT_FALSE(missing.isReady);
        EXPECT_EQ(missing.ReadHeader(false), resBadState);
        EXPECT_EQ(missing.ReadRows(picture.Row(0), picture.Stride()), resBadState);
        EXPECT_EQ(missing.SkipRows(1), resBadState);
    }
    {
        CBmpReader early(scratch.Put("e.bmp", bytes), 0);
        EXPECT_EQ(early.ReadRows(picture.Row(0), picture.Stride()), resBadState);
        EXPECT_EQ(early.SkipRows(1), resBadState);
    }
    {
        CBmpReader headerOnly(scratch.Put("o.bmp", bytes), 0);
        // Asking for the header alone uses the reader up: it gives no rows afterwards and takes no
        // second, full header call.
        ASSERT_EQ(headerOnly.ReadHeader(true), resOK);
        EXPECT_EQ(headerOnly.ReadRows(picture.Row(0), picture.Stride()), resBadState);
        EXPECT_EQ(headerOnly.SkipRows(1), resBadState);
        EXPECT_EQ(headerOnly.ReadHeader(false), resBadState);
    }
    {
        CBmpReader arguments(scratch.Put("a.bmp", bytes), 0);
        ASSERT_EQ(arguments.ReadHeader(false), resOK);
        EXPECT_EQ(arguments.ReadRows(nullptr, picture.Stride()), resBadState);
        // One byte under the picture's own stride is refused. Refused calls leave rowsDone at 0,
        // so no rows are lost to them.
        EXPECT_EQ(arguments.ReadRows(picture.Row(0), picture.Stride() - 1), resBadState);
        EXPECT_EQ(arguments.rowsDone, 0);
    }
    {
        // A negative band size passes the constructor and the header, and is refused only when
        // rows are asked for.
        CBmpReader negativeBand(scratch.Put("n.bmp", bytes), -3);
        ASSERT_EQ(negativeBand.ReadHeader(false), resOK);
        EXPECT_EQ(negativeBand.ReadRows(picture.Row(0), picture.Stride()), resBadState);
    }
}

}  // namespace
