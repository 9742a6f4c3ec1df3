/*
 * Checks how the slide timer moves through a list and when its stopwatch lets it move, all on a
 * virtual clock that desk().Advance pushes forward in milliseconds. Tests set the timer's public
 * fields, call a move or CheckElapsed, and read back the index, the pass count or the stopwatch's
 * start. The last tests use the stopwatch alone, whose 32-bit microsecond count wraps after about
 * 71.6 minutes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/slide_timer.h"
#include "player/stopwatch.h"
#include "support/virtual_fixture.h"

namespace {

class SlideTimerTest : public VirtualDesktopTest {};

struct MoveCase {
    const char* name;
    int32_t imageCount;
    int32_t startIndex;
    int32_t startPasses;
    char move;  // 'A' Advance, 'B' StepBack, 'F' GoFirst
    int32_t index;
    int32_t passes;
};

// Only a forward wrap adds a pass: with 3 images, Advance from 2 gives index 0 and one more pass,
// while StepBack from 0 gives 2 and leaves the count. In an empty list, stepping back must not
// produce index -1.
TEST_F(SlideTimerTest, MovesWrapAndCountPasses) {
    const MoveCase cases[] = {
        {"advance within the list", 3, 0, 0, 'A', 1, 0},
        {"advance past the last wraps and counts", 3, 2, 0, 'A', 0, 1},
        {"one image wraps on every advance", 1, 0, 0, 'A', 0, 1},
        {"passes only grow", 3, 2, 1, 'A', 0, 2},
        {"back from image 0 goes to the last without a pass", 3, 0, 0, 'B', 2, 0},
        {"back after a wrap keeps the pass", 3, 0, 1, 'B', 2, 1},
        {"back within the list", 3, 2, 0, 'B', 1, 0},
        {"first image", 3, 2, 1, 'F', 0, 1},
        {"back in an empty list stays at 0", 0, 0, 0, 'B', 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSlideTimer timer;
        ASSERT_TRUE(timer.ok);
        timer.imageCount = c.imageCount;
        timer.currentIndex = c.startIndex;
        timer.passCount = c.startPasses;
        switch (c.move) {
            case 'A': timer.Advance(); break;
            case 'B': timer.StepBack(); break;
            default: timer.GoFirst(); break;
        }
        EXPECT_EQ(timer.currentIndex, c.index);
        EXPECT_EQ(timer.passCount, c.passes);
    }
}

TEST_F(SlideTimerTest, StartsAsTheShowExpects) {
    CSlideTimer timer;
    EXPECT_TRUE(timer.ok);
    EXPECT_FLOAT_EQ(timer.secondsPerImage, 5.0f);
    EXPECT_FLOAT_EQ(timer.fadeSeconds, 2.0f);
    EXPECT_EQ(timer.showEnabled, 0);
    EXPECT_EQ(timer.paused, 0);
    EXPECT_EQ(timer.passCount, 0);
    EXPECT_NE(timer.stopwatch, nullptr);
}

// Which moves restart the stopwatch: a wrap, StepBack and GoFirst do; an
// advance within the list does not.
TEST_F(SlideTimerTest, RestartsTheStopwatchOnlyWhereItShould) {
    struct Case {
        char move;
        int32_t startIndex;
        bool restarts;
    } cases[] = {{'A', 0, false}, {'A', 2, true}, {'B', 1, true}, {'F', 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CSlideTimer timer;
        timer.imageCount = 3;
        timer.currentIndex = c.startIndex;
        // Time has to move first: a restart at the moment of construction could store the same
        // start value and go unnoticed.
        desk().Advance(3000);
        const uint32_t before = timer.stopwatch->startMicros;
        if (c.move == 'A') timer.Advance();
        if (c.move == 'B') timer.StepBack();
        if (c.move == 'F') timer.GoFirst();
        EXPECT_EQ(timer.stopwatch->startMicros != before, c.restarts);
    }
}

// Advance within the list leaves the stopwatch running, so CheckElapsed has to restart it itself.
// Otherwise the last check would see about 9.8 seconds and move on to image 2.
TEST_F(SlideTimerTest, CheckElapsedAdvancesOnceThePaceHasPassed) {
    CSlideTimer timer;
    timer.imageCount = 3;
    desk().Advance(4800);
    timer.CheckElapsed();
    EXPECT_EQ(timer.currentIndex, 0);
    desk().Advance(200);
    timer.CheckElapsed();
    EXPECT_EQ(timer.currentIndex, 1);
    // Restarted: the next image needs its own five seconds.
    desk().Advance(4800);
    timer.CheckElapsed();
    EXPECT_EQ(timer.currentIndex, 1);
}

TEST_F(SlideTimerTest, PausedForThirtySecondsAdvancesAtTheFirstCheckAfterResuming) {
    CSlideTimer timer;
    timer.imageCount = 3;
    timer.paused = 1;
    // 150 ticks of 200 ms make 30 seconds. The pause holds back the move but not the stopwatch, so
    // the first check afterwards sees about 30.2 seconds. It still moves one image, not six.
    for (int tick = 0; tick < 150; ++tick) {
        desk().Advance(200);
        timer.CheckElapsed();
    }
    EXPECT_EQ(timer.currentIndex, 0);
    timer.paused = 0;
    desk().Advance(200);
    timer.CheckElapsed();
    EXPECT_EQ(timer.currentIndex, 1);
}

// No time is advanced between checks, so an elapsed time of zero must already satisfy a pace of
// zero. Four images keep the three moves clear of the wrap.
TEST_F(SlideTimerTest, ZeroSecondsAdvancesOnEveryCheck) {
    CSlideTimer timer;
    timer.imageCount = 4;
    timer.secondsPerImage = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        timer.CheckElapsed();
        EXPECT_EQ(timer.currentIndex, i);
    }
}

TEST_F(SlideTimerTest, SpeedUpStopsAtZeroAndSlowDownHasNoCeiling) {
    CSlideTimer timer;
    // Each call takes off 2 seconds from the initial 5; the third would reach -1 and is held at 0.
    const float expected[] = {3.0f, 1.0f, 0.0f, 0.0f};
    for (float seconds : expected) {
        timer.SpeedUp();
        EXPECT_FLOAT_EQ(timer.secondsPerImage, seconds);
    }
    timer.secondsPerImage = 1000.0f;
    timer.SlowDown();
    EXPECT_FLOAT_EQ(timer.secondsPerImage, 1002.0f);
}

TEST_F(SlideTimerTest, ElapsedIsRightAcrossTheMicrosecondClockWrap) {
    // With no poll step, reading the clock doesn't move it, which the exact comparisons below
    // depend on.
    desk().SetPollStepMicros(0);
    // 4294967 ms x 1000 is 704 us short of 2^32.
    desk().SetMilliClockBase(4294967u - 1u);
    CStopwatch watch;
    EXPECT_EQ(watch.startMicros, 4294966000u);
    desk().Advance(2);
    // The clock goes from 4294966000 to 4294968000, which wraps to 704. Unsigned subtraction gives
    // 704 - 4294966000 = 2000 modulo 2^32, so one wrap does no harm.
    EXPECT_EQ(watch.Elapsed(), 2000u);
    EXPECT_LT(CStopwatch::NowMicros(), watch.startMicros);  // the clock did wrap
}

TEST_F(SlideTimerTest, WaitBusyPollsUntilTheTimeHasPassed) {
    CStopwatch watch;
    const uint64_t before = desk().NowMicros();
    // Nothing here calls Advance: the wait ends because polling itself moves the virtual clock. In
    // whole milliseconds, the first reading that covers 2604 is 3000.
    watch.Wait(2604);
    EXPECT_GE(watch.Elapsed(), 2604u);
    // A millisecond clock: the wait ends within the third millisecond.
    EXPECT_GE(desk().NowMicros() - before, 2000u);
    EXPECT_LE(desk().NowMicros() - before, 3200u);
}

}  // namespace
