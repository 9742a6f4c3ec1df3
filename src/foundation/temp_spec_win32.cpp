// Temporary names on Windows: a private folder "glimmerly" inside the
// system's temporary folder (GetTempPathA, which is per user), refused when
// it is a link or junction or not a folder, and this run's own folder in it
// (RunTempFolder); names are tested by an exclusive create, so an existing
// name, a planted link included, is never reused.

#include "foundation/temp_spec.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/file.h"
#include "foundation/run_temp_folder.h"
#include "foundation/system_error.h"
#include "foundation/system_folder.h"
#include "platform/system_paths.h"

namespace {

// Counts down for every name formed; the names carry its low 16 bits.
uint32_t gTempCounter = 0xFFFFFFFFu;

constexpr size_t kTempNameLength = sizeof("/axiFFFF.TMP") - 1;
constexpr uint32_t kTempNameCount = 0x10000;

}  // namespace

ResultCode PrivateTempFolderName(char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return resBadParameter;
    }
    out[0] = '\0';
    std::string base;
    uint32_t error = 0;
    if (!plat::SystemTempFolder(base, &error)) {
        return NonZeroResult(MapSystemError(error));
    }
    std::string folder = base + "glimmerly";
    UseProgramSeparators(&folder[0]);
    if (!IsAbsolutePath(folder.c_str())) {
        return resBadPath;
    }
    if (folder.size() + kTempNameLength >= capacity) {
        return resBadPath;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return resOK;
}

ResultCode PrivateTempFolder(char* out, size_t capacity) {
    ResultCode result = PrivateTempFolderName(out, capacity);
    if (result != resOK) {
        return result;
    }
    CFileSp spec;
    std::memcpy(spec.path, out, std::strlen(out) + 1);
    CFile maker(spec);
    ResultCode made = maker.CreateFolder();
    if (made != resOK && made != resAlreadyExists) {
        out[0] = '\0';
        return made;
    }
    // Check the very folder the name leads to: a link or a non-folder under
    // our name is refused, not followed.
    uint32_t error = 0;
    plat::PathKind kind = plat::QueryPathKind(out, &error);
    if (kind == plat::PathKind::Folder) {
        return resOK;
    }
    out[0] = '\0';
    return kind == plat::PathKind::Missing ? NonZeroResult(MapSystemError(error)) : resNoPermission;
}

ResultCode MakeTempSpec(CFileSp& spec) {
    char folder[kFileSpPathCapacity];
    ResultCode result = RunTempFolder(folder, sizeof(folder));
    if (result != resOK) {
        return result;
    }
    for (uint32_t attempt = 0; attempt < kTempNameCount; ++attempt) {
        uint32_t unique = gTempCounter--;
        int written = std::snprintf(spec.path, sizeof(spec.path), "%s/axi%04X.TMP", folder,
                                    static_cast<unsigned>(unique & 0xFFFFu));
        if (written < 0 || static_cast<size_t>(written) >= sizeof(spec.path)) {
            return resBadPath;
        }
        CFile probe(spec);
        result = probe.Create("", "");
        if (result == resOK) {
            probe.Delete();
            return resOK;
        }
        if (result != resFileExists) {
            return result;
        }
    }
    return resFileExists;
}
