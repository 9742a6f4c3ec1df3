#pragma once

// The embedded image store. On Linux: a zip archive appended to the program
// file, holding stored entries named "<type>/<id>" ("RT_RCDATA/0", ...). On
// Windows: the program file's own resources of type RT_RCDATA with integer
// ids. It answers whether a blob with an integer id exists and gives its
// bytes. A file with no archive (no such resources), or a damaged one, holds
// nothing.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

class EmbeddedStore {
public:
    explicit EmbeddedStore(const std::string& programPath);

    // The blob of `type` with integer id `id`; data stays valid for the
    // store's life.
    bool Find(const char* type, int id, const uint8_t** data, size_t* size) const;

    // Where the appended archive lies in the file: `base` is where its own
    // offsets count from (0 when they were adjusted for the bytes in front),
    // `begin` its first byte; it runs to the end of the file. False when the
    // file carries none.
    static bool LocateArchive(const std::string& path, uint64_t* base, uint64_t* begin);

#ifdef _WIN32
    // Replaces every RT_RCDATA resource of the program file at `path` with
    // `blobs` (id 0..65535, at least one byte each: an empty resource
    // cannot be stored) and keeps every other resource. On failure the file
    // is left as it was and
    // `*systemError` (when given) holds the system's error code.
    static bool WriteResources(const std::string& path,
                               const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs,
                               uint32_t* systemError);
#endif

private:
    // The name a blob is kept under: "<type>/<id>", as the archive's entries
    // are named.
    static std::string BlobKey(const char* type, int id);

    std::map<std::string, std::vector<uint8_t>> blobs_;
};

}  // namespace plat
