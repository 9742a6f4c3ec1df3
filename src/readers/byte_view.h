#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

// Little-endian fields read from a byte range whose end is known: every read
// is checked against it, so a header cut short reads as missing, never past
// the buffer. Callers test Has before a read; each read asserts that bound
// as well, so that a test forgotten by the caller fails in a debug build
// instead of reading past the end.
struct CByteView {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Has(size_t offset, size_t count) const {
        return offset <= size && count <= size - offset;
    }
    // The caller has tested Has(offset, 2).
    uint16_t U16(size_t offset) const {
        assert(Has(offset, 2));
        return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
    }
    // The caller has tested Has(offset, 4).
    uint32_t U32(size_t offset) const {
        assert(Has(offset, 4));
        return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
               (static_cast<uint32_t>(data[offset + 2]) << 16) |
               (static_cast<uint32_t>(data[offset + 3]) << 24);
    }
    int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
};
