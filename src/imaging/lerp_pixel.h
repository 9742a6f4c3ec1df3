#pragma once

#include <cstdint>

#include "imaging/im_vector.h"

// Per byte: a + floor((b - a) x t / 256), t in 0..255. That equals
// (a x (256 - t) + b x t) >> 8, which never exceeds 16 bits per channel, so
// two channels share one multiply with no carry between them.
inline CImVector LerpPixel(CImVector a, CImVector b, uint32_t t) {
    t &= 255u;
    const uint32_t s = 256u - t;
    const uint32_t even = (((a & 0x00FF00FFu) * s + (b & 0x00FF00FFu) * t) >> 8) & 0x00FF00FFu;
    const uint32_t odd = (((a >> 8) & 0x00FF00FFu) * s + ((b >> 8) & 0x00FF00FFu) * t) & 0xFF00FF00u;
    return even | odd;
}
