// Listing the program folder on Linux.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/app_utils.h"
#include "player/folder_scanner.h"

namespace {

// Directories are never entered or listed. Folders here carry no archive or
// read-only attribute that could make one count as a file, so every
// directory is skipped, links to directories included.
bool IsDirectory(int folderFd, const struct dirent* entry) {
    if (entry->d_type == DT_DIR) {
        return true;
    }
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
        return false;
    }
    struct stat info;
    if (fstatat(folderFd, entry->d_name, &info, 0) != 0) {
        return false;  // a dangling link is a candidate; showing it fails cleanly
    }
    return S_ISDIR(info.st_mode);
}

// Closes the enumeration on every way out of the scan.
class CDirCloser {
public:
    explicit CDirCloser(DIR* folder) : folder_(folder) {}
    ~CDirCloser() {
        if (folder_ != nullptr) {
            closedir(folder_);
        }
    }
    CDirCloser(const CDirCloser&) = delete;
    CDirCloser& operator=(const CDirCloser&) = delete;

private:
    DIR* folder_;
};

}  // namespace

ResultCode CFolderScanner::Scan(const char* folder) {
    if (gAppUtils != nullptr && gAppUtils->AbortRequested()) {
        return resOK;
    }
    if (folder == nullptr || chdir(folder) != 0) {
        return resNotFound;
    }
    char current[kFileSpPathCapacity];
    if (getcwd(current, sizeof(current)) == nullptr) {
        // The folder's own name does not fit a CFileSp, so no
        // entry in it could be named either.
        return resOK;
    }
    DIR* entries = opendir(".");
    if (entries == nullptr) {
        return resNotFound;
    }
    CDirCloser closer(entries);
    const int folderFd = dirfd(entries);
    const size_t folderLength = std::strlen(current);

    CFileSp record;
    record.status = resOK;
    while (struct dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        if (!Accepts(name) || IsDirectory(folderFd, entry)) {
            continue;
        }
        // A path CFileSp would refuse (kFileSpNameLimit
        // characters or more) could not name the file: the entry is left out.
        const size_t nameLength = std::strlen(name);
        if (folderLength + 1 + nameLength >= kFileSpNameLimit) {
            continue;
        }
        std::memcpy(record.path, current, folderLength);
        record.path[folderLength] = '/';
        std::memcpy(record.path + folderLength + 1, name, nameLength + 1);
        ResultCode result = list != nullptr ? list->Append(record) : resNoMemory;
        if (result != resOK) {
            return result;
        }
    }
    return resOK;
}
