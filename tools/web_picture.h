#pragma once

// One picture of a web show: decoded as the player decodes it, turned
// upright from its EXIF orientation, scaled down into the box when it is
// larger (never enlarged), and written as a new JPEG file at quality 85 by
// the program's own writer. Each call works on its one picture alone, so
// that pictures may be made side by side.

#include <cstdint>
#include <string>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "picture_kind.h"
#include "picture_reencoder.h"

// Quality of the web show's pictures: 85 for libjpeg.
constexpr float kWebPictureQuality = 0.85f;

struct WebPictureResult {
    bool written = false;
    // The target could not be written (a full disk, say): the batch stops.
    // Otherwise a failure is the picture's own and it is left out.
    bool targetFailed = false;
    int32_t width = 0;
    int32_t height = 0;
    std::string problem;  // names the file and says why, when not written
};

// Why writing a file or folder failed, in words, with the result code.
std::string WhyNotWritten(ResultCode code);

// JPEG and BMP pictures are read band by band straight into their fitted
// size (in a box turned with them when a quarter turn will stand them up);
// other kinds are decoded whole through the importer.
WebPictureResult MakeWebPicture(const std::string& source, PictureKind kind, int32_t orientation,
                                const CFileSp& target, int32_t boxWidth, int32_t boxHeight);
