#pragma once

// Re-encodes a BMP, PNG, GIF or TIFF picture as JPEG for a show, whose
// embedded pictures are read as JPEG, in two steps: the picture decoded as
// the player decodes it (its own BMP reader, the importer for the rest, on
// the desktop backend with no display), then written with the program's
// JPEG writer. The importer's decoding belongs to the thread that made the
// reencoder; BMP decoding and the JPEG writing may run on any thread.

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

    // The picture at `path` decoded at its own size; false with `problem`
    // naming the file and saying why. An Imported picture only on the thread
    // that made the reencoder; a BMP on any (the reencoder is not touched).
    bool Decode(const std::string& path, PictureKind kind, std::unique_ptr<CImage>& picture,
                std::string& problem);
    // The JPEG file's bytes for a decoded picture, on any thread; false with
    // `problem` naming `path` and saying why.
    static bool Encode(const std::string& path, const CImage& picture, std::vector<uint8_t>& jpeg,
                       std::string& problem);

private:
    // The backend and the importer, made on first use.
    bool Ready(std::string& problem);

    std::unique_ptr<plat::Backend> backend_;
    bool started_ = false;
};
