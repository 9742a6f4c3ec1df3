#pragma once

#include <cstdint>

#include "foundation/base_object.h"

// A microsecond stopwatch on the platform's millisecond clock. Times are
// unsigned 32-bit microseconds (the clock times 1000, wrapping every
// 2^32 us, about 71.6 minutes); differences are taken modulo 2^32, so a
// span shorter than that period is right across a wrap.
class CStopwatch : public CBaseObject {
public:
    // Starts running at once.
    CStopwatch();
    ~CStopwatch() override = default;

    // The clock now, in microseconds.
    static uint32_t NowMicros();

    void Restart();
    uint32_t Elapsed() const;
    // Restarts, then polls Elapsed until `micros` have gone by. A busy wait:
    // no sleeping and no message processing.
    void Wait(uint32_t micros);

    uint32_t reserved[3] = {0, 0, 0};
    uint32_t startMicros = 0;
};
