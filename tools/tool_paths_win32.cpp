// On Windows through the runtime's wide calls, with paths in the form that
// passes the classic length limit.

#include "tool_paths.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cwchar>

#include "platform/system_paths.h"
#include "platform/wide_text.h"
#include "tool_desktop.h"

namespace {

// The shared lookup behind IsFolder and IsPlainFile. `mode` is written only on success.
bool ModeOf(const std::string& path, unsigned short* mode) {
    const std::wstring wide = plat::SystemPath(path);
    struct _stat64 info;
    // An empty wide path means the name could not be put in the system's form, so the runtime is
    // not asked.
    if (wide.empty() || _wstat64(wide.c_str(), &info) != 0) {
        return false;
    }
    *mode = info.st_mode;
    return true;
}

}  // namespace

bool IsFolder(const std::string& path) {
    unsigned short mode = 0;
    // The type shares the mode with the permission bits, so it is masked out and compared whole.
    return ModeOf(path, &mode) && (mode & _S_IFMT) == _S_IFDIR;
}

bool IsPlainFile(const std::string& path) {
    unsigned short mode = 0;
    return ModeOf(path, &mode) && (mode & _S_IFMT) == _S_IFREG;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wide = plat::SystemPath(path);
    std::wstring wideMode;
    // _wfopen takes its mode as wide text too, so both strings must convert before the file is
    // opened.
    if (wide.empty() || !plat::Utf8ToWide(mode, wideMode)) {
        return nullptr;
    }
    return _wfopen(wide.c_str(), wideMode.c_str());
}

bool PathFactsOf(const std::string& path, PathFacts& facts) {
    const std::wstring wide = plat::SystemPath(path);
    struct _stat64 info;
    if (wide.empty()) {
        // No runtime call has failed at this point, so errno is set by hand to keep the promise in
        // the header. When _wstat64 fails below, it sets errno itself.
        errno = ENOENT;
        return false;
    }
    if (_wstat64(wide.c_str(), &info) != 0) {
        return false;
    }
    facts.folder = (info.st_mode & _S_IFMT) == _S_IFDIR;
    facts.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    facts.modified = static_cast<int64_t>(info.st_mtime);
    return true;
}

bool EntryExists(const std::string& path) {
    // Anything but Missing counts, whatever its kind.
    return plat::QueryPathKind(path, nullptr) != plat::PathKind::Missing;
}

// Full and folded; links and junctions are taken as they are.
bool RealPath(const std::string& path, std::string& real) {
    // AbsolutePath works on the text alone and does not show that anything exists, hence the
    // separate query below.
    const std::string absolute = AbsolutePath(path);
    if (absolute.empty()) {
        // AbsolutePath gives no reason with its empty result, so each of its failures is reported
        // with this one code.
        errno = ENAMETOOLONG;
        return false;
    }
    if (plat::QueryPathKind(absolute, nullptr) == plat::PathKind::Missing) {
        errno = ENOENT;
        return false;
    }
    real = absolute;
    return true;
}

bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names) {
    struct _wfinddata64i32_t entry;
    const intptr_t entries = _wfindfirst64i32(plat::SystemPath(folder + "/*").c_str(), &entry);
    if (entries == -1) {
        // An empty folder still has "." and "..": this is a folder that
        // cannot be read.
        return false;
    }
    do {
        std::string name;
        // Folders are skipped by their attribute, which also drops "." and "..". A name that
        // cannot be turned into UTF-8 is left out without failing the whole listing.
        if ((entry.attrib & _A_SUBDIR) != 0 || !plat::WideToUtf8(entry.name, wcslen(entry.name), name)) {
            // In a do-while loop this goes to the condition, so the search still moves on to the
            // next entry.
            continue;
        }
        // The attribute alone does not prove a regular file, so the entry is looked at by its full
        // path as well.
        if (IsPlainFile(folder + "/" + name)) {
            names.push_back(name);
        }
    } while (_wfindnext64i32(entries, &entry) == 0);
    _findclose(entries);
    return true;
}

bool PlainFileStatus(const std::string& path, bool& plain) {
    const std::wstring wide = plat::SystemPath(path);
    struct _stat64 info;
    // As in PathFactsOf, errno is set here because no call has done so, and `plain` keeps its old
    // value on failure.
    if (wide.empty()) {
        errno = ENOENT;
        return false;
    }
    if (_wstat64(wide.c_str(), &info) != 0) {
        return false;
    }
    plain = (info.st_mode & _S_IFMT) == _S_IFREG;
    return true;
}
