// Creation of the Qt backend, handle lookup, and the small system queries
// (screen, program file, clock).

#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_importer.h"
#include "platform/qt/qt_messages.h"
#include "platform/qt/qt_widgets.h"
#include "platform/system_paths.h"

#ifdef GLIMMERLY_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace qtb {

namespace {

#ifdef GLIMMERLY_HAVE_X11
// A server that has just reset (its last client left) may refuse a
// connection for a moment; a kiosk started by xinit meets one.
constexpr int kProbeAttempts = 10;
constexpr useconds_t kProbePauseMicros = 50000;
#endif

// Qt ends the process when it cannot open its display: find out first. The
// probe's connection stays open until Qt holds its own, since an X server
// with no client left resets, and one resetting just as Qt connects would
// turn Qt away.
class DisplayProbe {
public:
    DisplayProbe() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && !platform.startsWith("xcb")) {
            reachable_ = true;   // offscreen, wayland, ...: Qt's own business
            return;
        }
        if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            reachable_ = true;
            return;
        }
#ifdef GLIMMERLY_HAVE_X11
        const bool named = !qEnvironmentVariableIsEmpty("DISPLAY");
        for (int attempt = 0; attempt < kProbeAttempts && display_ == nullptr; ++attempt) {
            if (attempt > 0) {
                usleep(kProbePauseMicros);
            }
            display_ = XOpenDisplay(nullptr);
            if (!named) {
                break;   // nothing to wait for
            }
        }
        reachable_ = display_ != nullptr;
#else
        reachable_ = !qEnvironmentVariableIsEmpty("DISPLAY");
#endif
    }
    ~DisplayProbe() {
#ifdef GLIMMERLY_HAVE_X11
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
#endif
    }
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    bool Reachable() const { return reachable_; }

private:
    bool reachable_ = false;
#ifdef GLIMMERLY_HAVE_X11
    Display* display_ = nullptr;
#endif
};

}  // namespace

QApplication* EnsureApplication(int& argc, char** argv) {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return existing;
    }
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;   // a non-GUI application object is in the way
    }
    // Pictures are drawn 1:1 in device pixels.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    // Rows reach an X server through the connection, not shared memory:
    // with shared memory Qt waits for the server (a round trip, with two
    // thread wake-ups) before it paints over rows it sent before, which the
    // first row of every reveal paid. A full screen costs the same either way.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    KeepQtMessagesQuiet();
    const DisplayProbe probe;
    if (!probe.Reachable()) {
        return nullptr;
    }
    // Kept for the process: Qt does not like a second application object
    // after the first one went away.
    static QApplication* app = nullptr;
    SetStartingUp(true);
    app = new QApplication(argc, argv);
    SetStartingUp(false);
    app->setQuitOnLastWindowClosed(false);
    return app;
}

void RaiseWindow(QWidget* window) {
    // The offscreen platform has no stacking and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->raise();
    }
}

QtBackend::QtBackend() : timerHost_(std::make_unique<QtTimerHost>(this)) {
    desktop_.kind = QtWindow::Kind::Desktop;
    desktop_.className = "#desktop";
    desktop_.visible = true;
}

QtBackend::~QtBackend() {
    std::vector<QtWindow*> tops;
    for (QtWindow* w : windows_) {
        if (w->parent == nullptr && w->kind != QtWindow::Kind::Dialog) {
            tops.push_back(w);
        }
    }
    for (QtWindow* w : tops) {
        if (windows_.count(w) != 0) {
            DestroyTree(w);
        }
    }
    for (QtWindow* w : std::vector<QtWindow*>(windows_.begin(), windows_.end())) {
        DropWindow(w);
    }
    for (QtMenu* m : menus_) delete m;
    for (QtAccel* a : accels_) delete a;
    for (QtDrawContext* c : contexts_) delete c;
    for (QtBitmap* b : bitmaps_) {
        std::free(b->bits);
        delete b;
    }
    if (cursor_ == plat::CursorKind::Wait && QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (plat::HasBackend() && &plat::Current() == this) {
        plat::InstallBackend(nullptr);
    }
    // The widgets of the windows destroyed above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QtWindow* QtBackend::Resolve(plat::Window window) const {
    auto* w = reinterpret_cast<QtWindow*>(window);
    if (w == &desktop_) {
        return const_cast<QtWindow*>(&desktop_);
    }
    return windows_.count(w) != 0 ? w : nullptr;
}

QtWindow* QtBackend::WindowOfWidget(const QWidget* widget) const {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        auto found = widgetWindows_.find(at);
        if (found != widgetWindows_.end()) {
            return found->second;
        }
    }
    return nullptr;
}

QWidget* QtBackend::TopWidget(QtWindow* w) const {
    for (QtWindow* at = w; at != nullptr; at = at->parent) {
        if (at->host != nullptr) {
            return at->host;
        }
        if (at->dialogWidget != nullptr) {
            return at->dialogWidget;
        }
    }
    return nullptr;
}

void QtBackend::Register(QtWindow* w) {
    windows_.insert(w);
}

int QtBackend::ScreenDepth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen != nullptr ? screen->depth() : 0;
    return depth > 0 ? depth : 24;
}

plat::WinRect QtBackend::ScreenRect() {
    plat::WinRect rect;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return rect;
    }
    const QRect g = screen->geometry();
    rect.left = g.left();
    rect.top = g.top();
    rect.right = g.left() + g.width();
    rect.bottom = g.top() + g.height();
    return rect;
}

bool QtBackend::ProgramPath(std::string& path) { return plat::RunningProgramPath(path); }

namespace {

uint64_t MonotonicMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace

uint32_t QtBackend::MilliClock() { return static_cast<uint32_t>(MonotonicMicros() / 1000u); }

uint32_t QtBackend::MicroClock() { return static_cast<uint32_t>(MonotonicMicros()); }

void QtBackend::SleepMicros(uint32_t micros) {
    if (micros == 0) {
        return;
    }
    // The default 50 us of timer slack would be added to every short sleep;
    // callers that sleep this way want to wake on time.
    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    timespec wait{static_cast<time_t>(micros / 1000000u), static_cast<long>(micros % 1000000u) * 1000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    (void)prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);  // back to the default
}

}  // namespace qtb

std::unique_ptr<plat::Backend> CreateQtBackend(int& argc, char** argv) {
    if (qtb::EnsureApplication(argc, argv) == nullptr) {
        return nullptr;
    }
    auto backend = std::make_unique<qtb::QtBackend>();
    backend->SetImporter(CreateQtImporter());
    plat::InstallBackend(backend.get());
    return backend;
}
