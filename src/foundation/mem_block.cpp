#include "foundation/mem_block.h"

#include <cstdlib>
#include <cstring>

CMemBlock::CMemBlock(uint32_t requested) {
    // malloc(0) may give null; a zero-byte block is still a valid block.
    data = static_cast<uint8_t*>(std::malloc(requested == 0 ? 1 : requested));
    if (data == nullptr) {
        return;
    }
    size = requested;
    valid = true;
}

CMemBlock::~CMemBlock() {
    if (valid) {
        std::free(data);
        data = nullptr;
        valid = false;
    }
}

bool CMemBlock::Resize(uint32_t newSize) {
    if (newSize == size && valid) {
        return true;
    }
    auto* fresh = static_cast<uint8_t*>(std::malloc(newSize == 0 ? 1 : newSize));
    if (fresh == nullptr) {
        return false;
    }
    uint32_t keep = size < newSize ? size : newSize;
    if (valid && keep > 0) {
        std::memcpy(fresh, data, keep);
    }
    if (valid) {
        std::free(data);
    }
    data = fresh;
    size = newSize;
    valid = true;
    return true;
}

uint32_t CMemBlock::CopyFrom(const CMemBlock& source) {
    if (!valid || !source.valid) {
        return 0;
    }
    uint32_t count = size < source.size ? size : source.size;
    if (count > 0) {
        std::memcpy(data, source.data, count);
    }
    return count;
}
