// The main window's place from the frame, caption and menu-bar sizes.

#include <gtest/gtest.h>

#include "player/main_window_frame.h"

namespace {

struct Desktop {
    const char* name;
    plat::FrameMetrics frame;   // left, top, right, bottom, menu reveal
    plat::WinRect screen;
    plat::WinRect window;       // where the main window goes
};

plat::FrameMetrics Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t reveal) {
    plat::FrameMetrics frame;
    frame.left = left;
    frame.top = top;
    frame.right = right;
    frame.bottom = bottom;
    frame.menuReveal = reveal;
    return frame;
}

const Desktop kDesktops[] = {
    // The classic desktop: -4, -44, 1032 x 812.
    {"classic 4 and 40", Frame(4, 44, 4, 0, 40), {0, 0, 1024, 768}, {-4, -44, 1028, 768}},
    // Wine's defaults: a 3-pixel frame all round, caption and menu bar 19 each.
    {"Wine", Frame(3, 41, 3, 3, 19), {0, 0, 1024, 768}, {-3, -41, 1027, 771}},
    // Wine told of a 30-pixel caption and a 24-pixel menu bar.
    {"Wine, large caption", Frame(3, 57, 3, 3, 24), {0, 0, 1024, 768}, {-3, -57, 1027, 771}},
    // An 8-pixel frame, a 31-pixel caption and a 20-pixel menu bar.
    {"wide frame", Frame(8, 59, 8, 8, 20), {0, 0, 1920, 1080}, {-8, -59, 1928, 1088}},
    // A desktop that does not start at the origin.
    {"second screen", Frame(3, 41, 3, 3, 19), {1920, -200, 3200, 824}, {1917, -241, 3203, 827}},
};

TEST(MainWindowFrame, TheClientAreaCoversTheDesktopExactly) {
    for (const Desktop& d : kDesktops) {
        const plat::WinRect window = CoveringWindowRect(d.screen, d.frame);
        EXPECT_EQ(window, d.window) << d.name;
        // Taking the frame off again gives the desktop, whatever its sizes.
        const plat::WinRect client{window.left + d.frame.left, window.top + d.frame.top,
                                   window.right - d.frame.right, window.bottom - d.frame.bottom};
        EXPECT_EQ(client, d.screen) << d.name;
    }
    // The classic desktop's numbers, as they were always written.
    const plat::WinRect classic = CoveringWindowRect(kDesktops[0].screen, kDesktops[0].frame);
    EXPECT_EQ(classic.left, -4);
    EXPECT_EQ(classic.top, -44);
    EXPECT_EQ(classic.Width(), 1024 + 8);
    EXPECT_EQ(classic.Height(), 768 + 44);
}

TEST(MainWindowFrame, TheMenuBarShowsOnceTheWindowIsMovedDownByTheReveal) {
    for (const Desktop& d : kDesktops) {
        plat::WinRect window = CoveringWindowRect(d.screen, d.frame);
        EXPECT_FALSE(MenuBarShown(window, d.screen, d.frame)) << d.name;
        window.top += d.frame.menuReveal - 1;
        EXPECT_FALSE(MenuBarShown(window, d.screen, d.frame)) << d.name;
        window.top += 1;
        EXPECT_TRUE(MenuBarShown(window, d.screen, d.frame)) << d.name;
    }
    // Classic: a window at top -4 shows it, one at -5 or above does not.
    const Desktop& classic = kDesktops[0];
    EXPECT_TRUE(MenuBarShown({-4, -4, 1028, 808}, classic.screen, classic.frame));
    EXPECT_FALSE(MenuBarShown({-4, -5, 1028, 807}, classic.screen, classic.frame));
}

}  // namespace
