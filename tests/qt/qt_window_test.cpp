#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "qt_test_env.h"
#include "platform/qt/qt_widgets.h"

namespace qttest {
namespace {

using plat::MsgType;

class QtWindows : public QtDesk {};

TEST_F(QtWindows, MainWindowIsPlacedAsAskedWithTheClientOnTheScreen) {
    Recorder& main = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plat::ScreenRect(), (plat::WinRect{0, 0, 1024, 768}));
    EXPECT_EQ(plat::GetWindowRect(window), (plat::WinRect{-4, -44, 1028, 768}));
    EXPECT_EQ(plat::GetClientRect(window), (plat::WinRect{0, 0, 1024, 768}));
    const plat::WinPoint origin = plat::ClientToScreen(window, plat::WinPoint{0, 0});
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(main.Count(MsgType::Create), 1);
    // Shown and activated: the procedure hears of it at once.
    EXPECT_TRUE(SpinUntil([&main] { return main.Count(MsgType::Activate) > 0; }));
    EXPECT_EQ(main.Last(MsgType::Activate).wParam, 1u);

    // The real window covers the screen, the client area exactly it.
    qtb::QtWindow* w = Backend().Resolve(window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->host->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(w->client->mapTo(w->host, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(w->client->size(), QSize(1024, 768));
    // The menu bar sits above the screen.
    EXPECT_LT(w->menuBar->mapTo(w->host, QPoint(0, w->menuBar->height())).y(), 1);
}

TEST_F(QtWindows, AltBringsTheMenuBarDownAndMovingBackHidesIt) {
    Recorder& main = NewRecorder();
    Recorder& image = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    plat::Window child = MakeChild(window, &image, 0, 0, 1024, 768);
    ASSERT_NE(child, nullptr);
    qtb::QtWindow* w = Backend().Resolve(window);
    qtb::QtWindow* c = Backend().Resolve(child);

    for (int key : {Qt::Key_Alt, Qt::Key_Alt}) {   // a second Alt moves nothing more
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QCoreApplication::sendEvent(c->client, &press);
    }
    EXPECT_EQ(plat::GetWindowRect(window), (plat::WinRect{-4, -4, 1028, 808}));
    EXPECT_EQ(plat::GetWindowRect(child), (plat::WinRect{0, 40, 1024, 808}));
    EXPECT_EQ(c->client->mapTo(w->host, QPoint(0, 0)), QPoint(0, 40));
    const QRect bar(w->menuBar->mapTo(w->host, QPoint(0, 0)), w->menuBar->size());
    EXPECT_GE(bar.top(), 0);
    EXPECT_EQ(bar.bottom() + 1, 40);   // right above the picture
    EXPECT_EQ(bar.left(), 0);
    EXPECT_EQ(bar.width(), 1024);
    // Drawn in the window colours: caption band, then the bar's light strip.
    const QImage seen = w->host->grab().toImage();
    EXPECT_EQ(seen.pixel(600, bar.top() / 2), w->frame->palette().color(QPalette::Highlight).rgb());
    EXPECT_GT(qGray(seen.pixel(600, bar.bottom() - 2)), 160);
    // Alt is not a key down for the program.
    Drain();
    EXPECT_EQ(image.Count(MsgType::KeyDown), 0);

    // What the player does to hide it again.
    plat::MoveWindow(window, -4, -44, 1032, 812, false);
    EXPECT_EQ(plat::GetWindowRect(window), (plat::WinRect{-4, -44, 1028, 768}));
    EXPECT_EQ(c->client->mapTo(w->host, QPoint(0, 0)), QPoint(0, 0));

    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QCoreApplication::sendEvent(c->client, &f10);
    EXPECT_EQ(plat::GetWindowRect(window).top, -4);
}

TEST_F(QtWindows, KeysArriveAsVirtualKeysAndCtrlLettersTranslate) {
    Recorder& main = NewRecorder();
    Recorder& image = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    plat::Window child = MakeChild(window, &image, 0, 0, 1024, 768);
    plat::SetFocus(child);
    qtb::QtWindow* c = Backend().Resolve(child);
    plat::AccelTable table = plat::CreateAcceleratorTable({{'C', 40003}, {'Q', 40002}});

    struct Sent {
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
    };
    const Sent sent[] = {{Qt::Key_Tab, Qt::NoModifier, false},
                         {Qt::Key_Left, Qt::NoModifier, false},
                         {Qt::Key_Left, Qt::NoModifier, true},   // auto-repeat repeats
                         {Qt::Key_7, Qt::KeypadModifier, false},
                         {Qt::Key_Question, Qt::ShiftModifier, false},
                         {Qt::Key_Q, Qt::ControlModifier, false},
                         {Qt::Key_F, Qt::AltModifier, false}};   // a menu key: not a key down
    for (const Sent& s : sent) {
        QKeyEvent event(QEvent::KeyPress, s.key, s.mods, QString(), s.repeat);
        QCoreApplication::sendEvent(c->client, &event);
    }
    std::vector<uint32_t> keys;
    plat::Message message;
    int code = 0;
    while (Backend().QueuedCount() > 0 && plat::GetMessage(message, &code)) {
        if (message.type != MsgType::KeyDown) {
            plat::DispatchMessage(message);
            continue;
        }
        EXPECT_EQ(message.window, child);
        keys.push_back(message.wParam);
        if (!plat::TranslateAccelerator(window, table, message)) {
            plat::DispatchMessage(message);
        }
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{9, 37, 37, 103, 191, 81}));
    // Q went to the main window as its command, not to the image window.
    ASSERT_EQ(main.Count(MsgType::Command), 1);
    EXPECT_EQ(image.Count(MsgType::KeyDown), 5);
    EXPECT_EQ(main.Last(MsgType::Command).wParam, 40002u);
}

TEST_F(QtWindows, MenuCommandsArePostedToTheWindow) {
    Recorder& main = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    qtb::QtWindow* w = Backend().Resolve(window);
    QMenu* file = w->menuBar->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (QAction* action : file->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"&Play", "-", "&Exit\tCtrl+Q"}));
    file->actions().value(0)->trigger();
    Drain();
    ASSERT_EQ(main.Count(MsgType::Command), 1);
    EXPECT_EQ(main.Last(MsgType::Command).wParam, 40010u);
}

TEST_F(QtWindows, PaintsAreCoalescedPerWindowAndComeAfterPostedMessages) {
    Recorder& main = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    Drain();
    const int before = main.Count(MsgType::Paint);
    plat::WinRect a{0, 0, 10, 10}, b{100, 100, 120, 130};
    plat::InvalidateRect(window, &a, false);
    plat::InvalidateRect(window, &b, false);
    plat::Message posted;
    posted.window = window;
    posted.type = MsgType::Command;
    posted.wParam = 7;
    plat::PostMessage(posted);
    plat::Message first;
    int code = 0;
    ASSERT_TRUE(plat::GetMessage(first, &code));
    EXPECT_EQ(first.type, MsgType::Command);
    Drain();
    EXPECT_EQ(main.Count(MsgType::Paint), before + 1);
}

// What a sleep and the two clocks mean, measured so that a busy machine
// cannot fail it: a sleep lasts at least its time; of several tries the
// shortest is not far over it (a wrong unit would be a thousand times off);
// each clock's span encloses the span of the other read inside it.
TEST_F(QtWindows, SleepsLastAtLeastTheirTimeOnTheMicrosecondClock) {
    for (uint32_t micros : {0u, 150u, 3000u}) {
        uint32_t shortest = UINT32_MAX;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const uint32_t start = plat::MicroClock();
            plat::SleepMicros(micros);
            const uint32_t slept = plat::MicroClock() - start;
            EXPECT_GE(slept, micros);
            shortest = std::min(shortest, slept);
        }
        EXPECT_LT(shortest, micros + 100000u) << micros << " us";
    }
    // The milli clock around the micro clock, and the micro clock around
    // the milli clock, over a sleep of some milliseconds.
    const uint32_t outerMilli = plat::MilliClock();
    const uint32_t innerMicro = plat::MicroClock();
    plat::SleepMicros(5000);
    const uint32_t innerMicroEnd = plat::MicroClock();
    const uint32_t outerMilliEnd = plat::MilliClock();
    EXPECT_GE((outerMilliEnd - outerMilli) + 1u, (innerMicroEnd - innerMicro) / 1000u);
    const uint32_t outerMicro = plat::MicroClock();
    const uint32_t innerMilli = plat::MilliClock();
    plat::SleepMicros(5000);
    const uint32_t innerMilliEnd = plat::MilliClock();
    const uint32_t outerMicroEnd = plat::MicroClock();
    EXPECT_GE((outerMicroEnd - outerMicro) / 1000u + 2u, innerMilliEnd - innerMilli);
    EXPECT_GE(innerMilliEnd - innerMilli + 1u, 5u);
}

