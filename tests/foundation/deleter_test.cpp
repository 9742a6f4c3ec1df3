/*
 * Checks that CDeleter, given the address of a pointer variable, deletes what the variable holds
 * when the guard's scope ends and sets it to null, unless Disarm was called. Destructor runs are
 * counted in gDestroyed, which the tests share, so each one zeroes it first.
 */
#include "foundation/deleter.h"

#include <gtest/gtest.h>

#include <new>

#include "foundation/mem_block.h"

namespace {

// Counts destructions so the guard's deletes can be seen.
int gDestroyed = 0;
struct Counted : CMemBlock {
    Counted() : CMemBlock(16) {}
    ~Counted() override { ++gDestroyed; }
};

TEST(CDeleter, ArmedGuardDeletesAndNullsTheVariable) {
    gDestroyed = 0;
    CMemBlock* block = new (std::nothrow) Counted();
    ASSERT_NE(block, nullptr);
    {
        CDeleter<CMemBlock*> guard(&block);
        EXPECT_TRUE(guard.armed);
    }
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(gDestroyed, 1);
}

TEST(CDeleter, DisarmedGuardHandsTheBlockOver) {
    gDestroyed = 0;
    CMemBlock* block = new (std::nothrow) Counted();
    ASSERT_NE(block, nullptr);
    {
        CDeleter<CMemBlock*> guard(&block);
        guard.Disarm();
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(gDestroyed, 0);
    // The disarmed guard left ownership here, so the test has to free the block.
    delete block;
}

TEST(CDeleter, GuardSeesTheVariableAtItsEnd) {
    gDestroyed = 0;
    CMemBlock* block = nullptr;
    {
        CDeleter<CMemBlock*> guard(&block);  // null now: nothing to delete yet
        // The guard reads the variable through its address at scope end, so a block assigned after
        // guarding is still deleted.
        block = new (std::nothrow) Counted();
    }
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(gDestroyed, 1);
    {
        CDeleter<CMemBlock*> guard(&block);  // stays null: nothing happens
    }
    EXPECT_EQ(gDestroyed, 1);
}

}  // namespace
