#pragma once

#include <cstdint>

#include "foundation/mem_block.h"
#include "foundation/result_codes.h"

// A block of fixed-size elements that grows by a step. When full, it grows
// by the larger of growStep and what the append needs; after each growth the
// step is multiplied by growFactor (truncated). Every size is checked in
// 64 bits before it is asked for, so no growth can wrap around.
class CGrowArray : public CMemBlock {
public:
    // Test `valid`: false when the first capacity's storage is not there.
    CGrowArray(uint32_t elementSize, uint32_t capacity, uint32_t growStep, float growFactor);
    ~CGrowArray() override = default;

    uint32_t Count() const { return count; }
    // Makes room for `total` elements in one growth, when the array may grow
    // (growStep above 0) and would otherwise reach that size step by step:
    // a list whose length is known up front costs one copy, not one per
    // step. The step and factor are unchanged. False when it cannot grow
    // (nothing changes); true when the room is there.
    bool Reserve(uint32_t total);

    uint32_t growStep = 0;
    uint32_t initialStep = 0;
    uint32_t capacity = 0;
    uint32_t initialCapacity = 0;
    uint32_t count = 0;
    uint32_t reserved = 0;
    float growFactor = 1.0f;
    uint32_t elementSize = 0;

protected:
    // Makes room for one more element and counts it; returns its slot, or
    // null (9) when the block cannot grow. Contents move bytewise.
    ResultCode AppendSlot(uint8_t** slot);
    uint8_t* SlotAt(uint32_t index) const { return data + static_cast<uint64_t>(index) * elementSize; }
};
