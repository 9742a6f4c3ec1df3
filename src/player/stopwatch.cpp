/*
 * Readings advance in steps of 1000 microseconds or more.
 */
#include "player/stopwatch.h"

#include "platform/platform.h"

CStopwatch::CStopwatch() { Restart(); }

uint32_t CStopwatch::NowMicros() {
    // Unsigned multiplication wraps modulo 2^32 by definition.
    return plat::MilliClock() * 1000u;
}

void CStopwatch::Restart() { startMicros = NowMicros(); }

// A start of 4294967000 and a reading of 704 after the wrap give 1000.
uint32_t CStopwatch::Elapsed() const { return NowMicros() - startMicros; }

void CStopwatch::Wait(uint32_t micros) {
    Restart();
    while (Elapsed() < micros) {
    }
}
