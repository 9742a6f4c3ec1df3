#pragma once

// The readers take files, so each input is written to one file in a private
// folder made once per process (on a memory file system when there is one)
// and removed at exit.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

inline std::string& InputFolder() {
    static std::string folder;
    return folder;
}

inline std::string& InputPath() {
    static std::string path;
    return path;
}

inline void RemoveInputFolder() {
    if (!InputPath().empty()) {
        unlink(InputPath().c_str());
    }
    if (!InputFolder().empty()) {
        rmdir(InputFolder().c_str());
    }
}

// The path every input is written to, named with `leaf`; empty when no
// folder could be made.
inline const std::string& InputFilePath(const char* leaf) {
    if (!InputPath().empty() || !InputFolder().empty()) {
        return InputPath();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string bases[] = {"/dev/shm", tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp"};
    for (const std::string& base : bases) {
        std::string pattern = base + "/glimmerly-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            InputFolder() = pattern;
            InputPath() = pattern + "/" + leaf;
            std::atexit(RemoveInputFolder);
            break;
        }
    }
    return InputPath();
}

inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool wrote = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && wrote;
}

}  // namespace fuzz_support
