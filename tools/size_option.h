#pragma once

#include <cstdint>
#include <string>

// "WxH" (or "WXH") with both sides whole numbers from `smallest` to
// `largest`, as --screen and --size take it. False for anything else.
bool ParseSizeOption(const std::string& text, int32_t smallest, int32_t largest, int32_t* width,
                     int32_t* height);
