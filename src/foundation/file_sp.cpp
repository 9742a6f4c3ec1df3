#include "foundation/file_sp.h"

#include <climits>
#include <cstring>

#include "foundation/system_folder.h"

namespace {

// The working directory (at most kFolderRoom) plus "/" plus a
// refused-if-longer name always fits.
constexpr size_t kFolderRoom = PATH_MAX + 1 > kFileSpPathCapacity ? PATH_MAX + 1 : kFileSpPathCapacity;
constexpr size_t kScratchCapacity = kFolderRoom + 1 + kFileSpNameLimit + 1;

// Folds "//", "." and ".." of an absolute path in place, lexically: the
// disk is not consulted and links are not followed. ".." at the root stays
// at the root. The result has no trailing "/" unless it is the root.
void NormalisePath(char* path) {
    // The root ("/", or "C:/" on Windows) is kept as it is.
    const size_t root = RootLength(path);
    size_t out = root;  // length of the normalised prefix, always ends the root
    const char* in = path + root;
    while (*in != '\0') {
        while (*in == '/') {
            ++in;
        }
        const char* start = in;
        while (*in != '\0' && *in != '/') {
            ++in;
        }
        size_t length = static_cast<size_t>(in - start);
        if (length == 0 || (length == 1 && start[0] == '.')) {
            continue;
        }
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            while (out > root && path[out - 1] != '/') {
                --out;
            }
            if (out > root) {
                --out;  // the "/" before the dropped component
            }
            continue;
        }
        // The component never starts before `out`: writing only moves left.
        if (out > root) {
            path[out++] = '/';
        }
        std::memmove(path + out, start, length);
        out += length;
    }
    path[out] = '\0';
}

// The file-name part of a path, after its last "/"; `length` gets its
// length. Bounded by the field, should a caller have left it unterminated.
const char* FileNamePart(const char (&path)[kFileSpPathCapacity], size_t& length) {
    size_t total = strnlen(path, kFileSpPathCapacity);
    size_t start = total;
    while (start > 0 && path[start - 1] != '/') {
        --start;
    }
    length = total - start;
    return path + start;
}

// The last "." of a file name, or null.
const char* LastDot(const char* name, size_t length) {
    for (size_t i = length; i > 0; --i) {
        if (name[i - 1] == '.') {
            return name + i - 1;
        }
    }
    return nullptr;
}

void CopyOut(const char* from, size_t length, char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    if (length > capacity - 1) {
        length = capacity - 1;
    }
    std::memcpy(out, from, length);
    out[length] = '\0';
}

}  // namespace

CFileSp::CFileSp() {
    status = Set("");
}

ResultCode CFileSp::Set(const char* name, int16_t, int32_t) {
    if (name == nullptr) {
        name = "";
    }
    size_t nameLength = std::strlen(name);
    if (nameLength >= kFileSpNameLimit) {
        return resTooMany;
    }
    volume = 0;
    directory = 0;
    std::memset(path, 0, sizeof(path));

    char scratch[kScratchCapacity];
    size_t used = 0;
    if (!IsAbsolutePath(name)) {
        if (!CurrentFolder(scratch, kFolderRoom)) {
            return resBadParameter;
        }
        used = std::strlen(scratch);
        scratch[used++] = '/';
    }
    std::memcpy(scratch + used, name, nameLength + 1);
    UseProgramSeparators(scratch);
    NormalisePath(scratch);

    size_t length = std::strlen(scratch);
    if (length >= kFileSpPathCapacity) {
        return resBadParameter;
    }
    std::memcpy(path, scratch, length + 1);
    return resOK;
}

void CFileSp::GetBaseName(char* out, size_t capacity) const {
    size_t nameLength = 0;
    const char* fileName = FileNamePart(path, nameLength);
    const char* dot = LastDot(fileName, nameLength);
    CopyOut(fileName, dot != nullptr ? static_cast<size_t>(dot - fileName) : nameLength, out, capacity);
}

std::string CFileSp::GetBaseName() const {
    char out[kFileSpPathCapacity];
    GetBaseName(out, sizeof(out));
    return out;
}

void CFileSp::GetUpperExtension(char* out, size_t capacity) const {
    size_t nameLength = 0;
    const char* fileName = FileNamePart(path, nameLength);
    const char* dot = LastDot(fileName, nameLength);
    size_t length = dot != nullptr ? nameLength - static_cast<size_t>(dot - fileName) : 0;
    CopyOut(dot != nullptr ? dot : "", length, out, capacity);
    if (out == nullptr || capacity == 0) {
        return;
    }
    for (char* c = out; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
}

std::string CFileSp::GetUpperExtension() const {
    char out[kFileSpPathCapacity];
    GetUpperExtension(out, sizeof(out));
    return out;
}
