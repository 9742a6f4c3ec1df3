#include "parallel_for.h"

#include <algorithm>
#include <thread>

#include "foundation/batch_runner.h"

unsigned WorkerThreadsFor(size_t count) {
    constexpr unsigned kMostThreads = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({count, cores, kMostThreads})));
}

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
    // The batch pool with nothing to take in order.
    class CEachJob : public CBatchJob {
    public:
        explicit CEachJob(const std::function<void(size_t)>& work) : work_(work) {}
        void Work(size_t index, size_t) override { work_(index); }
        bool Deliver(size_t, size_t) override { return true; }

    private:
        const std::function<void(size_t)>& work_;
    };
    CEachJob job(work);
    CBatchRunner runner(static_cast<int32_t>(std::max(1u, std::min(threads, 1024u))));
    (void)runner.Run(job, count);
}
