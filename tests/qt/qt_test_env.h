#pragma once

// The Qt backend under test: Qt's offscreen platform with one 1024 x 768
// screen (a config file written at start), the application object made once
// for the program, and a fresh backend installed for every test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <memory>

#include "platform/qt/qt_backend_impl.h"

namespace qttest {

// A message procedure that records what it gets.
struct Recorder {
    std::vector<plat::Message> messages;
    int Count(plat::MsgType type) const;
    // The last message of that type (a default one when none came).
    plat::Message Last(plat::MsgType type) const;
};
Recorder& RecorderOf(plat::Window window);   // by user data
intptr_t RecordingProc(plat::Window window, const plat::Message& message);

class QtDesk : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qtb::QtBackend& Backend() { return *backend_; }
    // Recorders live until the backend is gone (it sends Destroy at the end).
    Recorder& NewRecorder() { return recorders_.emplace_back(); }
    // The main window as the app makes it: caption, menu bar, placed from the screen.
    plat::Window MakeMainWindow(Recorder* recorder);
    plat::Window MakeChild(plat::Window parent, Recorder* recorder, int x, int y, int w, int h);
    // Runs Qt events until `done` or the time is up.
    bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 3000);
    // Takes queued messages (without waiting) and dispatches them.
    void Drain();

    std::deque<Recorder> recorders_;
    std::unique_ptr<qtb::QtBackend> backend_;
};

// Fires `action` from the event loop after `ms`.
void Later(int ms, std::function<void()> action);

}  // namespace qttest
