// Ending signals: the handler notes the signal and writes a byte to a pipe;
// a notifier on the pipe's other end posts the quit from the event loop.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_backend_impl.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t gEndingSignal = 0;
int gWake[2] = {-1, -1};

// A logout may send SIGTERM and SIGHUP together: the first one counts, the
// ones after it find the program ending already.
void OnEndingSignal(int signal) {
    if (gEndingSignal != 0) {
        return;
    }
    gEndingSignal = signal;
    const int saved = errno;
    const char byte = 1;
    (void)!write(gWake[1], &byte, 1);
    errno = saved;
}

}  // namespace

void QuitOnEndingSignals() {
    if (gWake[0] >= 0 || pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // Lives as long as the application object.
    auto* notifier = new QSocketNotifier(gWake[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char drained[16];
        while (read(gWake[0], drained, sizeof(drained)) > 0) {
        }
        if (plat::HasBackend()) {
            plat::PostQuit(0);
        }
    });
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndingSignals) {
        // A signal ignored from the start stays ignored: nohup, or a job
        // started in the background by a script, asked for that.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

int EndingSignal() { return gEndingSignal; }

namespace qtb {

bool QtBackend::EndRequested() { return gEndingSignal != 0; }

}  // namespace qtb
