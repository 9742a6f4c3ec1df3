/*
 * Splits a path at its last slash and the name's last dot, and joins such parts again, adding a
 * slash or dot where one is missing.
 */
#include "foundation/path_parts.h"

PathParts SplitPath(const char* path) {
    PathParts parts;
    const std::string whole = path != nullptr ? path : "";
    const size_t slash = whole.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = whole.substr(0, nameStart);
    const std::string name = whole.substr(nameStart);
    const size_t dot = name.rfind('.');
    // "/a.b/pic.tar.gz" gives "/a.b/", "pic.tar" and ".gz"; ".profile" gives an empty base and is
    // all extension.
    if (dot == std::string::npos) {
        parts.base = name;
    } else {
        parts.base = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

std::string MakePath(const std::string& drive, const std::string& folder, const std::string& base,
                     const std::string& extension) {
    std::string path = drive + folder;
    // An empty folder gets no slash, which would turn a relative name into one at the root.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += base;
    if (!extension.empty()) {
        if (extension[0] != '.') {
            path += '.';
        }
        path += extension;
    }
    return path;
}
