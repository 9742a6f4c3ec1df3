#include "foundation/mem_block.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <cstring>

namespace {

// Picture-sized blocks are touched once, row by row, right after they are
// made; on huge pages that first touch costs a fraction of the page faults.
#ifdef __linux__
constexpr uint32_t kHugeBlockBytes = 8u << 20;
constexpr size_t kHugePageBytes = 2u << 20;
#endif

#ifndef __linux__
// Huge pages are asked for on Linux only; elsewhere the heap decides.
uint8_t* AllocateBytes(uint32_t size) {
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}
#else
uint8_t* AllocateBytes(uint32_t size) {
    if (size < kHugeBlockBytes) {
        // malloc(0) may give null; a zero-byte block is still a valid block.
        return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    }
    void* bytes = nullptr;
    if (posix_memalign(&bytes, kHugePageBytes, size) != 0) {
        return nullptr;
    }
    (void)madvise(bytes, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(bytes);
}
#endif

}  // namespace

CMemBlock::CMemBlock(uint32_t requested) {
    data = AllocateBytes(requested);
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
    uint8_t* fresh = AllocateBytes(newSize);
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
