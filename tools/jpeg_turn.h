#pragma once

// Turning a JPEG picture upright from its EXIF orientation with TurboJPEG.
// Where the picture's size allows it the turn is lossless: the compressed
// blocks are moved, nothing is decoded. A picture whose edge does not fill
// whole blocks on a side the turn would bring to the top or left cannot be
// turned that way without losing that edge, so it is decoded, turned and
// encoded again at quality 95 instead: every pixel is kept. Either way the
// picture's other segments (ICC profile, XMP, comments) come along and its
// EXIF data says orientation 1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTurnReencodeQuality = 95;

enum class TurnWay { Lossless, Reencoded };

struct TurnedJpeg {
    std::vector<uint8_t> bytes;
    TurnWay way = TurnWay::Lossless;
    int32_t width = 0;   // upright
    int32_t height = 0;
};

// The largest picture turned, in pixels: the player shows none larger.
constexpr uint64_t kMaxTurnPixels = uint64_t{1} << 28;

// `orientation` 2..8 (1 copies the data). False with `problem` saying why
// when the data is no JPEG TurboJPEG reads, or is too large.
bool TurnJpegUpright(const uint8_t* data, size_t size, int32_t orientation, TurnedJpeg& turned,
                     std::string& problem);
