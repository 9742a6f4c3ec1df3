/*
 * Decides which names a folder scan lists: the accepted extensions are collected first, then
 * Accepts looks up the end of each name among them, its ASCII letters upper-cased.
 */
#include "player/folder_scanner.h"

#include <cstring>
#include <new>

#include "foundation/app_utils.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CFolderScanner::CFolderScanner(CFileSpArray* target) : list(target) {
    extensions = new (std::nothrow) CExtensionArray(4, 4, 1.0f);
    ok = extensions != nullptr && extensions->valid;
}

CFolderScanner::~CFolderScanner() {
    ok = false;
    delete extensions;
    extensions = nullptr;
}

ResultCode CFolderScanner::AddExtension(const char* extension) {
    if (extensions == nullptr) {
        return resNoMemory;
    }
    return extensions->Append(extension);
}

bool CFolderScanner::Accepts(const char* name) const {
    if (extensions == nullptr || name == nullptr) {
        return false;
    }
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || std::strlen(dot + 1) < 3) {
        return false;
    }
    // At least four characters: the dot and three after it.
    const char* last = name + std::strlen(name) - 4;
    // Holds no terminating null, so Contains gets exactly four characters. "a.b.jpg" gives ".JPG",
    // while "a.jpeg" gives "JPEG" without its dot.
    char code[4];
    for (int i = 0; i < 4; ++i) {
        code[i] = UpperAscii(last[i]);
    }
    return extensions->Contains(code);
}
