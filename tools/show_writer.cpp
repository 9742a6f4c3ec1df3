// Shows on Linux: a copy of the player with a zip archive appended whose
// stored entries RT_RCDATA/0, /1, ... hold the pictures.

#include "show_writer.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>

#include "foundation/file_bytes.h"
#include "foundation/result_text.h"
#include "platform/embedded_store.h"

namespace {

// Entry times are fixed so the same inputs give the same bytes.
constexpr time_t kEntryTime = 946684800;  // 2000-01-01

// Builds the archive in memory; the pictures must stay alive until it is made.
bool BuildArchive(const std::vector<std::vector<uint8_t>>& pictures, std::vector<uint8_t>& out) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        zip_error_fini(&error);
        return false;
    }
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(buffer);
        return false;
    }
    // Closing or discarding the archive drops its own reference to the buffer. This extra
    // reference keeps the finished bytes readable afterwards, and each later path gives it back
    // with zip_source_free.
    zip_source_keep(buffer);
    bool ok = true;
    for (size_t id = 0; ok && id < pictures.size(); ++id) {
        const std::vector<uint8_t>& picture = pictures[id];
        // The last argument 0 means libzip neither copies nor frees the picture. It reads the
        // bytes only in zip_close, so `pictures` must stay unchanged until then.
        zip_source_t* entry = zip_source_buffer(archive, picture.data(), picture.size(), 0);
        std::string name = "RT_RCDATA/" + std::to_string(id);
        zip_int64_t index = entry != nullptr ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // An entry source passes to the archive only when zip_file_add succeeds, so after a
            // failure it is still ours to free.
            if (entry != nullptr) zip_source_free(entry);
            ok = false;
            break;
        }
        // Stored, not deflated, so the picture bytes lie in the archive exactly as given. A
        // failure of either call ends the loop through `ok`.
        ok = zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0 &&
             zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
    }
    if (!ok) {
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it must still be discarded before our own
        // reference goes.
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    }
    ok = zip_source_open(buffer) == 0;
    if (ok) {
        // The source tells no length directly: seek to the end, take the position, then go back to
        // the start to read. A short read fails the comparison with `length`.
        ok = zip_source_seek(buffer, 0, SEEK_END) == 0;
        zip_int64_t length = ok ? zip_source_tell(buffer) : -1;
        ok = ok && length >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0;
        if (ok) {
            out.resize(static_cast<size_t>(length));
            ok = zip_source_read(buffer, out.data(), out.size()) == length;
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return ok;
}

// Put together byte by byte, so neither the alignment of `p` nor the machine's byte order matters.
// The bytes 50 4b 05 06 give 0x06054b50.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Moves the archive's offsets past the player in front of it, so that the
// show is an ordinary zip file to every tool (as `zip -A` would make it).
bool ShiftOffsets(std::vector<uint8_t>& archive, uint64_t shift) {
    const size_t size = archive.size();
    if (size < 22) return false;
    // Without a comment the end record is exactly the last 22 bytes. The signature check below
    // fails if it is not there.
    uint8_t* end = archive.data() + size - 22;  // libzip writes no comment
    if (Le32(end) != 0x06054b50u) return false;
    // The end record holds the size of the central directory at byte 12 and its offset at byte 16.
    // Both are widened to 64 bits so that the sums below cannot wrap.
    const uint64_t centralSize = Le32(end + 12);
    const uint64_t centralOffset = Le32(end + 16);
    if (centralOffset + centralSize > size - 22) return false;
    for (uint64_t at = centralOffset; at < centralOffset + centralSize;) {
        uint8_t* entry = archive.data() + at;
        if (at + 46 > centralOffset + centralSize || Le32(entry) != 0x02014b50u) return false;
        // Byte 42 of a central entry is the offset of its local header from the start of the file.
        // With a player of 1000 bytes, the first entry's 0 becomes 1000.
        const uint64_t local = Le32(entry + 42) + shift;
        // 0xFFFFFFFF in this field marks a zip64 offset, so a show that would reach it is refused.
        // The archive may be partly changed by then, and the caller drops it.
        if (local >= 0xFFFFFFFFu) return false;
        PutLe32(entry + 42, static_cast<uint32_t>(local));
        // An entry is 46 fixed bytes, then name, extra field and comment, whose lengths stand at
        // 28, 30 and 32. "RT_RCDATA/0" with neither of the other two takes 46 + 11 = 57 bytes.
        at += 46 + static_cast<uint64_t>(Le16(entry + 28)) + Le16(entry + 30) + Le16(entry + 32);
    }
    if (centralOffset + shift >= 0xFFFFFFFFu) return false;
    PutLe32(end + 16, static_cast<uint32_t>(centralOffset + shift));
    return true;
}

}  // namespace

bool WriteShow(const std::string& output, const std::string& player,
               const std::vector<std::vector<uint8_t>>& pictures, std::string& problem) {
    std::vector<uint8_t> program;
    const ResultCode read = ReadFileBytes(player.c_str(), SIZE_MAX, program);
    if (read != resOK) {
        problem = "cannot read the player " + player + ": " + ResultText(read);
        return false;
    }
    uint64_t archiveBegin = 0;
    // Cut before the new archive is shifted, because the shift is the size of what remains. A
    // 1000-byte player whose archive begins at 800 is cut to 800, and the new offsets move by 800.
    if (plat::EmbeddedStore::LocateArchive(player, nullptr, &archiveBegin) && archiveBegin <= program.size()) {
        program.resize(static_cast<size_t>(archiveBegin));
    }
    std::vector<uint8_t> archive;
    if (!BuildArchive(pictures, archive) || !ShiftOffsets(archive, program.size())) {
        problem = "cannot build the archive";
        return false;
    }
    // Written beside OUTPUT and renamed into place.
    program.insert(program.end(), archive.begin(), archive.end());
    const ResultCode written = ReplaceFileBytes(output.c_str(), program.data(), program.size(), true);
    if (written != resOK) {
        problem = "cannot write " + output + ": " + ResultText(written);
        return false;
    }
    return true;
}
