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

inline bool ImporterSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kImporterMaxSide && height <= kImporterMaxSide &&
           width * height <= kImporterMaxPixels;
}

// Not empty, not longer than the name field, no NUL inside.
inline bool ImporterPathAcceptable(const std::string& path) {
    return !path.empty() && path.size() <= kImporterMaxPathLength &&
           std::memchr(path.data(), '\0', path.size()) == nullptr;
}

}  // namespace plat
