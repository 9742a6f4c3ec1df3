/*
 * Runs the Qt tests on one application object with an offscreen screen of 1024 x 768, and gives
 * each test a new backend and windows whose messages can be looked at afterwards. The global
 * environment writes the screen's config file and names it in QT_QPA_PLATFORM before the
 * application is made, since Qt reads that variable only then. Windows made here share
 * RecordingProc, which finds its Recorder through the window's user data. Tests move things along
 * with SpinUntil, which runs Qt events, or with Drain, which also dispatches what the backend has
 * queued.
 */
#include "qt_test_env.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/qt_backend.h"

namespace qttest {

namespace {

// Made before any test: nothing else may make an application object first.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkstemp overwrites the six X in place, so the path must
        // be a writable string.
        std::string path = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/glimmerly-qt-screen-XXXXXX";
        const int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        const char json[] =
            "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":1024,\"height\":768,"
            "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}";
        // One less than sizeof keeps the closing zero byte out of the JSON.
        ASSERT_EQ(write(fd, json, sizeof(json) - 1), static_cast<ssize_t>(sizeof(json) - 1));
        close(fd);
        configPath_ = path;
        const std::string platform = "offscreen:configfile=" + path;
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        // Static because a QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "test_qt";
        static char* argv[] = {name, nullptr};
        ASSERT_NE(qtb::EnsureApplication(argc, argv), nullptr);
    }
    void TearDown() override { std::remove(configPath_.c_str()); }

private:
    std::string configPath_;
};

// Registered while globals are initialised, before the tests run. Googletest owns the environment
// and deletes it.
const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

int Recorder::Count(plat::MsgType type) const {
    int count = 0;
    for (const plat::Message& m : messages) {
        count += m.type == type ? 1 : 0;
    }
    return count;
}

plat::Message Recorder::Last(plat::MsgType type) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->type == type) {
            return *it;
        }
    }
    return plat::Message();
}

Recorder& RecorderOf(plat::Window window) {
    return *static_cast<Recorder*>(plat::GetUserData(window));
}

namespace {
// Create comes before the user data can be set: park it here.
Recorder* gNextRecorder = nullptr;
}  // namespace

// Create adopts the parked recorder, and later messages find it in the user data. Recording comes
// before the default handling, so messages sent from inside that handling are listed after this
// one.
intptr_t RecordingProc(plat::Window window, const plat::Message& message) {
    Recorder* recorder = static_cast<Recorder*>(plat::GetUserData(window));
    if (recorder == nullptr && message.type == plat::MsgType::Create && gNextRecorder != nullptr) {
        recorder = gNextRecorder;
        plat::SetUserData(window, recorder);
    }
    if (recorder != nullptr) {
        recorder->messages.push_back(message);
    }
    return plat::DefaultWindowProc(window, message);
}

void QtDesk::SetUp() {
    backend_ = std::make_unique<qtb::QtBackend>();
    plat::InstallBackend(backend_.get());
}

void QtDesk::TearDown() {
    backend_.reset();
    // A plain processEvents leaves objects given to deleteLater alive here, so their deletion is
    // asked for by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

plat::Window QtDesk::MakeMainWindow(Recorder* recorder) {
    const plat::WinRect screen = plat::ScreenRect();
    plat::WindowSpec spec;
    spec.className = "GlimmerlyClass";
    spec.title = "Glimmerly";
    spec.proc = RecordingProc;
    spec.caption = true;
    spec.menuBar = plat::CreateMenuBar({{"&File", {{40010, "&Play"}, {0, ""}, {40002, "&Exit\tCtrl+Q"}}},
                                        {"&Community", {{40007, "&About"}}}});
    // On the 1024 x 768 screen this gives -4, -44 and a size of 1032 x 812, which puts the client
    // area exactly on the screen.
    spec.x = screen.left - 4;
    spec.y = screen.top - 44;
    spec.width = screen.Width() + 8;
    spec.height = screen.Height() + 44;
    gNextRecorder = recorder;
    plat::Window window = plat::CreateWindow(spec);
    // Cleared so that a window made later cannot adopt this recorder.
    gNextRecorder = nullptr;
    return window;
}

plat::Window QtDesk::MakeChild(plat::Window parent, Recorder* recorder, int x, int y, int w, int h) {
    plat::WindowSpec spec;
    spec.className = "ImageClass";
    spec.proc = RecordingProc;
    spec.parent = parent;
    spec.child = true;
    spec.x = x;
    spec.y = y;
    spec.width = w;
    spec.height = h;
    gNextRecorder = recorder;
    plat::Window window = plat::CreateWindow(spec);
    gNextRecorder = nullptr;
    return window;
}

bool QtDesk::SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void QtDesk::Drain() {
    QCoreApplication::processEvents();
    // The count is checked first because GetMessage waits when nothing is queued; false from it
    // means quit.
    while (backend_->QueuedCount() > 0) {
        plat::Message message;
        int code = 0;
        if (!plat::GetMessage(message, &code)) {
            return;
        }
        plat::DispatchMessage(message);
    }
}

void Later(int ms, std::function<void()> action) {
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(action));
}

}  // namespace qttest

// The system's font configuration library keeps a few blocks it never frees;
// they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