TEST_F(QtWindows, TimersTickUntilKilledAndReArmingReplaces) {
    Recorder& main = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    ASSERT_TRUE(plat::SetTimer(window, 5, 30));
    ASSERT_TRUE(plat::SetTimer(window, 5, 20));   // one timer, new period
    const uint32_t start = plat::MilliClock();
    plat::Message message;
    int code = 0;
    int ticks = 0;
    // A timer that never ticked would keep this waiting; the guard only
    // bounds that, it measures nothing.
    QElapsedTimer guard;
    guard.start();
    while (ticks < 3 && guard.elapsed() < 30000 && plat::GetMessage(message, &code)) {
        if (message.type == MsgType::Timer) {
            EXPECT_EQ(message.wParam, 5u);
            ++ticks;
        }
        plat::DispatchMessage(message);
    }
    EXPECT_EQ(ticks, 3);
    // Three ticks of one 20 ms timer take 60 ms at least, however busy the
    // machine is; the first timer left alongside would have ticked sooner.
    EXPECT_GE(plat::MilliClock() - start, 55u);
    plat::KillTimer(window, 5);
    Drain();
    const int counted = main.Count(MsgType::Timer);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 80) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    Drain();
    EXPECT_EQ(main.Count(MsgType::Timer), counted);
}

