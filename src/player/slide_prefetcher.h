#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "imaging/image.h"
#include "picture/slide_composer.h"

// The next slide, read and composed before its time into a spare screen
// image. The player asks for the slide the timer will show next; when that
// slide's tick comes and nothing it depends on has changed (index, file,
// the fit setting, the screen's size), Take hands the spare over in place of
// the screen image. The work runs on a worker thread of its own that calls
// no platform operation; results reach the caller only through Take, on the
// caller's thread.
class CSlidePrefetcher : public CBaseObject {
public:
    enum class Mode {
        kThread,  // on the worker thread
        kInline,  // inside Prepare, on the caller's thread (deterministic)
        kOff,     // nothing is prepared; Take always declines
    };

    // A spare image of width x height; test ok.
    CSlidePrefetcher(int32_t width, int32_t height, Mode mode);
    // Stops any work under way and ends the worker.
    ~CSlidePrefetcher() override;

    CSlidePrefetcher(const CSlidePrefetcher&) = delete;
    CSlidePrefetcher& operator=(const CSlidePrefetcher&) = delete;

    // Starts composing `file` for slide `index`; whatever was prepared or
    // under way is dropped first.
    void Prepare(int32_t index, const CFileSp& file, bool fit);
    // For the slide about to be shown. False when nothing matching was
    // prepared (what was is dropped). True when it was: waits for the work
    // to end, sets `result` to its code, and when that is 0 swaps the spare
    // image with `screen`.
    bool Take(int32_t index, const CFileSp& file, bool fit, CImage*& screen, ResultCode* result);
    // Drops what is prepared or under way: work under way is cancelled and
    // stops on the worker at the decoder's next step, without waiting here
    // (the next Prepare waits until it has).
    void Drop();
    // Waits until the worker has finished what it was given.
    void WaitIdle();
    // Tells `step` of every step of the decodes started from now on, on the
    // thread that decodes: lets a caller see that one is under way.
    void WatchSteps(void (*step)(void* context), void* context);
    // Whether the work under way has been told to stop (any thread).
    bool CancelRequested() const { return composer.cancel.load(std::memory_order_relaxed); }

    bool ok = false;
    Mode mode = Mode::kThread;

private:
    // kAbandoned: dropped while running; the worker is stopping it.
    enum class State { kIdle, kQueued, kRunning, kAbandoned, kDone };
    struct Job {
        int32_t index = -1;
        CFileSp file;
        bool fit = false;
        ResultCode result = resOK;
    };

    void Run();
    bool Matches(int32_t index, const CFileSp& file, bool fit) const;
    void DropLocked(std::unique_lock<std::mutex>& lock);

    CImage* spare = nullptr;
    CSlideComposer composer;
    Job job;
    State state = State::kIdle;
    bool stopping = false;
    void (*watchStep)(void*) = nullptr;
    void* watchContext = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};
