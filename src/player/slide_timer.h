#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "player/stopwatch.h"

// The show's position, pace, pause state and fade length, and the index
// arithmetic of moving through the list. The keys, clicks, pop-up and menu
// commands act on these fields and operations directly.
class CSlideTimer : public CBaseObject {
public:
    // Test ok: it is set once the stopwatch exists (and is running).
    CSlideTimer();
    ~CSlideTimer() override;

    CSlideTimer(const CSlideTimer&) = delete;
    CSlideTimer& operator=(const CSlideTimer&) = delete;

    // The automatic advance: once secondsPerImage have gone by on the
    // stopwatch and the show is not paused, Advance and restart.
    void CheckElapsed();
    // Next image; past the last it wraps to 0, restarts the stopwatch and
    // counts a pass. A move that does not wrap leaves the stopwatch alone.
    void Advance();
    // Previous image, wrapping to the last; restarts the stopwatch. Never
    // counts a pass.
    void StepBack();
    // Image 0; restarts the stopwatch.
    void GoFirst();

    // Pace changes of the keys and the pop-up menu: +2 s with no upper
    // bound; -2 s, never below 0.
    void SlowDown();
    void SpeedUp();

    bool ok = false;
    int32_t shownIndex = 0;
    int32_t currentIndex = 0;
    int32_t imageCount = 0;
    uint8_t paused = 0;
    float secondsPerImage = 5.0f;
    float fadeSeconds = 2.0f;
    CStopwatch* stopwatch = nullptr;
    uint8_t showEnabled = 0;
    uint8_t reserved = 0;
    int32_t passCount = 0;
};
