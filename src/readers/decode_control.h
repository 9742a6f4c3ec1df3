#pragma once

#include <atomic>

// What a caller on another thread may tell a decoder while it works: stop
// (the decoder checks at each step, one row of blocks or of pixels, and
// gives up with 24), and a hook told of every step, so that a caller can
// see that a decode is under way. The hook runs on the decoding thread.
struct CDecodeControl {
    const std::atomic<bool>* cancel = nullptr;
    void (*step)(void* context) = nullptr;
    void* stepContext = nullptr;

    bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    void Step() const {
        if (step != nullptr) step(stepContext);
    }
};
