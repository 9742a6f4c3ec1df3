#include "readers/byte_view.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ByteViewTest, ReadsLittleEndianFieldsWithinItsBounds) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
    const CByteView view{bytes, sizeof bytes};
    EXPECT_TRUE(view.Has(0, 8));
    EXPECT_TRUE(view.Has(8, 0));
    EXPECT_FALSE(view.Has(5, 4));
    EXPECT_FALSE(view.Has(9, 0));
    EXPECT_FALSE(view.Has(1, SIZE_MAX));  // no wrap-around
    EXPECT_EQ(view.U16(0), 0x0201u);
    EXPECT_EQ(view.U32(0), 0x04030201u);
    EXPECT_EQ(view.S32(4), -1);
}

#ifndef NDEBUG
// A read the caller did not test fails in a debug build instead of reading
// past the end.
TEST(ByteViewDeathTest, AReadPastTheEndAsserts) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    const CByteView view{bytes, sizeof bytes};
    EXPECT_DEATH((void)view.U32(2), "Has");
    EXPECT_DEATH((void)view.U16(4), "Has");
}
#endif

}  // namespace
