#pragma once

// Re-encodes a BMP, PNG, GIF or TIFF picture as JPEG for a show, whose
// embedded pictures are read as JPEG. The picture is decoded as the player
// decodes it (its own BMP reader, the importer for the rest, on the desktop
// backend with no display) and written with the program's JPEG writer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "picture_kind.h"
#include "platform/backend.h"

// "At a high quality": 95 for libjpeg.
constexpr float kReencodeQuality = 0.95f;

class CPictureReencoder {
public:
    CPictureReencoder() = default;
    // Stops the importer and removes the backend.
    ~CPictureReencoder();

    CPictureReencoder(const CPictureReencoder&) = delete;
    CPictureReencoder& operator=(const CPictureReencoder&) = delete;

    // The JPEG file's bytes for the picture at `path`; false with `problem`
    // naming the file and saying why.
    bool Reencode(const std::string& path, PictureKind kind, std::vector<uint8_t>& jpeg, std::string& problem);

    // The picture at `path` decoded whole at its own size as the player
    // decodes it; false with `problem` naming the file and saying why.
    bool Decode(const std::string& path, PictureKind kind, std::unique_ptr<CImage>& picture, std::string& problem);

private:
    // The backend and the importer, made on first use.
    bool Ready(std::string& problem);

    std::unique_ptr<plat::Backend> backend_;
    bool started_ = false;
};
