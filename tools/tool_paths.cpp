/*
 * Answers the tool's file questions with POSIX calls. The queries about a file's kind go through
 * stat, which follows links, so a link counts as what it points to. EntryExists alone looks at the
 * link itself. Results reach the caller's variables only on success, and errno is left as the
 * failing call set it.
 */
#include "tool_paths.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsPlainFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathFactsOf(const std::string& path, PathFacts& facts) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    facts.folder = S_ISDIR(info.st_mode);
    facts.regular = S_ISREG(info.st_mode);
    facts.modified = static_cast<int64_t>(info.st_mtime);
    return true;
}

bool EntryExists(const std::string& path) {
    struct stat info;
    // lstat does not follow the link, so one whose target is gone still counts as taking up the
    // name.
    return lstat(path.c_str(), &info) == 0;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool RealPath(const std::string& path, std::string& real) {
    // realpath writes at most PATH_MAX bytes, the terminator included.
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        return false;
    }
    real = buffer;
    return true;
}

bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names) {
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) {
        return false;
    }
    const int fd = dirfd(entries);
    while (struct dirent* entry = readdir(entries)) {
        struct stat info;
        // Looked up relative to the open folder, so no path has to be joined. The flag 0 follows
        // links; a dangling link fails, and "." and ".." drop out as folders.
        if (fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(entry->d_name);
        }
    }
    // This closes `fd` too, which belongs to the stream and must not be closed separately.
    closedir(entries);
    return true;
}

bool PlainFileStatus(const std::string& path, bool& plain) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    plain = S_ISREG(info.st_mode);
    return true;
}

