#pragma once

// Shared by the reader tests: a scratch folder, specs for files in it, and
// decoded pictures as 32-bit words (0xXXRRGGBB).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/file_sp.h"
#include "support/test_system.h"
#include "support/jpeg_fixture.h"

namespace readers_test {

// A private folder under the temporary root, removed with its files.
class Scratch {
public:
    Scratch() { testing_support::MakeScratchFolder(folder); }
    ~Scratch() {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool ok() const { return !folder.empty(); }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    CFileSp Spec(const std::string& name) const {
        CFileSp spec;
        spec.Set(Path(name).c_str());
        return spec;
    }
    // Writes the bytes and returns the file's spec.
    CFileSp Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        testing_support::WriteBytes(Path(name), bytes);
        return Spec(name);
    }

private:
    std::string folder;
};

// A picture of width x height words, every word preset to `fill`.
struct Picture {
    Picture(int32_t w, int32_t h, uint32_t fill = 0xA5A5A5A5u)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    uint8_t* Row(int32_t y) { return reinterpret_cast<uint8_t*>(pixels.data() + static_cast<size_t>(y) * width); }
    int32_t Stride() const { return width * 4; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
};

}  // namespace readers_test