TEST_F(QtWindows, QuitEndsTheLoopWithItsCodeAfterPostedMessages) {
    Recorder& main = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    Drain();
    plat::Message posted;
    posted.window = window;
    posted.type = MsgType::Command;
    plat::PostMessage(posted);
    plat::PostQuit(3);
    plat::Message message;
    int code = 0;
    ASSERT_TRUE(plat::GetMessage(message, &code));
    EXPECT_EQ(message.type, MsgType::Command);
    EXPECT_FALSE(plat::GetMessage(message, &code));
    EXPECT_EQ(code, 3);
}

TEST_F(QtWindows, SysCloseDestroysChildrenFirstAndForgetsTheHandles) {
    Recorder& main = NewRecorder();
    Recorder& image = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    plat::Window child = MakeChild(window, &image, 0, 0, 1024, 768);
    ASSERT_TRUE(plat::SetTimer(child, 0, 200));
    plat::Message close;
    close.window = window;
    close.type = MsgType::SysClose;
    plat::DispatchMessage(close);
    EXPECT_EQ(image.Count(MsgType::Destroy), 1);
    EXPECT_EQ(main.Count(MsgType::Destroy), 1);
    // Stale handles are ignored.
    EXPECT_EQ(plat::GetWindowRect(window), plat::WinRect());
    EXPECT_EQ(plat::GetDrawContext(child), nullptr);
    EXPECT_FALSE(plat::SetTimer(child, 0, 200));
    Drain();
}

TEST_F(QtWindows, DesktopWindowIsTheScreen) {
    plat::Window desktop = plat::DesktopWindow();
    EXPECT_EQ(plat::GetWindowRect(desktop), (plat::WinRect{0, 0, 1024, 768}));
    plat::WinRect top{0, 0, 20000, 40};
    plat::InvalidateRect(desktop, &top, true);   // harmless
    EXPECT_EQ(Backend().QueuedCount(), 0u);
}

TEST_F(QtWindows, ClicksArriveWithClientPoints) {
    Recorder& main = NewRecorder();
    Recorder& image = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    plat::Window child = MakeChild(window, &image, 0, 0, 1024, 768);
    qtb::QtWindow* c = Backend().Resolve(child);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(30, 40), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c->client, &right);
    EXPECT_TRUE(plat::ButtonEventPending());
    Drain();
    EXPECT_FALSE(plat::ButtonEventPending());
    ASSERT_EQ(image.Count(MsgType::RButtonDown), 1);
    const plat::Message m = image.Last(MsgType::RButtonDown);
    EXPECT_EQ(m.point.x, 30);
    EXPECT_EQ(m.point.y, 40);
}

TEST_F(QtWindows, SetFocusNeitherRaisesNorActivatesAndTheFocusWaitsForActivation) {
    Recorder& main = NewRecorder();
    Recorder& image = NewRecorder();
    plat::Window window = MakeMainWindow(&main);
    plat::Window child = MakeChild(window, &image, 0, 0, 1024, 768);
    qtb::QtWindow* w = Backend().Resolve(window);
    qtb::QtWindow* c = Backend().Resolve(child);
    ASSERT_TRUE(SpinUntil([w] { return w->host->isActiveWindow(); }));

    // The user switches to another program's window.
    QWidget other;
    other.setGeometry(100, 100, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(SpinUntil([&other] { return other.isActiveWindow(); }));
    ASSERT_TRUE(SpinUntil([&main] { return main.Last(MsgType::Activate).wParam == 0u; }));

    // What the main window's procedure does when it hears of it.
    plat::SetFocus(child);
    SpinUntil([] { return false; }, 100);
    EXPECT_TRUE(other.isActiveWindow());
    EXPECT_FALSE(w->host->isActiveWindow());

    // Once the program is active again, the keys go where SetFocus said.
    w->host->activateWindow();
    ASSERT_TRUE(SpinUntil([w] { return w->host->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), c->client);
    EXPECT_EQ(plat::GetFocus(), child);
}

}  // namespace
}  // namespace qttest
