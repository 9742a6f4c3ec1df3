/*
 * Keeps a bytewise array whose capacity grows in steps on top of CMemBlock's storage. AppendSlot
 * hands out one slot at a time and grows when full; Reserve grows once ahead of many appends. Both
 * change capacity only after Resize succeeds, so a failed growth leaves the array usable. Growth
 * moves the storage, so a slot pointer must not be kept across it.
 */
#include "foundation/grow_array.h"

#include <cmath>
#include <cstdlib>

namespace {

// Bytes of `elements` elements, or 0 with false when that does not fit in
// the block's 32-bit size.
bool ElementBytes(uint64_t elements, uint32_t elementSize, uint32_t* bytes) {
    uint64_t total = elements * elementSize;  // both below 2^32: no 64-bit overflow
    if (total > UINT32_MAX) {
        *bytes = 0;
        return false;
    }
    *bytes = static_cast<uint32_t>(total);
    return true;
}

uint32_t BytesOrZero(uint32_t elements, uint32_t elementSize) {
    uint32_t bytes = 0;
    ElementBytes(elements, elementSize, &bytes);
    return bytes;
}

}  // namespace

CGrowArray::CGrowArray(uint32_t size, uint32_t initialElements, uint32_t step, float factor)
    : CMemBlock(BytesOrZero(initialElements, size)),
      growStep(step),
      initialStep(step),
      capacity(initialElements),
      initialCapacity(initialElements),
      growFactor(factor),
      elementSize(size) {
    uint32_t bytes = 0;
    // In this case, such as 70000 elements of 70000 bytes, the base was built with zero bytes and
    // may hold a valid block. Clearing valid after the free keeps the CMemBlock destructor from
    // freeing it again.
    if (!ElementBytes(initialElements, size, &bytes)) {
        // The asked-for capacity cannot be represented: no storage at all.
        if (valid) {
            std::free(data);
        }
        data = nullptr;
        this->size = 0;
        valid = false;
    }
    if (!valid) {
        capacity = 0;
    }
}

bool CGrowArray::Reserve(uint32_t total) {
    if (!valid || elementSize == 0) {
        return false;
    }
    if (total <= capacity) {
        return true;
    }
    uint32_t bytes = 0;
    if (growStep == 0 || !ElementBytes(total, elementSize, &bytes) || !Resize(bytes)) {
        return false;
    }
    capacity = total;
    return true;
}

ResultCode CGrowArray::AppendSlot(uint8_t** slot) {
    *slot = nullptr;
    if (!valid || elementSize == 0) {
        return resNoMemory;
    }
    uint64_t needed = static_cast<uint64_t>(count) + 1;
    if (needed > capacity) {
        if (growStep == 0) {
            return resNoMemory;
        }
        uint64_t increase = growStep;
        if (needed - capacity > increase) {
            increase = needed - capacity;
        }
        uint64_t newCapacity = capacity + increase;
        uint32_t bytes = 0;
        // The first test keeps newCapacity within 32 bits, which the multiplication in
        // ElementBytes relies on.
        if (newCapacity > UINT32_MAX || !ElementBytes(newCapacity, elementSize, &bytes)) {
            return resNoMemory;
        }
        if (!Resize(bytes)) {
            return resNoMemory;
        }
        capacity = static_cast<uint32_t>(newCapacity);
        // From capacity 4, step 4 and factor 1.5, the fifth append gives capacity 8 and step 6,
        // the ninth capacity 14 and step 9. A step that reaches 0, as 1 times 0.5 does, makes
        // later appends fail once the array is full.
        double nextStep = std::floor(static_cast<double>(growStep) * static_cast<double>(growFactor));
        if (!(nextStep >= 0.0)) {
            nextStep = 0.0;  // NaN or a negative factor stops growth
        } else if (nextStep > UINT32_MAX) {
            nextStep = UINT32_MAX;
        }
        growStep = static_cast<uint32_t>(nextStep);
    }
    *slot = SlotAt(count);
    count += 1;
    return resOK;
}
