/*
 * Spreads calls over threads through one shared atomic counter: the caller and its helpers each
 * draw the next index until count is reached, so slow pieces hold up no others.
 */
#include "parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

unsigned WorkerThreadsFor(size_t count) {
    constexpr unsigned kMostThreads = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({count, cores, kMostThreads})));
}

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            work(i);
        }
    };
    std::vector<std::thread> helpers;
    // The caller works too, so 4 threads means at most 3 helpers; a count of 0 starts none.
    const unsigned extra = threads > 1 ? std::min<size_t>(threads - 1, count) : 0;
    for (unsigned t = 0; t < extra; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (...) {
            break;  // no more threads to be had: the caller's does the rest
        }
    }
    run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}
