// Listing the program folder on Windows, through the C runtime's wide find
// functions (the system's FindFirstFileW/FindNextFileW); names are listed in
// UTF-8.

#include <io.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "foundation/app_utils.h"
#include "foundation/file_sp.h"
#include "foundation/system_folder.h"
#include "player/folder_scanner.h"
#include "platform/wide_text.h"

namespace {

// Closes the enumeration on every way out of the scan.
class CFindCloser {
public:
    explicit CFindCloser(intptr_t handle) : handle_(handle) {}
    ~CFindCloser() {
        if (handle_ != -1) {
            _findclose(handle_);
        }
    }
    CFindCloser(const CFindCloser&) = delete;
    CFindCloser& operator=(const CFindCloser&) = delete;

private:
    intptr_t handle_;
};

}  // namespace

ResultCode CFolderScanner::Scan(const char* folder) {
    if (gAppUtils != nullptr && gAppUtils->AbortRequested()) {
        return resOK;
    }
    if (folder == nullptr || EnterFolder(folder) != resOK) {
        return resNotFound;
    }
    char current[kFileSpPathCapacity];
    if (!CurrentFolder(current, sizeof(current))) {
        // The folder's own name does not fit a CFileSp, so no
        // entry in it could be named either.
        return resOK;
    }
    struct _wfinddata64i32_t entry;
    intptr_t entries = _wfindfirst64i32(L"*", &entry);
    if (entries == -1) {
        return resNotFound;
    }
    CFindCloser closer(entries);
    size_t folderLength = std::strlen(current);
    // The root already ends with its separator.
    const bool addSeparator = folderLength == 0 || current[folderLength - 1] != '/';

    CFileSp record;
    record.status = resOK;
    std::string utf8;
    do {
        // A name UTF-8 cannot carry (an unpaired surrogate) could not be
        // opened by the program either: it is left out.
        if (!plat::WideToUtf8(entry.name, wcslen(entry.name), utf8) || utf8.empty()) {
            continue;
        }
        const char* name = utf8.c_str();
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        // Folders (and links to them) are never entered or listed.
        if (!Accepts(name) || (entry.attrib & _A_SUBDIR) != 0) {
            continue;
        }
        // A path CFileSp would refuse (kFileSpNameLimit
        // characters or more) could not name the file: the entry is left out.
        const size_t nameLength = std::strlen(name);
        const size_t separator = addSeparator ? 1 : 0;
        if (folderLength + separator + nameLength >= kFileSpNameLimit) {
            continue;
        }
        std::memcpy(record.path, current, folderLength);
        if (addSeparator) record.path[folderLength] = '/';
        std::memcpy(record.path + folderLength + separator, name, nameLength + 1);
        ResultCode result = list != nullptr ? list->Append(record) : resNoMemory;
        if (result != resOK) {
            return result;
        }
    } while (_wfindnext64i32(entries, &entry) == 0);
    return resOK;
}
