#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/base_object.h"
#include "foundation/result_codes.h"

// Room for a full path and its terminator, in bytes of UTF-8. Windows
// programs that say they are long-path aware reach far past the classic 259
// characters there; this holds 259 characters of any script and longer
// paths of most.
#ifdef _WIN32
constexpr size_t kFileSpPathCapacity = 1024;
#else
constexpr size_t kFileSpPathCapacity = 260;
#endif
// Names of this length or longer are refused before anything is resolved.
constexpr size_t kFileSpNameLimit = kFileSpPathCapacity - 1;

// Names a file or folder by its full path. The volume and directory numbers
// are kept for the library's shape and are always 0 here. A value: copy it
// freely, it opens and locks nothing.
class CFileSp : public CBaseObject {
public:
    // Names the current working directory; status holds that Set's result.
    CFileSp();

    // Makes `path` the full path of `name` (null counts as ""), resolved
    // against the current working directory without touching the disk:
    // "." and ".." are folded lexically and links are not followed. An empty
    // name gives the working directory itself. resTooMany for a name of
    // kFileSpNameLimit or more bytes (nothing changes), resBadParameter when
    // the working directory is unavailable or the result does not fit. Does
    // not write `status`.
    ResultCode Set(const char* name, int16_t volume = 0, int32_t directory = 0);

    // The file-name part of `path` without its extension. Truncated to
    // capacity - 1 characters; nothing is written when capacity is 0.
    void GetBaseName(char* out, size_t capacity) const;
    std::string GetBaseName() const;
    // From the last dot of the file-name part on, dot included, ASCII upper
    // case; empty when the file name has no dot. A dot in a folder name
    // does not count.
    void GetUpperExtension(char* out, size_t capacity) const;
    std::string GetUpperExtension() const;

    int16_t volume = 0;
    int32_t directory = 0;
    char path[kFileSpPathCapacity] = {};
    ResultCode status = resOK;
};
