/*
 * Builds EXIF blocks with libexif, splices them into JPEG bytes, and makes pixels to go with them.
 * The parts fit together in one order: CornerQuarters gives an upright picture,
 * StoredForOrientation turns it into what a camera would have stored, and once that is encoded,
 * WithExifSegment inserts the ExifBlock naming the same orientation.
 */
#include "support/exif_fixture.h"

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>

#include "imaging/turn.h"

namespace testing_support {

namespace {

// The entry joins its content before it is initialised, because libexif takes the byte order from
// the parent data. The returned pointer is borrowed and lasts as long as `exif`.
ExifEntry* AddEntry(ExifData* exif, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[ifd], entry);
    exif_entry_initialize(entry, tag);
    exif_entry_unref(entry);  // the content holds it
    return entry;
}

// The turn that undoes `orientation`: quarter turns the other way round,
// mirrors themselves.
int Inverse(int orientation) {
    // 6 and 8 are the quarter turns and undo each other. The half turn (3) and the mirrored
    // orientations, applied twice, give the picture back.
    if (orientation == 6) return 8;
    if (orientation == 8) return 6;
    return orientation;
}

}  // namespace

std::vector<uint8_t> ExifBlock(const ExifFixture& fixture) {
    ExifData* exif = exif_data_new();
    // This default option lets libexif add, correct or drop entries to suit the specification; the
    // block should hold what is added below.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // Set before any value is written, since the exif_set calls encode with `order`.
    exif_data_set_byte_order(exif, fixture.bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL);
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    AddEntry(exif, EXIF_IFD_0, EXIF_TAG_X_RESOLUTION);
    if (fixture.orientation != 0) {
        exif_set_short(AddEntry(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION)->data, order,
                       static_cast<ExifShort>(fixture.orientation));
    }
    if (!fixture.dateTaken.empty()) {
        ExifEntry* entry = AddEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
        // The field is 19 characters and a closing zero. Clearing it first removes what
        // initialisation put there, so a shorter date also ends in zeros.
        if (entry->data != nullptr && entry->size >= 20) {
            std::memset(entry->data, 0, entry->size);
            std::memcpy(entry->data, fixture.dateTaken.data(), std::min<size_t>(19, fixture.dateTaken.size()));
        }
    }
    if (fixture.pixelWidth > 0) {
        ExifEntry* across = AddEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION);
        ExifEntry* down = AddEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION);
        // Both sides follow the format libexif gave the width entry; the short form holds values
        // up to 65535.
        if (across->format == EXIF_FORMAT_LONG) {
            exif_set_long(across->data, order, static_cast<ExifLong>(fixture.pixelWidth));
            exif_set_long(down->data, order, static_cast<ExifLong>(fixture.pixelHeight));
        } else {
            exif_set_short(across->data, order, static_cast<ExifShort>(fixture.pixelWidth));
            exif_set_short(down->data, order, static_cast<ExifShort>(fixture.pixelHeight));
        }
    }
    if (!fixture.thumbnail.empty()) {
        AddEntry(exif, EXIF_IFD_1, EXIF_TAG_X_RESOLUTION);
        // Allocated with malloc because `exif` takes ownership and releases it in exif_data_unref.
        exif->data = static_cast<unsigned char*>(std::malloc(fixture.thumbnail.size()));
        std::memcpy(exif->data, fixture.thumbnail.data(), fixture.thumbnail.size());
        exif->size = static_cast<unsigned int>(fixture.thumbnail.size());
    }
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &saved, &size);
    // If nothing was saved, the pointer is null and the size 0, which makes an empty block.
    std::vector<uint8_t> block(saved, saved + size);
    std::free(saved);
    exif_data_unref(exif);
    return block;
}

std::vector<uint8_t> WithExifSegment(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& block) {
    size_t at = 2;
    // FF E0 is the JFIF segment. Its length counts its own two bytes but not the marker, so the
    // usual length of 16 gives 4 + 16 = 20 as the insertion point.
    if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
        at = 4 + (static_cast<size_t>(jpeg[4]) << 8 | jpeg[5]);
    }
    // The length field counts itself and has 16 bits, so `block` may have at most 65533 bytes.
    const size_t length = block.size() + 2;
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(at));
    out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(at), jpeg.end());
    return out;
}

std::vector<uint8_t> StoredForOrientation(const std::vector<uint8_t>& upright, int width, int height,
                                          int components, int orientation, int* storedWidth,
                                          int* storedHeight) {
    const bool swap = OrientationSwapsSides(orientation);
    *storedWidth = swap ? height : width;
    *storedHeight = swap ? width : height;
    std::vector<uint8_t> stored(upright.size());
    // Turning by the inverse means that the viewer's own turn restores `upright`: for orientation
    // 6 a 4 x 2 picture is turned by 8 and stored as 2 x 4.
    TurnPixels(upright.data(), width, height, static_cast<ptrdiff_t>(width) * components, components,
               Inverse(orientation), stored.data(), static_cast<ptrdiff_t>(*storedWidth) * components);
    return stored;
}

std::vector<uint8_t> CornerQuarters(int width, int height) {
    static const uint8_t kColours[4][3] = {{0xE0, 0x20, 0x20}, {0x20, 0xC0, 0x20}, {0x20, 0x20, 0xE0},
                                           {0xE0, 0xE0, 0x20}};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 1 is the lower half, bit 0 the right half. With odd sizes the middle goes right
            // or down: at width 5, x = 2 already counts as right.
            const int quarter = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            std::memcpy(&pixels[(static_cast<size_t>(y) * width + x) * 3], kColours[quarter], 3);
        }
    }
    return pixels;
}

}  // namespace testing_support
