#include <gtest/gtest.h>

#include <cstdint>

#include "player/reveal_pacer.h"
#include "support/virtual_fixture.h"

namespace {

class RevealPacerTest : public VirtualDesktopTest {};

TEST_F(RevealPacerTest, EachWaitEndsAtItsTimeFromTheStartAndSleepsMostOfIt) {
    CRevealPacer pacer;
    const uint64_t start = desk().NowMicros();
    for (uint32_t due : {2604u, 5208u, 7812u, 500000u}) {
        const uint64_t sleptBefore = desk().SleptMicros();
        const uint64_t before = desk().NowMicros();
        pacer.WaitUntil(due);
        const uint64_t now = desk().NowMicros();
        EXPECT_GE(now, start + due);
        EXPECT_LE(now, start + due + 2 * desk().PollStepMicros());
        // Only the last stretch before the time is polled.
        EXPECT_GE(desk().SleptMicros() - sleptBefore + CRevealPacer::kMaxLeadMicros, now - before);
    }
}

TEST_F(RevealPacerTest, ALateWaitReturnsAtOnceSoLaterRowsKeepTheirTimes) {
    CRevealPacer pacer;
    plat::SleepMicros(10000);  // a draw that took 10 ms
    const uint64_t sleeps = desk().SleepCount();
    const uint64_t before = desk().NowMicros();
    pacer.WaitUntil(2604);
    EXPECT_EQ(desk().SleepCount(), sleeps);
    EXPECT_LE(desk().NowMicros() - before, desk().PollStepMicros());
    // The next time still counts from the start, not from the late row.
    const uint64_t start = before - 10000 - desk().PollStepMicros();
    pacer.WaitUntil(13020);
    EXPECT_LE(desk().NowMicros(), start + 13020 + 2 * desk().PollStepMicros());
}

TEST_F(RevealPacerTest, TheScheduleHoldsAcrossTheClocksWrap) {
    desk().SetMilliClockBase(4294966u);  // 1.3 ms below the wrap of 32-bit microseconds
    CRevealPacer pacer;
    const uint64_t start = desk().NowMicros();
    pacer.WaitUntil(2604);
    pacer.WaitUntil(5208);
    EXPECT_GE(desk().NowMicros(), start + 5208);
    EXPECT_LE(desk().NowMicros(), start + 5208 + 2 * desk().PollStepMicros());
}

}  // namespace
