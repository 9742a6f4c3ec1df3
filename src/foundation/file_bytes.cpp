/*
 * Reads and writes whole files in one call over file_calls. Reading checks the size against a
 * limit before it allocates. Writing either creates a file that must not exist yet, or fills a new
 * file beside the target and renames it over the target, so a failed write leaves the old contents
 * alone. ClearStaleReplacements finds abandoned files of that second kind by their names, so its
 * pattern must match the names ReplaceFileBytes builds.
 */
#include "foundation/file_bytes.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "foundation/file_calls.h"
#include "foundation/path_parts.h"
#include "foundation/random_name.h"

namespace {

constexpr const char* kReplacementMark = ".new";
constexpr int kNameAttempts = 16;
// A replacement file this old was left by one that never finished.
constexpr int64_t kStaleSeconds = 60;

// Writes the bytes to the new file open at `fd`, syncs it when asked (a full
// disk may say so only then) and closes it; the first failure.
ResultCode FillAndClose(int fd, const void* bytes, size_t size, bool sync) {
    uint64_t done = 0;
    ResultCode result = file_calls::WriteFully(fd, bytes, size, done);
    if (result == resOK && sync) {
        result = file_calls::Sync(fd);
    }
    // Closes after a failed write too, so the descriptor is not leaked; an earlier failure takes
    // precedence over that of closing.
    const ResultCode closed = file_calls::CloseFile(fd);
    return result != resOK ? result : closed;
}

}  // namespace

ResultCode ReadFileBytes(const char* path, uint64_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int fd = -1;
    bool notRegular = false;
    ResultCode result = file_calls::OpenExisting(path, kOpenRead, fd, &notRegular);
    if (result != resOK) {
        return notRegular ? resInvalid : result;
    }
    int64_t size = 0;
    result = file_calls::SizeOf(fd, size);
    // The negative test comes first, since the casts would turn -1 into a huge size. The SIZE_MAX
    // test matters where size_t is narrower than 64 bits.
    if (result == resOK && (size < 0 || static_cast<uint64_t>(size) > limit ||
                            static_cast<uint64_t>(size) > SIZE_MAX)) {
        result = resNoMemory;
    }
    if (result == resOK) {
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            result = resNoMemory;
        }
    }
    uint64_t done = 0;
    if (result == resOK) {
        result = file_calls::ReadFully(fd, bytes.data(), bytes.size(), done);
    }
    if (result == resOK && done != bytes.size()) {
        result = resIOError;  // shrank while it was read
    }
    file_calls::CloseFile(fd);
    if (result != resOK) {
        bytes.clear();
    }
    return result;
}

ResultCode WriteNewFileBytes(const char* path, const void* bytes, size_t size, bool program) {
    int fd = -1;
    ResultCode result = file_calls::CreateExclusive(path, fd, program);
    if (result != resOK) {
        return result;
    }
    result = FillAndClose(fd, bytes, size, false);
    // Reached only when this call created the file, so a file that was there before is never
    // removed.
    if (result != resOK) {
        file_calls::Remove(path);
    }
    return result;
}

ResultCode ReplaceFileBytes(const char* path, const void* bytes, size_t size, bool program) {
    std::string beside;
    int fd = -1;
    // Starts as resFileExists to enter the loop. Only a name already taken draws another suffix;
    // any other failure ends the attempts at once.
    ResultCode result = resFileExists;
    for (int attempt = 0; attempt < kNameAttempts && result == resFileExists; ++attempt) {
        char suffix[kRandomNameLength + 1];
        RandomNameSuffix(suffix);
        beside = std::string(path) + kReplacementMark + "-" + suffix;
        result = file_calls::CreateExclusive(beside.c_str(), fd, program);
    }
    if (result != resOK) {
        return result;
    }
    // Synced before the rename, so that the target's name does not pass to contents still waiting
    // to be written.
    result = FillAndClose(fd, bytes, size, true);
    if (result == resOK) {
        result = file_calls::Rename(beside.c_str(), path);
    }
    if (result != resOK) {
        file_calls::Remove(beside.c_str());
    }
    return result;
}

void ClearStaleReplacements(const char* path) {
    const PathParts parts = SplitPath(path);
    const std::string mark = parts.base + parts.extension + kReplacementMark;
    std::vector<std::string> names;
    if (file_calls::FolderNames(parts.folder.empty() ? "." : parts.folder.c_str(), names) != resOK) {
        return;
    }
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const std::string& name : names) {
        // Accepts the bare mark or the mark, "-" and a suffix of the right length: for "show.cfg"
        // that is "show.cfg.new", or 13 characters plus kRandomNameLength. The suffix's own
        // characters are not checked.
        const bool ours = name == mark || (name.size() == mark.size() + 1 + kRandomNameLength &&
                                           name.compare(0, mark.size() + 1, mark + "-") == 0);
        if (!ours) {
            continue;
        }
        const std::string entry = parts.folder + name;
        int64_t modified = 0;
        // A file exactly 60 seconds old stays, as does one dated in the future, whose age is
        // negative; a younger one may still be in the middle of a replacement.
        if (file_calls::ModifiedTime(entry.c_str(), modified) == resOK &&
            now - modified > kStaleSeconds) {
            file_calls::Remove(entry.c_str());
        }
    }
}
