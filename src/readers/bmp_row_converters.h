#pragma once

#include <cstdint>

// Turns one stored BMP row into one row of 32-bit pixels (bytes blue, green,
// red, fourth). `source` holds at least the row's file length, `destination`
// room for width pixels; only the first width pixels are used. `palette` is
// 256 entries of 0x00RRGGBB, so any 8-bit index stays inside it.
using CBmpRowConverter = void (*)(const uint8_t* source, uint8_t* destination, int32_t width,
                                  const uint32_t* palette);

// The converter for a bit count (1, 4, 8, 16, 24 or 32); null for others.
CBmpRowConverter BmpRowConverterFor(int32_t bitCount);

// Palette-indexed rows, most significant bits first.
void ConvertBmpRow1(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette);
void ConvertBmpRow4(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette);
void ConvertBmpRow8(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette);
// 5-5-5 with each channel widened by repeating its top bits; fourth byte
// 0xFF when bit 15 is set, else 0.
void ConvertBmpRow16(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t* palette);
// Blue, green, red; fourth byte 0.
void ConvertBmpRow24(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t* palette);
// Copied unchanged.
void ConvertBmpRow32(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t* palette);
