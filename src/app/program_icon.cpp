// The drawing of the program's icon; it needs nothing but arithmetic, so the
// Windows build also draws the program file's icon with it at build time.

#include "app/program_icon.h"

#include <cmath>

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kOutline = {0.18f, 0.23f, 0.31f, 1};
constexpr Rgba kMount = {0.96f, 0.95f, 0.91f, 1};
constexpr Rgba kSkyTop = {0.16f, 0.47f, 0.85f, 1};
constexpr Rgba kSkyLow = {0.64f, 0.84f, 1.00f, 1};
constexpr Rgba kSun = {1.00f, 0.79f, 0.16f, 1};
constexpr Rgba kFarHill = {0.33f, 0.56f, 0.66f, 1};
constexpr Rgba kNearHill = {0.18f, 0.61f, 0.31f, 1};
constexpr Rgba kGleam = {1.00f, 0.69f, 0.00f, 1};
constexpr Rgba kGleamCore = {1.00f, 1.00f, 0.94f, 1};

// The drawing lives on a 32-unit square.
constexpr float kUnits = 32.0f;

bool InRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    if (x < x0 || x > x1 || y < y0 || y > y1) {
        return false;
    }
    float cx = x < x0 + radius ? x0 + radius : (x > x1 - radius ? x1 - radius : x);
    float cy = y < y0 + radius ? y0 + radius : (y > y1 - radius ? y1 - radius : y);
    float dx = x - cx;
    float dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Below the two sloping sides of a hill with its peak at (px, py).
bool InHill(float x, float y, float px, float py, float slope) {
    return y >= py + std::fabs(x - px) * slope;
}

// A four-pointed star: |dx|^(1/2) + |dy|^(1/2) <= r^(1/2).
bool InGleam(float x, float y, float cx, float cy, float r) {
    return std::sqrt(std::fabs(x - cx)) + std::sqrt(std::fabs(y - cy)) <= std::sqrt(r);
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The colour at one point of the 32-unit square, front-most shape first.
Rgba Sample(float x, float y) {
    if (InGleam(x, y, 25.5f, 6.0f, 5.5f)) {
        return InGleam(x, y, 25.5f, 6.0f, 2.2f) ? kGleamCore : kGleam;
    }
    // The picture window of the slide.
    if (x >= 7.0f && x < 25.0f && y >= 7.0f && y < 21.0f) {
        if (InHill(x, y, 19.5f, 14.0f, 0.75f)) {
            return kNearHill;
        }
        if (InHill(x, y, 12.0f, 11.0f, 0.95f)) {
            return kFarHill;
        }
        float sx = x - 20.0f;
        float sy = y - 10.5f;
        if (sx * sx + sy * sy <= 2.7f * 2.7f) {
            return kSun;
        }
        return Mix(kSkyTop, kSkyLow, (y - 7.0f) / 14.0f);
    }
    if (InRoundedBox(x, y, 4.2f, 4.2f, 27.8f, 27.8f, 2.2f)) {
        // A short caption line on the mount, as slides carry.
        if (y >= 23.6f && y < 24.8f && x >= 10.0f && x < 22.0f) {
            return kOutline;
        }
        return kMount;
    }
    if (InRoundedBox(x, y, 3.0f, 3.0f, 29.0f, 29.0f, 3.2f)) {
        return kOutline;
    }
    return kClear;
}

uint8_t ToByte(float v) {
    if (v <= 0.0f) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

void DrawProgramIcon(uint32_t* pixels, int32_t size) {
    if (pixels == nullptr || size <= 0 || size > 256) {
        return;
    }
    constexpr int kGrid = 4;  // 4 x 4 samples per pixel smooth the edges
    const float unitsPerPixel = kUnits / static_cast<float>(size);
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size; ++column) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kGrid; ++sy) {
                for (int sx = 0; sx < kGrid; ++sx) {
                    float x = (static_cast<float>(column) + (sx + 0.5f) / kGrid) * unitsPerPixel;
                    float y = (static_cast<float>(row) + (sy + 0.5f) / kGrid) * unitsPerPixel;
                    Rgba c = Sample(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            uint32_t pixel = 0;
            if (a > 0.0f) {
                const float samples = kGrid * kGrid;
                pixel = (static_cast<uint32_t>(ToByte(a / samples)) << 24) |
                        (static_cast<uint32_t>(ToByte(r / a)) << 16) |
                        (static_cast<uint32_t>(ToByte(g / a)) << 8) |
                        static_cast<uint32_t>(ToByte(b / a));
            }
            pixels[static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column)] = pixel;
        }
    }
}
