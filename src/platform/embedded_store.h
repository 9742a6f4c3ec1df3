#pragma once

// The embedded image store: a zip archive appended to the program file,
// holding stored entries named "<type>/<id>" ("RT_RCDATA/0", ...). It answers
// whether a blob with an integer id exists and gives its bytes. A file with
// no archive, or a damaged one, holds nothing.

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

    // Where the appended archive lies in the file: from `start` (where its
    // own offsets count from) to the end of the file. False when the file
    // carries none.
    static bool LocateArchive(const std::string& path, uint64_t* start, uint64_t* end);

private:
    std::map<std::string, std::vector<uint8_t>> blobs_;
};

}  // namespace plat
