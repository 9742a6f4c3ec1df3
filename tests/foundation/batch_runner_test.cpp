#include "foundation/batch_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records what ran where. Work squares the index into the item's slot;
// Deliver checks it, in order, and stops at `stopAt`.
class RecordingJob : public CBatchJob {
public:
    RecordingJob(size_t slots, size_t stopAt) : slots_(slots), values_(slots, 0), stopAt_(stopAt) {}

    void Begin(size_t index, size_t slot) override {
        EXPECT_EQ(std::this_thread::get_id(), caller_);
        EXPECT_EQ(slot, index % slots_);
        begun.push_back(index);
        values_[slot] = 1;  // Work must see what Begin left
        maxInFlight = std::max(maxInFlight, begun.size() - delivered.size());
    }
    void Work(size_t index, size_t slot) override {
        const int now = ++working_;
        int seen = mostWorking.load();
        while (now > seen && !mostWorking.compare_exchange_weak(seen, now)) {
        }
        if (waitForCompany) {
            // Stay until another item works beside this one (or give up).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (mostWorking.load() < 2 && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
        }
        EXPECT_EQ(values_[slot], 1u);
        values_[slot] = index * index + 2;
        if (std::this_thread::get_id() != caller_) {
            ++onWorkers;
        }
        ++worked;
        --working_;
    }
    bool Deliver(size_t index, size_t slot) override {
        EXPECT_EQ(std::this_thread::get_id(), caller_);
        EXPECT_EQ(values_[slot], index * index + 2) << index;
        values_[slot] = 0;
        delivered.push_back(index);
        return index != stopAt_;
    }

    std::vector<size_t> begun;
    std::vector<size_t> delivered;
    size_t maxInFlight = 0;
    std::atomic<int> worked{0};
    std::atomic<int> onWorkers{0};
    std::atomic<int> mostWorking{0};
    bool waitForCompany = false;

private:
    std::thread::id caller_ = std::this_thread::get_id();
    size_t slots_;
    std::vector<size_t> values_;
    size_t stopAt_;
    std::atomic<int> working_{0};
};

// Every item delivered once, in order, with its own result, whatever the
// number of workers, and never more in flight than the slots.
TEST(BatchRunnerTest, DeliversEveryItemInListOrderForAnyNumberOfWorkers) {
    for (int32_t workers : {1, 2, 4, 8}) {
        for (size_t count : {0u, 1u, 2u, 7u, 50u}) {
            SCOPED_TRACE(::testing::Message() << workers << " workers, " << count << " items");
            CBatchRunner runner(workers);
            ASSERT_EQ(runner.Workers(), workers);
            const size_t slots = workers == 1 ? 1 : runner.SlotCount();
            RecordingJob job(slots, static_cast<size_t>(-1));
            EXPECT_EQ(runner.Run(job, count), count);
            ASSERT_EQ(job.delivered.size(), count);
            for (size_t i = 0; i < count; ++i) {
                EXPECT_EQ(job.delivered[i], i);
                EXPECT_EQ(job.begun[i], i);
            }
            EXPECT_EQ(job.worked.load(), static_cast<int>(count));
            EXPECT_LE(job.maxInFlight, slots);
            EXPECT_LE(job.mostWorking.load(), workers);
            if (workers == 1) {
                EXPECT_EQ(job.onWorkers.load(), 0);  // all on the caller's thread
            } else if (count > 1) {
                EXPECT_EQ(job.onWorkers.load(), static_cast<int>(count));
            }
        }
    }
}

// A false Deliver stops the batch: nothing after that item is delivered,
// and nothing is begun past the slots that were in flight.
TEST(BatchRunnerTest, AFailedDeliveryStopsTheBatchThere) {
    for (int32_t workers : {1, 3, 8}) {
        for (size_t stopAt : {0u, 4u, 29u}) {
            SCOPED_TRACE(::testing::Message() << workers << " workers, stopping at " << stopAt);
            CBatchRunner runner(workers);
            const size_t slots = workers == 1 ? 1 : runner.SlotCount();
            RecordingJob job(slots, stopAt);
            EXPECT_EQ(runner.Run(job, 30), stopAt + 1);
            ASSERT_EQ(job.delivered.size(), stopAt + 1);
            EXPECT_EQ(job.delivered.back(), stopAt);
            EXPECT_LE(job.begun.size(), stopAt + slots);
            EXPECT_LE(job.worked.load(), static_cast<int>(job.begun.size()));
        }
    }
}

// The work really runs side by side.
TEST(BatchRunnerTest, WorkersRunItemsAtTheSameTime) {
    CBatchRunner runner(4);
    RecordingJob job(runner.SlotCount(), static_cast<size_t>(-1));
    job.waitForCompany = true;
    EXPECT_EQ(runner.Run(job, 8), 8u);
    EXPECT_GE(job.mostWorking.load(), 2);
}

TEST(BatchRunnerTest, NoWorkersAskedMeansTheMachinesCores) {
    CBatchRunner runner(0);
    EXPECT_EQ(runner.Workers(), CBatchRunner::MachineCores());
    EXPECT_GE(runner.Workers(), 1);
}

}  // namespace
