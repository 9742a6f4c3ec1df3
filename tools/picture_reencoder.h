#pragma once

// Decodes a picture as the player decodes it (its own BMP and JPEG readers,
// the importer for the rest, on the tool's backend with no display), turns it
// upright, and re-encodes it as JPEG with the program's JPEG writer: for a
// show, whose embedded pictures are read as JPEG, and for the pictures the
// importer reads that carry an orientation.

#include <cstdint>
#include <string>
#include <vector>

#include "picture_kind.h"

class CImage;

// "At a high quality": 95 for libjpeg.
constexpr float kReencodeQuality = 0.95f;

// The picture at `path`, decoded at its own size as the player shows it and
// turned upright from `orientation`, handed out through `picture` (the
// caller deletes it, also on failure). False with `problem` saying why.
// Pictures of the importer's types need the platform layer's thread.
bool DecodeAsPlayer(const std::string& path, PictureKind kind, int32_t orientation, CImage** picture,
                    std::string& problem);

class CPictureReencoder {
public:
    CPictureReencoder() = default;

    CPictureReencoder(const CPictureReencoder&) = delete;
    CPictureReencoder& operator=(const CPictureReencoder&) = delete;

    // The JPEG file's bytes for the picture at `path`, upright; false with
    // `problem` saying why. Written through a temporary file of this run.
    bool Reencode(const std::string& path, PictureKind kind, int32_t orientation, std::vector<uint8_t>& jpeg,
                  std::string& problem);
};
