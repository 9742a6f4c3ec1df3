#pragma once

#include <cstdint>

#include "foundation/base_object.h"

// A heap block of bytes that records whether its storage was obtained.
// Allocation failure never throws: the block is left invalid instead.
class CMemBlock : public CBaseObject {
public:
    explicit CMemBlock(uint32_t size);
    ~CMemBlock() override;

    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;

    // Keeps the first min(old, new) bytes; false leaves the block unchanged.
    bool Resize(uint32_t newSize);
    // Copies min(size, source.size) bytes; returns the count copied.
    uint32_t CopyFrom(const CMemBlock& source);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    bool valid = false;
};
