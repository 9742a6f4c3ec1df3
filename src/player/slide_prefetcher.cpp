/*
 * Composes one upcoming slide into a spare image and exchanges it for the caller's screen image on
 * request. Prepare records a job, Run composes it with the mutex released, and Take waits for the
 * outcome. The mutex guards the job and its state; while the state is kRunning or kAbandoned, the
 * spare and the composer belong to the worker. One condition variable serves every wait, so each
 * change is announced to all waiters.
 */
#include "player/slide_prefetcher.h"

#include <cstring>
#include <new>
#include <utility>

#include "imaging/creation.h"

CSlidePrefetcher::CSlidePrefetcher(int32_t width, int32_t height, Mode startMode) : mode(startMode) {
    if (mode == Mode::kOff) {
        // This mode is usable without a spare; the state then stays kIdle, which makes Take
        // decline before it looks at the spare.
        ok = true;
        return;
    }
    spare = new (std::nothrow) CImage(CImCreation(width, height));
    if (spare == nullptr || !spare->valid) {
        delete spare;
        spare = nullptr;
        return;
    }
    if (mode == Mode::kThread) {
        try {
            worker = std::thread(&CSlidePrefetcher::Run, this);
        } catch (...) {
            // No thread to be had: prepare on the caller's thread instead.
            mode = Mode::kInline;
        }
    }
    ok = true;
}

CSlidePrefetcher::~CSlidePrefetcher() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        DropLocked(lock);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) {
        // The spare can be freed only after the join, because a cancelled Compose may still be
        // writing to it.
        worker.join();
    }
    delete spare;
    spare = nullptr;
    ok = false;
}

void CSlidePrefetcher::Prepare(int32_t index, const CFileSp& file, bool fit) {
    if (mode == Mode::kOff || spare == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    DropLocked(lock);
    // A dropped job may still be stopping: the spare is the worker's until
    // it has.
    changed.wait(lock, [this] { return state != State::kAbandoned; });
    // Cleared only after the wait: any earlier, and the abandoned Compose could miss its
    // cancellation and run to the end.
    composer.cancel.store(false, std::memory_order_relaxed);
    job.index = index;
    job.file = file;
    job.fit = fit;
    job.result = resOK;
    if (mode == Mode::kInline) {
        composer.step = watchStep;
        composer.stepContext = watchContext;
        job.result = composer.Compose(*spare, job.file, job.fit);
        state = State::kDone;
        return;
    }
    state = State::kQueued;
    lock.unlock();
    changed.notify_all();
}

bool CSlidePrefetcher::Take(int32_t index, const CFileSp& file, bool fit, CImage*& screen,
                            ResultCode* result) {
    std::unique_lock<std::mutex> lock(mutex);
    // The state is tested first because the spare may be null while idle. Sizes must agree since
    // the two images trade places.
    if (state == State::kIdle || state == State::kAbandoned || !Matches(index, file, fit) || screen == nullptr ||
        screen->width != spare->width || screen->height != spare->height) {
        DropLocked(lock);
        return false;
    }
    changed.wait(lock, [this] { return state == State::kDone; });
    // The job is used up even if it failed, so a second Take for the same slide returns false.
    state = State::kIdle;
    job.index = -1;
    if (result != nullptr) {
        *result = job.result;
    }
    if (job.result == resOK) {
        // The old screen image becomes the spare and is overwritten by the next job, so pointers
        // to it must not be kept for display.
        std::swap(screen, spare);
    }
    return true;
}

void CSlidePrefetcher::Drop() {
    std::unique_lock<std::mutex> lock(mutex);
    DropLocked(lock);
}

void CSlidePrefetcher::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] {
        // A finished job also ends the wait and remains available to Take.
        return state != State::kQueued && state != State::kRunning && state != State::kAbandoned;
    });
}

void CSlidePrefetcher::WatchSteps(void (*step)(void*), void* context) {
    std::unique_lock<std::mutex> lock(mutex);
    watchStep = step;
    watchContext = context;
}

bool CSlidePrefetcher::Matches(int32_t index, const CFileSp& file, bool fit) const {
    return job.index == index && job.fit == fit && std::strcmp(job.file.path, file.path) == 0;
}

// Work under way is cancelled and left to stop on the worker, which gives
// the decoder's storage back there: the caller does not wait for it.
void CSlidePrefetcher::DropLocked(std::unique_lock<std::mutex>&) {
    // A queued job simply becomes idle, as the worker has not begun it. A running one becomes
    // kAbandoned, and only Run moves it on to kIdle.
    if (state == State::kRunning) {
        composer.cancel.store(true, std::memory_order_relaxed);
        state = State::kAbandoned;
    } else if (state != State::kAbandoned) {
        state = State::kIdle;
    }
    job.index = -1;
}

void CSlidePrefetcher::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || state == State::kQueued; });
        if (stopping) {
            return;
        }
        state = State::kRunning;
        composer.step = watchStep;
        composer.stepContext = watchContext;
        const CFileSp file = job.file;
        const bool fit = job.fit;
        lock.unlock();
        const ResultCode result = composer.Compose(*spare, file, fit);
        lock.lock();
        // The state is read again because a drop may have come while the mutex was released.
        if (state == State::kAbandoned) {
            state = State::kIdle;   // dropped meanwhile: nothing to hand over
        } else {
            job.result = result;
            state = State::kDone;
        }
        changed.notify_all();
    }
}
