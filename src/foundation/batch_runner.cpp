#include "foundation/batch_runner.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// No item has finished in a slot yet.
constexpr size_t kNoItem = static_cast<size_t>(-1);

// What the caller's thread and the workers share, under `mutex`.
struct Pool {
    std::mutex mutex;
    std::condition_variable queued;    // an item to work on, or the end
    std::condition_variable finished;  // an item's Work ended
    std::deque<size_t> queue;
    // The item whose Work ended last in each slot.
    std::vector<size_t> doneInSlot;
    bool closing = false;
};

void WorkOnQueue(Pool& pool, CBatchJob& job, size_t slots) {
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;) {
        pool.queued.wait(lock, [&] { return pool.closing || !pool.queue.empty(); });
        if (pool.queue.empty()) {
            return;
        }
        const size_t index = pool.queue.front();
        pool.queue.pop_front();
        lock.unlock();
        job.Work(index, index % slots);
        lock.lock();
        pool.doneInSlot[index % slots] = index;
        pool.finished.notify_all();
    }
}

}  // namespace

void CBatchJob::Begin(size_t, size_t) {}

CBatchRunner::CBatchRunner(int32_t workerCount) : workers(workerCount > 0 ? workerCount : MachineCores()) {}

int32_t CBatchRunner::MachineCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(cores > 1024 ? 1024 : cores);
}

size_t CBatchRunner::RunInline(CBatchJob& job, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        job.Begin(i, 0);
        job.Work(i, 0);
        if (!job.Deliver(i, 0)) {
            return i + 1;
        }
    }
    return count;
}

size_t CBatchRunner::Run(CBatchJob& job, size_t count) {
    if (workers <= 1 || count <= 1) {
        return RunInline(job, count);
    }
    const size_t slots = SlotCount();
    Pool pool;
    pool.doneInSlot.assign(slots, kNoItem);
    std::vector<std::thread> threads;
    const size_t wanted = count < static_cast<size_t>(workers) ? count : static_cast<size_t>(workers);
    for (size_t t = 0; t < wanted; ++t) {
        try {
            threads.emplace_back(WorkOnQueue, std::ref(pool), std::ref(job), slots);
        } catch (const std::system_error&) {
            break;  // as many as the system gives
        }
    }
    if (threads.empty()) {
        return RunInline(job, count);
    }

    size_t begun = 0;
    size_t delivered = 0;
    bool going = true;
    while (going && delivered < count) {
        // Keep the slots full: item i's slot is free once item i - slots
        // is delivered.
        while (begun < count && begun - delivered < slots) {
            job.Begin(begun, begun % slots);
            {
                std::lock_guard<std::mutex> lock(pool.mutex);
                pool.queue.push_back(begun);
            }
            pool.queued.notify_one();
            ++begun;
        }
        {
            std::unique_lock<std::mutex> lock(pool.mutex);
            pool.finished.wait(lock, [&] { return pool.doneInSlot[delivered % slots] == delivered; });
        }
        going = job.Deliver(delivered, delivered % slots);
        ++delivered;
    }
    {
        // Items not yet taken are dropped; those under way end first.
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.closing = true;
        pool.queue.clear();
    }
    pool.queued.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return delivered;
}
