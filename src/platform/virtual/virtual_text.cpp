#include "platform/virtual/virtual_desktop.h"

// Text on the in-memory desktop: a plain box per character in a grid of
// cells 3/5 of the pixel height wide, so tests can count where text went.
// Every drawn line is logged.

namespace plat {

namespace {

constexpr int32_t kMaxTextPixels = 1024;

int32_t CellWidth(int32_t pixelHeight) { return pixelHeight * 3 / 5 > 0 ? pixelHeight * 3 / 5 : 1; }

// UTF-8 characters: every byte that does not continue one.
std::vector<bool> CharacterInk(const std::string& text) {
    std::vector<bool> ink;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            ink.push_back(byte != ' ');
        }
    }
    return ink;
}

}  // namespace

bool VirtualDesktop::MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width,
                                 int32_t* height) {
    if (!fontAvailable_ || pixelHeight < 1 || pixelHeight > kMaxTextPixels || width == nullptr ||
        height == nullptr) {
        return false;
    }
    const int64_t total = static_cast<int64_t>(CharacterInk(text).size()) * CellWidth(pixelHeight);
    *width = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
    *height = pixelHeight;
    return true;
}

bool VirtualDesktop::RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                                int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) {
    if (!fontAvailable_ || pixelHeight < 1 || pixelHeight > kMaxTextPixels || pixels == nullptr ||
        width < 1 || height < 1 || static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
        return false;
    }
    texts_.push_back(TextRecord{text, pixelHeight, colour & 0xFFFFFFu, x, y, width, height});
    const int32_t cell = CellWidth(pixelHeight);
    const std::vector<bool> ink = CharacterInk(text);
    // A box per character: a column's gap on its right, the top fifth left
    // for accents.
    const int64_t top = static_cast<int64_t>(y) + pixelHeight / 5;
    const int64_t bottom = static_cast<int64_t>(y) + pixelHeight;
    for (size_t i = 0; i < ink.size(); ++i) {
        if (!ink[i]) continue;
        const int64_t left = static_cast<int64_t>(x) + static_cast<int64_t>(i) * cell;
        const int64_t right = left + (cell > 1 ? cell - 1 : 1);
        for (int64_t row = top < 0 ? 0 : top; row < bottom && row < height; ++row) {
            uint32_t* line = reinterpret_cast<uint32_t*>(pixels + row * stride);
            for (int64_t column = left < 0 ? 0 : left; column < right && column < width; ++column) {
                line[column] = colour & 0xFFFFFFu;
            }
        }
    }
    return true;
}

}  // namespace plat
