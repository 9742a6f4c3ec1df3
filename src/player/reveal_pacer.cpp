#include "player/reveal_pacer.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

// Before any sleep has been seen: about what a loaded desktop adds.
constexpr uint32_t kFirstLeadMicros = 300;
// Kept above the usual overshoot, so that most wake-ups come before the
// row's time.
constexpr uint32_t kLeadSpareMicros = 50;

}  // namespace

CRevealPacer::CRevealPacer() { startMicros = plat::MicroClock(); }

uint32_t CRevealPacer::Elapsed() const { return plat::MicroClock() - startMicros; }

void CRevealPacer::WaitUntil(uint32_t offsetMicros) {
    const uint32_t lead = Lead();
    for (;;) {
        const uint32_t elapsed = Elapsed();
        if (elapsed >= offsetMicros) {
            return;
        }
        const uint32_t remaining = offsetMicros - elapsed;
        if (remaining <= lead) {
            continue;  // the last stretch: poll
        }
        const uint32_t sleep = remaining - lead;
        const uint32_t before = plat::MicroClock();
        plat::SleepMicros(sleep);
        const uint32_t slept = plat::MicroClock() - before;
        NoteOvershoot(slept > sleep ? slept - sleep : 0);
    }
}

void CRevealPacer::NoteOvershoot(uint32_t micros) {
    overshoots[next] = micros;
    next = (next + 1) % kHistory;
    count = std::min(count + 1, kHistory);
}

uint32_t CRevealPacer::Lead() const {
    if (count == 0) {
        return kFirstLeadMicros;
    }
    uint32_t sorted[kHistory];
    std::copy(overshoots, overshoots + count, sorted);
    // The upper quartile of the recent overshoots: the stalls of a busy
    // machine (milliseconds, now and then) do not turn the rows after them
    // into busy waits.
    const int rank = count * 3 / 4;
    std::nth_element(sorted, sorted + rank, sorted + count);
    return std::clamp(sorted[rank] + kLeadSpareMicros, kMinLeadMicros, kMaxLeadMicros);
}
