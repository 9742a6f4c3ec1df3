/*
 * Tests turning a JPEG upright, either by moving its DCT blocks without loss or, where that would
 * cut pixels, by encoding it again. The inputs start as an upright picture with a different colour
 * in each quarter, are stored as the orientation under test requires, and must come back with the
 * colours in their places. For lossless turns the coefficients are read before and after, and
 * compared with a separate calculation of where each should go and with which sign. Other tests
 * follow what travels with the picture: the EXIF block, its thumbnail and comments.
 */
#include "jpeg_turn.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "exif_facts.h"
#include "imaging/turn.h"
#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_inspect.h"

namespace {

using testing_support::JpegOptions;

// The quantised DCT blocks of a JPEG as libjpeg reads them, dequantised, per
// component: blocks[c][row][column] holds 64 values in natural order.
struct Coefficients {
    // In pixels; the block grids can reach further, as the last blocks of a row or column may be
    // only part-filled.
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::vector<std::vector<int>>>> blocks;
};

// The base has to stay the first member: libjpeg knows only the jpeg_error_mgr, and ErrorExit
// casts that pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library's own handler ends the process, and a replacement must not return to the caller, so
// control jumps back to the setjmp in ReadCoefficients.
void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Stops before the inverse DCT, so two files can be compared exactly and not through rounded
// pixels. Returns false when libjpeg meets a fatal error.
bool ReadCoefficients(const std::vector<uint8_t>& jpeg, Coefficients& out) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    // The jump target is set before the calls below, as any of them may end in ErrorExit.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // One virtual array per component. They belong to the decompressor, so the values are copied
    // out before it is finished and destroyed.
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    out.blocks.assign(static_cast<size_t>(info.num_components), {});
    for (int c = 0; c < info.num_components; ++c) {
        jpeg_component_info& component = info.comp_info[c];
        const JQUANT_TBL* table = component.quant_table;
        auto& rows = out.blocks[static_cast<size_t>(c)];
        // Each component has a grid of its own size: at 4:2:0 a 64 x 48 picture has 8 x 6 luma
        // blocks but 4 x 3 blocks for each chroma component.
        rows.assign(component.height_in_blocks, std::vector<std::vector<int>>(component.width_in_blocks));
        for (JDIMENSION y = 0; y < component.height_in_blocks; ++y) {
            // Maps one row of blocks at a time, for reading only; the pointer is good only until
            // the next access to the array.
            JBLOCKARRAY row = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c], y, 1, FALSE);
            for (JDIMENSION x = 0; x < component.width_in_blocks; ++x) {
                std::vector<int>& values = rows[y][x];
                values.resize(64);
                // A transposed block needs a transposed quantisation table, so the stored numbers
                // alone would not show whether a coefficient is unchanged. Multiplied by their
                // table entries they can be compared directly; both arrays are in natural order.
                for (int k = 0; k < 64; ++k) values[k] = row[0][x][k] * table->quantval[k];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The blocks of `stored` as a lossless turn must leave them: the block grid
// turned as pixels turn, and within each block the frequencies transposed
// for a quarter turn and odd ones negated along a mirrored direction.
Coefficients Turned(const Coefficients& stored, int orientation) {
    const bool swap = OrientationSwapsSides(orientation);
    // After any transposition: which directions end up mirrored.
    const bool mirrorAcross = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    // Orientation 5 is in neither list because it is the bare transpose; 7 is in both, a transpose
    // followed by a half turn.
    const bool mirrorDown = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    Coefficients turned;
    turned.width = swap ? stored.height : stored.width;
    turned.height = swap ? stored.width : stored.height;
    for (const auto& rows : stored.blocks) {
        const int height = static_cast<int>(rows.size());
        // Each component must have at least one row of blocks.
        const int width = static_cast<int>(rows[0].size());
        const int outWidth = swap ? height : width;
        const int outHeight = swap ? width : height;
        std::vector<std::vector<std::vector<int>>> out(outHeight, std::vector<std::vector<int>>(outWidth));
        for (int y = 0; y < outHeight; ++y) {
            for (int x = 0; x < outWidth; ++x) {
                // Transposed first when the sides swap, then mirrored.
                int sx = mirrorAcross ? outWidth - 1 - x : x;
                // Works backwards from the output block to its source, so the mirroring is undone
                // before the transposition. With orientation 6 and a stored grid 8 wide and 6
                // high, the output is 6 wide and 8 high; its block (0, 0) gives sx 5 and sy 0,
                // exchanged to column 0, row 5: the bottom left of the stored grid goes to the top
                // left.
                int sy = mirrorDown ? outHeight - 1 - y : y;
                if (swap) std::swap(sx, sy);
                const std::vector<int>& from = rows[sy][sx];
                std::vector<int>& to = out[y][x];
                to.resize(64);
                for (int v = 0; v < 8; ++v) {
                    for (int u = 0; u < 8; ++u) {
                        // v is the vertical frequency and u the horizontal one; the transposed
                        // read takes row u, column v.
                        const int value = swap ? from[u * 8 + v] : from[v * 8 + u];
                        // Mirroring a cosine of odd frequency flips its sign, while an even one
                        // looks the same from either end. Two flips cancel: under orientation 3
                        // the coefficient u = 1, v = 0 is negated, but u = 1, v = 1 keeps its
                        // sign.
                        const bool negate = ((mirrorAcross && (u & 1)) != 0) != ((mirrorDown && (v & 1)) != 0);
                        to[v * 8 + u] = negate ? -value : value;
                    }
                }
            }
        }
        turned.blocks.push_back(out);
    }
    return turned;
}

// The corner markers are made of the levels 20, C0 and E0: a decoded level
// within 24 of one of them reads as that one.
int NearMarker(int level) {
    // The ranges of C0 (168 to 216) and E0 (200 to 248) overlap, and C0 wins there because it is
    // tried first. A level near none of the three is returned as it is, so a failed comparison
    // shows what was decoded.
    for (int marker : {0x20, 0xC0, 0xE0}) {
        if (std::abs(level - marker) <= 24) return marker;
    }
    return level;
}

// The colour at a point of a decoded JPEG, as RRGGBB with the levels near
// the markers' read as theirs.
std::string ColourAt(const std::vector<uint8_t>& jpeg, int x, int y) {
    // The picture must be one that libjpeg can decode, as the standard error manager used here
    // ends the process on a fatal error. x has to lie within the width.
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Set between reading the header, which fills in the defaults, and starting the decompression,
    // which acts on them.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // output_width is settled by jpeg_start_decompress, so the row can be sized only now.
    std::vector<uint8_t> row(info.output_width * 3);
    char text[8] = "";
    // Reads on to the last line even after the wanted one, because jpeg_finish_decompress treats
    // unread lines as an error.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        const int line = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        if (line == y) {
            std::snprintf(text, sizeof text, "%02X%02X%02X", NearMarker(row[x * 3]), NearMarker(row[x * 3 + 1]),
                          NearMarker(row[x * 3 + 2]));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return text;
}

// The corners of an upright picture of the corner quarters (masked as ColourAt masks).
void ExpectCornersUpright(const TurnedJpeg& turned, const std::string& what) {
    // The points lie two pixels inside each edge. The four colours differ, so a wrong turn or
    // mirroring puts a wrong colour at two or more of them.
    const int w = turned.width;
    const int h = turned.height;
    EXPECT_EQ(ColourAt(turned.bytes, 2, 2), "E02020") << what;
    EXPECT_EQ(ColourAt(turned.bytes, w - 3, 2), "20C020") << what;
    EXPECT_EQ(ColourAt(turned.bytes, 2, h - 3), "2020E0") << what;
    EXPECT_EQ(ColourAt(turned.bytes, w - 3, h - 3), "E0E020") << what;
}

// The sides are those of the picture as seen; StoredPhoto works out the stored ones.
struct Photo {
    const char* what;
    int width;   // upright
    int height;
    JpegOptions options;
};

// For a quarter turn the stored sides are exchanged: a 64 x 48 photo with orientation 6 is encoded
// as 48 x 64. Without EXIF nothing in the file tells its orientation, so the test has to pass it
// to the turn itself.
std::vector<uint8_t> StoredPhoto(const Photo& photo, int orientation, bool withExif) {
    int storedWidth = 0;
    int storedHeight = 0;
    const std::vector<uint8_t> stored = testing_support::StoredForOrientation(
        testing_support::CornerQuarters(photo.width, photo.height), photo.width, photo.height, 3, orientation,
        &storedWidth, &storedHeight);
    std::vector<uint8_t> jpeg = testing_support::EncodeJpeg(stored, storedWidth, storedHeight,
                                                            testing_support::JpegKind::Rgb, photo.options);
    if (!withExif) return jpeg;
    testing_support::ExifFixture exif;
    exif.orientation = orientation;
    exif.dateTaken = "2022:08:09 10:11:12";
    return testing_support::WithExifSegment(jpeg, testing_support::ExifBlock(exif));
}

// The luma factors set the smallest unit that can be moved whole: 2 and 2 give 16 x 16 pixels, 2
// and 1 give 16 x 8, 1 and 1 give 8 x 8.
JpegOptions Sampling(int h, int v) {
    JpegOptions options;
    options.lumaH = h;
    options.lumaV = v;
    return options;
}

TEST(JpegTurnTest, WholeBlocksTurnLosslesslyInEveryOrientation) {
    // The sides fill whole units whichever way round they are stored: 64 and 48 are multiples of
    // 16, 40 and 24 of 8. So no turn meets a part-filled block, and each must be lossless.
    const Photo photos[] = {
        {"4:2:0, 64 x 48", 64, 48, Sampling(2, 2)},
        {"4:2:2, 64 x 48", 64, 48, Sampling(2, 1)},
        {"4:4:4, 40 x 24", 40, 24, Sampling(1, 1)},
    };
    for (const Photo& photo : photos) {
        // Starts at 2, as orientation 1 leaves nothing to turn.
        for (int orientation = 2; orientation <= 8; ++orientation) {
            const std::string what = std::string(photo.what) + ", orientation " + std::to_string(orientation);
            const std::vector<uint8_t> stored = StoredPhoto(photo, orientation, true);
            TurnedJpeg turned;
            std::string problem;
            ASSERT_TRUE(TurnJpegUpright(stored.data(), stored.size(), orientation, turned, problem)) << what;
            EXPECT_EQ(turned.way, TurnWay::Lossless) << what;
            EXPECT_EQ(turned.width, photo.width) << what;
            EXPECT_EQ(turned.height, photo.height) << what;
            Coefficients before;
            Coefficients after;
            ASSERT_TRUE(ReadCoefficients(stored, before)) << what;
            ASSERT_TRUE(ReadCoefficients(turned.bytes, after)) << what;
            const Coefficients expected = Turned(before, orientation);
            EXPECT_EQ(after.width, expected.width) << what;
            EXPECT_EQ(after.height, expected.height) << what;
            // Exact equality over all components; decoding and encoding again would round some
            // coefficients differently.
            EXPECT_TRUE(after.blocks == expected.blocks) << what << ": the blocks changed";
            ExpectCornersUpright(turned, what);
            const ExifFacts facts = ExifFactsOfFileStart(turned.bytes.data(), turned.bytes.size());
            // The pixels are upright now, so the EXIF block must say so too, or a viewer would
            // turn them a second time.
            EXPECT_EQ(facts.orientation, 1) << what;
            EXPECT_TRUE(facts.hasDateTaken) << what;
        }
    }
}

// A picture whose blocks at the right or bottom are part-filled cannot be
// turned without loss wherever those would come first; it is encoded again
// with every pixel, and is not trimmed.
TEST(JpegTurnTest, PartBlocksAreReencodedWithEveryPixelWhereALosslessTurnWouldCutThem) {
    // Upright 44 x 60 from a stored 60 x 44 for quarter turns: 44 is no
    // multiple of 16, the height of a 4:2:0 block row.
    const Photo photo{"4:2:0, 60 x 44 stored", 60, 44, Sampling(2, 2)};
    struct Case {
        int orientation;
        TurnWay way;
    };
    // Stored 60 x 44 (upright 60 x 44, or 44 x 60): neither side fills
    // whole 16-pixel blocks, so only the transpose moves blocks alone.
    const Case cases[] = {{2, TurnWay::Reencoded}, {3, TurnWay::Reencoded}, {4, TurnWay::Reencoded},
                          {5, TurnWay::Lossless},  {6, TurnWay::Reencoded}, {7, TurnWay::Reencoded},
                          {8, TurnWay::Reencoded}};
    for (const Case& c : cases) {
        const bool swap = OrientationSwapsSides(c.orientation);
        // Chosen so that the stored picture is 60 x 44 in every case: orientation 6 starts from 44
        // x 60 upright, which StoredPhoto turns back.
        const Photo upright{photo.what, swap ? 44 : 60, swap ? 60 : 44, photo.options};
        const std::string what = "orientation " + std::to_string(c.orientation);
        const std::vector<uint8_t> stored = StoredPhoto(upright, c.orientation, true);
        TurnedJpeg turned;
        std::string problem;
        ASSERT_TRUE(TurnJpegUpright(stored.data(), stored.size(), c.orientation, turned, problem)) << what;
        EXPECT_EQ(turned.way, c.way) << what;
        const testing_support::JpegFacts facts = testing_support::InspectJpeg(turned.bytes);
        // The full sides must be there: a turn that trimmed to whole units would leave 48 of the
        // 60 pixels and 32 of the 44.
        EXPECT_EQ(facts.width, upright.width) << what;
        EXPECT_EQ(facts.height, upright.height) << what;
        ExpectCornersUpright(turned, what);
        EXPECT_EQ(ExifFactsOfFileStart(turned.bytes.data(), turned.bytes.size()).orientation, 1) << what;
        if (c.way == TurnWay::Reencoded) {
            // The quantisation table follows from the quality, so this shows that the picture was
            // encoded at the quality meant for it.
            EXPECT_EQ(facts.lumaTable, testing_support::ExpectedLumaTable(kTurnReencodeQuality)) << what;
        }
    }
}

TEST(JpegTurnTest, OtherSegmentsComeAlongAndAPictureWithoutExifGetsNone) {
    const Photo photo{"4:4:4", 32, 16, Sampling(1, 1)};
    std::vector<uint8_t> stored = StoredPhoto(photo, 6, false);
    // A comment after the start, as editors leave them.
    const std::string comment = "a comment to keep";
    // A segment's length counts its own two bytes but not the marker: the 17 characters here give
    // 19.
    const size_t length = comment.size() + 2;
    // Offset 2 is just after the two-byte start marker. The comment's marker and length take four
    // bytes, so its text goes in at offset 6.
    stored.insert(stored.begin() + 2, {0xFF, 0xFE, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    stored.insert(stored.begin() + 6, comment.begin(), comment.end());
    for (bool partBlocks : {false, true}) {
        std::vector<uint8_t> input = stored;
        if (partBlocks) {
            // Stored for orientation 6 this is 18 x 30, and neither side is a multiple of 16, so
            // the turn has to encode again. The 32 x 16 picture at 4:4:4 fills whole 8 x 8 blocks
            // and takes the lossless way. The comment must survive both.
            const Photo odd{"4:2:0", 30, 18, Sampling(2, 2)};
            input = StoredPhoto(odd, 6, false);
            input.insert(input.begin() + 2, {0xFF, 0xFE, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
            input.insert(input.begin() + 6, comment.begin(), comment.end());
        }
        TurnedJpeg turned;
        std::string problem;
        ASSERT_TRUE(TurnJpegUpright(input.data(), input.size(), 6, turned, problem));
        EXPECT_EQ(turned.way, partBlocks ? TurnWay::Reencoded : TurnWay::Lossless);
        const std::string bytes(turned.bytes.begin(), turned.bytes.end());
        EXPECT_NE(bytes.find(comment), std::string::npos) << partBlocks;
        EXPECT_EQ(bytes.find("Exif"), std::string::npos) << partBlocks;
        EXPECT_EQ(ExifFactsOfFileStart(turned.bytes.data(), turned.bytes.size()).orientation, 1);
    }
}

// The thumbnail is stored in the same orientation as the picture, 16 x 32 for an upright 32 x 16,
// so it must be turned along with it or it would lie on its side once the block says 1.
TEST(JpegTurnTest, TheExifThumbnailIsTurnedWithThePicture) {
    const Photo photo{"4:2:0", 64, 48, Sampling(2, 2)};
    int storedWidth = 0;
    int storedHeight = 0;
    const std::vector<uint8_t> small = testing_support::StoredForOrientation(
        testing_support::CornerQuarters(32, 16), 32, 16, 3, 8, &storedWidth, &storedHeight);
    testing_support::ExifFixture exif;
    exif.orientation = 8;
    exif.thumbnail = testing_support::EncodeJpeg(small, storedWidth, storedHeight, testing_support::JpegKind::Rgb);
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> pixels = testing_support::StoredForOrientation(
        testing_support::CornerQuarters(64, 48), 64, 48, 3, 8, &w, &h);
    const std::vector<uint8_t> stored = testing_support::WithExifSegment(
        testing_support::EncodeJpeg(pixels, w, h, testing_support::JpegKind::Rgb, photo.options),
        testing_support::ExifBlock(exif));
    TurnedJpeg turned;
    std::string problem;
    ASSERT_TRUE(TurnJpegUpright(stored.data(), stored.size(), 8, turned, problem));
    // The thumbnail: the second start of a picture in the file.
    const std::string bytes(turned.bytes.begin(), turned.bytes.end());
    // Starting at offset 2 skips the file's own start marker, so the next one found is the
    // thumbnail's, inside the EXIF segment ahead of the picture data.
    const size_t thumbnail = bytes.find("\xFF\xD8", 2);
    ASSERT_NE(thumbnail, std::string::npos);
    // Runs on to the end of the file; the decoder stops at the thumbnail's own end marker, so the
    // bytes after it do no harm.
    const std::vector<uint8_t> thumb(turned.bytes.begin() + static_cast<ptrdiff_t>(thumbnail), turned.bytes.end());
    const testing_support::JpegFacts facts = testing_support::InspectJpeg(thumb);
    EXPECT_EQ(facts.width, 32);
    EXPECT_EQ(facts.height, 16);
    EXPECT_EQ(ColourAt(thumb, 1, 1), "E02020");
    // One pixel in from the bottom right corner of the 32 x 16 thumbnail, whose last pixel is (31,
    // 15).
    EXPECT_EQ(ColourAt(thumb, 30, 14), "E0E020");
}

TEST(JpegTurnTest, WhatIsNoJpegIsRefusedWithAReason) {
    const std::string text = "not a picture at all";
    TurnedJpeg turned;
    std::string problem;
    EXPECT_FALSE(TurnJpegUpright(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 6, turned, problem));
    EXPECT_EQ(problem, "it is not a JPEG picture that can be read");
    const Photo photo{"4:2:0", 64, 48, Sampling(2, 2)};
    std::vector<uint8_t> stored = StoredPhoto(photo, 6, true);
    stored.resize(stored.size() / 2);  // cut in its data: decoding fails where blocks would be re-encoded
    // Cleared so that the message from the first refusal cannot stand in for one from the second.
    problem.clear();
    const bool turnedCut = TurnJpegUpright(stored.data(), stored.size(), 6, turned, problem);
    // Either outcome is accepted for a cut file, but a refusal must come with a reason.
    EXPECT_TRUE(turnedCut || !problem.empty());
}

}  // namespace
