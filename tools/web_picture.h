#pragma once

// One picture of a web show: decoded as the player decodes it, turned
// upright from its EXIF orientation, scaled down into the box when it is
// larger (never enlarged), compressed at quality 85 by the program's own
// writer and written as a new file. Each step works on its one picture
// alone, so that pictures may be made side by side and written in order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "imaging/image.h"
#include "picture_kind.h"
#include "picture_reencoder.h"

// Quality of the web show's pictures: 85 for libjpeg.
constexpr float kWebPictureQuality = 0.85f;

struct WebPictureResult {
    bool written = false;
    // The target could not be written (a full disk, say): the batch stops.
    // Otherwise a failure is the picture's own and it is left out.
    bool targetFailed = false;
    std::string problem;  // names the file and says why, when not written
};

// Why writing a file or folder failed, in words, with the result code.
std::string WhyNotWritten(ResultCode code);

// The picture decoded, upright and fitted: JPEG and BMP pictures are read
// band by band straight into their fitted size (in a box turned with them
// when a quarter turn will stand them up), on any thread; other kinds are
// decoded whole through the importer, on the platform layer's thread. False
// with `problem` naming the file and saying why (the picture is left out).
bool DecodeWebPicture(const std::string& source, PictureKind kind, int32_t orientation, int32_t boxWidth,
                      int32_t boxHeight, std::unique_ptr<CImage>& picture, std::string& problem);

// The picture compressed at quality 85, on any thread.
bool EncodeWebPicture(const CImage& picture, std::vector<uint8_t>& jpeg, std::string& problem,
                      const std::string& source);

// The compressed picture as a new file; a failure is the target's (nothing
// of the file is left).
WebPictureResult WriteWebPicture(const CFileSp& target, const std::vector<uint8_t>& jpeg);
