// The private temporary folder on Windows: "glimmerly" inside the system's
// temporary folder (GetTempPathA, which is per user), refused when it is a
// link or junction or not a folder.

#include "foundation/temp_spec.h"

#include <cstring>
#include <string>

#include "foundation/file.h"
#include "foundation/system_error.h"
#include "foundation/system_folder.h"
#include "platform/system_paths.h"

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
