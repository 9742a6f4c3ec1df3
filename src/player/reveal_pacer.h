#pragma once

#include <cstdint>

#include "foundation/base_object.h"

// Keeps the rows of a reveal on one schedule counted from its start, so that
// the time a draw takes never pushes back the rows after it. Each wait
// sleeps until shortly before its time and polls the clock for the rest;
// how early it wakes follows how late the recent sleeps came back, so the
// polling stays short on a quiet machine and rows stay on time on a busy
// one. Clock and sleep are the platform's (microseconds).
class CRevealPacer : public CBaseObject {
public:
    // The schedule starts now.
    CRevealPacer();
    ~CRevealPacer() override = default;

    // Returns once `offsetMicros` have passed since the start (at once when
    // they already have). Offsets below 2^32 us.
    void WaitUntil(uint32_t offsetMicros);

    uint32_t startMicros = 0;

    // Bounds of the early wake-up, microseconds.
    static constexpr uint32_t kMinLeadMicros = 50;
    static constexpr uint32_t kMaxLeadMicros = 500;

private:
    uint32_t Elapsed() const;
    void NoteOvershoot(uint32_t micros);
    uint32_t Lead() const;

    // The latest sleeps' overshoots, newest at overshoots[next - 1].
    static constexpr int kHistory = 32;
    uint32_t overshoots[kHistory] = {};
    int next = 0;
    int count = 0;
};
