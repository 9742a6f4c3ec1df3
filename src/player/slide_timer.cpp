/*
 * Moves the slide index by elapsed time or on request, wrapping at both ends of the list. Manual
 * steps back and jumps to the start also restart the stopwatch, giving the image reached a full
 * interval.
 */
#include "player/slide_timer.h"

#include <cstdint>
#include <new>

CSlideTimer::CSlideTimer() {
    stopwatch = new (std::nothrow) CStopwatch();
    ok = stopwatch != nullptr;
}

CSlideTimer::~CSlideTimer() {
    ok = false;
    delete stopwatch;
    stopwatch = nullptr;
}

void CSlideTimer::CheckElapsed() {
    if (stopwatch == nullptr) {
        return;
    }
    float seconds = static_cast<float>(stopwatch->Elapsed()) * 1e-6f;
    // At a pace of 0 every unpaused check advances.
    if (!(seconds < secondsPerImage) && paused == 0) {
        Advance();
        // Lateness is not made up: an advance noticed at 5.3 s puts the next at 10.3 s.
        stopwatch->Restart();
    }
}

void CSlideTimer::Advance() {
    currentIndex += 1;
    // With 3 images, index 2 becomes 3, wraps to 0 and counts a pass.
    if (currentIndex >= imageCount) {
        currentIndex = 0;
        if (stopwatch != nullptr) {
            stopwatch->Restart();
        }
        if (passCount < INT32_MAX) {
            passCount += 1;
        }
    }
}

void CSlideTimer::StepBack() {
    currentIndex -= 1;
    if (currentIndex < 0) {
        // An empty list has no last image; stay at 0 rather than go to -1.
        currentIndex = imageCount > 0 ? imageCount - 1 : 0;
    }
    if (stopwatch != nullptr) {
        stopwatch->Restart();
    }
}

void CSlideTimer::GoFirst() {
    currentIndex = 0;
    if (stopwatch != nullptr) {
        stopwatch->Restart();
    }
}

void CSlideTimer::SlowDown() { secondsPerImage += 2.0f; }

void CSlideTimer::SpeedUp() {
    secondsPerImage -= 2.0f;
    // From 5 s the pace goes 3, 1, 0; slowing down then gives 2.
    if (secondsPerImage < 0.0f) {
        secondsPerImage = 0.0f;
    }
}
