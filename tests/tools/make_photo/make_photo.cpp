// glimmerly-make-photo: a JPEG as a phone or camera stores it, for the
// tool's tests and benchmarks.
//
//   glimmerly-make-photo OUT.jpg WIDTH HEIGHT [--orientation N] [--sampling 444|422|420]
//                        [--date "YYYY:MM:DD HH:MM:SS"] [--detail] [--quality Q] [--thumbnail]
//
// WIDTH x HEIGHT is the picture as it is meant to be seen. Without --detail
// it is four solid quarters (top left red E02020, top right green 20C020,
// bottom left blue 2020E0, bottom right yellow E0E020); with it, gradients,
// stripes and noise as a photo has. The pixels are stored turned so that a
// viewer honouring EXIF orientation N shows them upright, and the EXIF data
// says N (with no --orientation there is no orientation entry).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: glimmerly-make-photo OUT.jpg WIDTH HEIGHT [--orientation N] [--sampling 444|422|420]\n"
                 "       [--date \"YYYY:MM:DD HH:MM:SS\"] [--detail] [--quality Q] [--thumbnail]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return Usage();
    }
    const std::string out = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000) {
        return Usage();
    }
    testing_support::ExifFixture exif;
    testing_support::JpegOptions options;
    bool detail = false;
    bool thumbnail = false;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--orientation" && more) {
            exif.orientation = std::atoi(argv[++i]);
        } else if (arg == "--date" && more) {
            exif.dateTaken = argv[++i];
        } else if (arg == "--quality" && more) {
            options.quality = std::atoi(argv[++i]);
        } else if (arg == "--sampling" && more) {
            const std::string sampling = argv[++i];
            if (sampling == "444") {
                options.fullChroma = true;
            } else if (sampling == "422") {
                options.lumaH = 2;
                options.lumaV = 1;
            } else if (sampling != "420") {
                return Usage();
            }
        } else if (arg == "--detail") {
            detail = true;
        } else if (arg == "--thumbnail") {
            thumbnail = true;
        } else {
            return Usage();
        }
    }
    const std::vector<uint8_t> upright =
        detail ? testing_support::MakeColourfulRgb(width, height, 7) : testing_support::CornerQuarters(width, height);
    int storedWidth = 0;
    int storedHeight = 0;
    const std::vector<uint8_t> stored = testing_support::StoredForOrientation(
        upright, width, height, 3, exif.orientation, &storedWidth, &storedHeight);
    std::vector<uint8_t> jpeg =
        testing_support::EncodeJpeg(stored, storedWidth, storedHeight, testing_support::JpegKind::Rgb, options);
    if (jpeg.empty()) {
        std::fprintf(stderr, "glimmerly-make-photo: the encoder refused the picture\n");
        return 1;
    }
    exif.pixelWidth = storedWidth;
    exif.pixelHeight = storedHeight;
    if (thumbnail) {
        // 160 x 120 as cameras make them, stored the same way round.
        const int thumbWidth = width >= height ? 160 : 120;
        const int thumbHeight = width >= height ? 120 : 160;
        int smallWidth = 0;
        int smallHeight = 0;
        const std::vector<uint8_t> small = testing_support::StoredForOrientation(
            testing_support::CornerQuarters(thumbWidth, thumbHeight), thumbWidth, thumbHeight, 3, exif.orientation,
            &smallWidth, &smallHeight);
        exif.thumbnail =
            testing_support::EncodeJpeg(small, smallWidth, smallHeight, testing_support::JpegKind::Rgb);
    }
    if (exif.orientation != 0 || !exif.dateTaken.empty() || thumbnail) {
        jpeg = testing_support::WithExifSegment(jpeg, testing_support::ExifBlock(exif));
    }
    if (!testing_support::WriteBytes(out, jpeg)) {
        std::fprintf(stderr, "glimmerly-make-photo: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
