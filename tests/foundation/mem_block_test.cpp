/*
 * Checks that CMemBlock keeps the right bytes when it is allocated, resized and copied into. The
 * tests fill blocks with a counting pattern, so that a lost, moved or overwritten byte shows up by
 * its value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/mem_block.h"

namespace {

// Byte i becomes seed + i, cut to eight bits. Different seeds tell two blocks apart.
void Pattern(CMemBlock& block, uint8_t seed) {
    for (uint32_t i = 0; i < block.size; ++i) {
        block.data[i] = static_cast<uint8_t>(seed + i);
    }
}

TEST(MemBlockTest, AllocatesTheRequestedSize) {
    CMemBlock block(64);
    ASSERT_TRUE(block.valid);
    EXPECT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, 64u);
    // A size of zero is a valid block, not a failed allocation.
    CMemBlock empty(0);
    EXPECT_TRUE(empty.valid);
    EXPECT_EQ(empty.size, 0u);
}

TEST(MemBlockTest, ResizeToTheSameSizeKeepsTheStorage) {
    CMemBlock block(16);
    Pattern(block, 3);
    uint8_t* before = block.data;
    ASSERT_TRUE(block.Resize(16));
    // The same pointer shows that nothing was reallocated.
    EXPECT_EQ(block.data, before);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(block.data[i], static_cast<uint8_t>(3 + i));
    }
}

TEST(MemBlockTest, ResizeKeepsTheFrontBytes) {
    struct Case {
        uint32_t from, to;
    };
    // Shrinks, grows, empties a block and fills an empty one.
    for (const Case k : {Case{32, 8}, Case{8, 32}, Case{8, 0}, Case{0, 8}}) {
        CMemBlock block(k.from);
        Pattern(block, 40);
        ASSERT_TRUE(block.Resize(k.to));
        EXPECT_TRUE(block.valid);
        EXPECT_EQ(block.size, k.to);
        // Only the smaller of the two sizes is compared, for example 8 bytes for 8 to 32. What the
        // added bytes hold is left open.
        const uint32_t kept = k.from < k.to ? k.from : k.to;
        for (uint32_t i = 0; i < kept; ++i) {
            EXPECT_EQ(block.data[i], static_cast<uint8_t>(40 + i)) << k.from << "->" << k.to;
        }
    }
}

TEST(MemBlockTest, CopyFromCopiesTheSmallerSizeOnly) {
    CMemBlock small(4);
    CMemBlock large(10);
    Pattern(small, 1);
    Pattern(large, 100);
    EXPECT_EQ(large.CopyFrom(small), 4u);
    // The first four bytes come from the small block, and the rest keep their old values from 104
    // on.
    const uint8_t expectLarge[10] = {1, 2, 3, 4, 104, 105, 106, 107, 108, 109};
    EXPECT_EQ(std::memcmp(large.data, expectLarge, 10), 0);

    Pattern(large, 50);
    // The other way round, the copy stops at the four bytes the target can hold.
    EXPECT_EQ(small.CopyFrom(large), 4u);
    const uint8_t expectSmall[4] = {50, 51, 52, 53};
    EXPECT_EQ(std::memcmp(small.data, expectSmall, 4), 0);
}

}  // namespace
