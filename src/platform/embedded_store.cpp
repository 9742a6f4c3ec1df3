#include "platform/embedded_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

// The archive is found from the end of the file (its end-of-central-directory
// record), so it works whether or not its offsets were adjusted for the
// bytes in front of it: the slice handed to libzip starts where the
// archive's own offsets count from.

namespace plat {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;      // PK\5\6
constexpr uint32_t kCentralSignature = 0x02014b50;  // PK\1\2
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kMaxComment = 65535;
// Nothing bigger is read into memory.
constexpr uint64_t kMaxSlice = 512ull * 1024 * 1024;
constexpr uint64_t kMaxTotal = 512ull * 1024 * 1024;
// Pictures barely deflate, so an archive whose entries claim far more than
// its own size is a bomb: the entries may unpack to a few times the archive.
constexpr uint64_t kUnpackFactor = 4;
constexpr uint64_t kUnpackAllowance = 1024 * 1024;
// Ids are 16-bit, as resource ids are on Windows, and a store holds no more
// blobs than one type can have: many tiny entries cost memory and time of
// their own, whatever their bytes.
constexpr uint32_t kMaxBlobId = 0xFFFF;
constexpr size_t kMaxBlobs = size_t{kMaxBlobId} + 1;

uint64_t UnpackBudget(uint64_t sliceSize) {
    return std::min(kMaxTotal, sliceSize * kUnpackFactor + kUnpackAllowance);
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadAt(int fd, uint64_t offset, uint8_t* buffer, size_t count) {
    while (count > 0) {
        ssize_t n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { if (fd_ >= 0) ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Non-blocking, so that a pipe under the name is refused rather than waited
// on; regular files ignore the flag.
bool OpenRegular(const std::string& path, int* fd, uint64_t* size) {
    *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0) return false;
    struct stat st;
    if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(*fd);
        *fd = -1;
        return false;
    }
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Finds the end record and from it the base of the archive's offsets and,
// when asked, its first byte (the lowest local header named by the central
// directory, or the directory itself).
bool LocateIn(int fd, uint64_t fileSize, uint64_t* start, uint64_t* begin = nullptr) {
    if (fileSize < kEndRecordSize) return false;
    uint64_t tailSize = std::min<uint64_t>(fileSize, kEndRecordSize + kMaxComment);
    std::string tail(static_cast<size_t>(tailSize), '\0');
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&tail[0]);
    uint64_t tailStart = fileSize - tailSize;
    if (!ReadAt(fd, tailStart, bytes, tail.size())) return false;
    for (uint64_t i = tailSize - kEndRecordSize + 1; i-- > 0;) {
        const uint8_t* record = bytes + i;
        if (Le32(record) != kEndSignature) continue;
        // The record and its comment must end the file.
        if (i + kEndRecordSize + Le16(record + 20) != tailSize) continue;
        uint64_t centralSize = Le32(record + 12);
        uint64_t centralOffset = Le32(record + 16);
        if (Le32(record + 12) == 0xFFFFFFFFu || Le32(record + 16) == 0xFFFFFFFFu) return false;
        uint64_t endOffset = tailStart + i;
        if (centralSize + centralOffset > endOffset) return false;
        uint64_t centralStart = endOffset - centralSize;
        if (centralSize > 0) {
            uint8_t signature[4];
            if (!ReadAt(fd, centralStart, signature, 4) || Le32(signature) != kCentralSignature) {
                return false;
            }
        }
        *start = centralStart - centralOffset;
        if (begin != nullptr) {
            *begin = centralStart;
            if (centralSize > kMaxSlice) return false;
            std::string central(static_cast<size_t>(centralSize), '\0');
            uint8_t* c = reinterpret_cast<uint8_t*>(&central[0]);
            if (!ReadAt(fd, centralStart, c, central.size())) return false;
            for (uint64_t at = 0; at + 46 <= centralSize;) {
                if (Le32(c + at) != kCentralSignature) break;
                uint64_t local = *start + Le32(c + at + 42);
                if (local < *begin) *begin = local;
                at += 46 + static_cast<uint64_t>(Le16(c + at + 28)) + Le16(c + at + 30) + Le16(c + at + 32);
            }
        }
        return true;
    }
    return false;
}

// "<type>/<id>" with a plain decimal id of 0 to 65535 (no sign, no leading
// zeros).
bool IsBlobName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr || slash == name) return false;
    const char* digits = slash + 1;
    size_t length = std::strlen(digits);
    if (length == 0 || length > 5 || (length > 1 && digits[0] == '0')) return false;
    uint32_t id = 0;
    for (size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        id = id * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    return id <= kMaxBlobId;
}

}  // namespace

bool EmbeddedStore::LocateArchive(const std::string& path, uint64_t* base, uint64_t* begin) {
    int fd = -1;
    uint64_t size = 0;
    if (!OpenRegular(path, &fd, &size)) return false;
    FileCloser closer(fd);
    uint64_t foundBase = 0, foundBegin = 0;
    if (!LocateIn(fd, size, &foundBase, &foundBegin)) return false;
    if (base != nullptr) *base = foundBase;
    if (begin != nullptr) *begin = foundBegin;
    return true;
}

EmbeddedStore::EmbeddedStore(const std::string& programPath) {
    int fd = -1;
    uint64_t fileSize = 0;
    if (!OpenRegular(programPath, &fd, &fileSize)) return;
    FileCloser closer(fd);
    uint64_t start = 0;
    if (!LocateIn(fd, fileSize, &start)) return;
    uint64_t sliceSize = fileSize - start;
    if (sliceSize > kMaxSlice) return;
    std::vector<uint8_t> slice(static_cast<size_t>(sliceSize));
    if (!ReadAt(fd, start, slice.data(), slice.size())) return;

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(slice.data(), slice.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return;
    }
    const uint64_t budget = UnpackBudget(sliceSize);
    uint64_t total = 0;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count && blobs_.size() < kMaxBlobs; ++index) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) continue;
        if ((st.valid & ZIP_STAT_NAME) == 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
            (st.valid & ZIP_STAT_COMP_SIZE) == 0 || !IsBlobName(st.name)) {
            continue;
        }
        // Sizes must fit the slice they came from and the memory budget.
        if (st.comp_size > sliceSize || st.size > budget - total) continue;
        if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 && st.comp_method == ZIP_CM_STORE &&
            st.size != st.comp_size) {
            continue;
        }
        std::string name = st.name;
        if (blobs_.count(name) != 0) continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (file == nullptr) continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
        uint64_t got = 0;
        bool ok = true;
        while (got < st.size) {
            zip_int64_t n = zip_fread(file, bytes.data() + got, st.size - got);
            if (n <= 0) {
                ok = false;
                break;
            }
            got += static_cast<uint64_t>(n);
        }
        if (ok) {
            // Reading past the end makes libzip check the CRC.
            uint8_t extra;
            ok = zip_fread(file, &extra, 1) == 0;
        }
        if (zip_fclose(file) != 0) ok = false;
        if (!ok) continue;
        total += st.size;
        blobs_.emplace(std::move(name), std::move(bytes));
    }
    zip_discard(archive);
}

bool EmbeddedStore::Find(const char* type, int id, const uint8_t** data, size_t* size) const {
    if (type == nullptr || id < 0) return false;
    auto found = blobs_.find(std::string(type) + "/" + std::to_string(id));
    if (found == blobs_.end()) return false;
    static const uint8_t kEmpty = 0;
    if (data != nullptr) *data = found->second.empty() ? &kEmpty : found->second.data();
    if (size != nullptr) *size = found->second.size();
    return true;
}

}  // namespace plat
