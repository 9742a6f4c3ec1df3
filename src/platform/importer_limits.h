#pragma once

// What every image importer accepts: paths that fit a length-prefixed name
// field (on Windows, any path the program can name: long paths work there),
// and pictures that fit a 32-bit offscreen buffer of sane size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace plat {

#ifdef _WIN32
constexpr size_t kImporterMaxPathLength = 1023;
#else
constexpr size_t kImporterMaxPathLength = 255;
#endif
constexpr int64_t kImporterMaxSide = 32768;
constexpr int64_t kImporterMaxPixels = int64_t{1} << 26;   // 64 M pixels: 256 MB at 32 bits
// The most a picture's decoded form may take, in whatever form its library
// decodes it (16-bit and float samples take two to four times a 32-bit
// picture): more is refused before decoding.
constexpr int64_t kImporterMaxDecodedBytes = kImporterMaxPixels * 4;

inline bool ImporterSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kImporterMaxSide && height <= kImporterMaxSide &&
           width * height <= kImporterMaxPixels;
}

inline bool ImporterDecodeAcceptable(int64_t width, int64_t height, int64_t bitsPerPixel) {
    return ImporterSizeAcceptable(width, height) && bitsPerPixel > 0 && bitsPerPixel <= 128 &&
           (width * height * bitsPerPixel + 7) / 8 <= kImporterMaxDecodedBytes;
}

// Not empty, not longer than the name field, no NUL inside.
inline bool ImporterPathAcceptable(const std::string& path) {
    return !path.empty() && path.size() <= kImporterMaxPathLength &&
           std::memchr(path.data(), '\0', path.size()) == nullptr;
}

}  // namespace plat
