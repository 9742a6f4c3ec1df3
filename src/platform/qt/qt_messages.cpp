/*
 * Passes Qt's messages through one process-wide handler, whose answer to a fatal one depends on
 * the flag that SetStartingUp writes.
 */
#include "platform/qt/qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace qtb {

const char kNoDisplayMessage[] = "glimmerly: no display\n";

namespace {

std::atomic<bool> gStartingUp{false};

void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        return;
    }
    if (gStartingUp.load()) {
        (void)!write(STDERR_FILENO, kNoDisplayMessage, std::strlen(kNoDisplayMessage));
        // Ends at once, without static destructors or atexit handlers; returning would let Qt
        // abort.
        _exit(1);
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

void KeepQtMessagesQuiet() {
    // The static's initializer runs once, even with several threads calling.
    static const bool installed = [] {
        qInstallMessageHandler(QuietHandler);
        return true;
    }();
    (void)installed;
}

void SetStartingUp(bool startingUp) { gStartingUp.store(startingUp); }

}  // namespace qtb
