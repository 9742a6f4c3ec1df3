/*
 * Reads two decimal numbers around an "x" and writes the results only when the whole text and both
 * ranges hold.
 */
#include "size_option.h"

#include <cstdlib>

bool ParseSizeOption(const std::string& text, int32_t smallest, int32_t largest, int32_t* width,
                     int32_t* height) {
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    // For "640x480" the first strtol stops at the "x" and the second must end at the terminator,
    // so "640x480p" fails.
    if (end == text.c_str() || (*end != 'x' && *end != 'X')) {
        return false;
    }
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') {
        return false;
    }
    if (w < smallest || h < smallest || w > largest || h > largest) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}
