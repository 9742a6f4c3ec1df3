/*
 * Checks that ParallelFor calls its body exactly once per index on one, three or eight threads and
 * not at all for zero items, and that WorkerThreadsFor keeps its bounds.
 */
#include "parallel_for.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ParallelForTest, EveryPieceRunsOnceWhateverTheThreads) {
    for (unsigned threads : {1u, 3u, 8u}) {
        std::vector<int> runs(1000, 0);
        ParallelFor(runs.size(), threads, [&](size_t i) { runs[i] += 1; });
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << i << " with " << threads << " threads";
    }
    bool ran = false;
    ParallelFor(0, 4, [&](size_t) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(WorkerThreadsFor(0), 1u);
    EXPECT_LE(WorkerThreadsFor(100), 8u);
}

}  // namespace
