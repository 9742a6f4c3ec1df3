// The message queue and loop, sending and dispatching, the default
// procedure, accelerators, timers, and the events that feed the queue.

#include <QApplication>
#include <QKeyEvent>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

#include "platform/modal_input.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_key_map.h"

namespace qtb {

namespace {

// Types that PopMessage holds back until no other message is waiting.
bool LowPriority(plat::MsgType type) {
    return type == plat::MsgType::Paint || type == plat::MsgType::Timer;
}

}  // namespace

// Appends at the back, so arrival order is kept within each priority. A timer tick is dropped when
// one with the same window and timer id (wParam) still waits: five ticks arriving before the next
// pop leave one.
void QtBackend::Enqueue(const QueuedMessage& queued) {
    if (queued.message.type == plat::MsgType::Timer) {
        // One pending tick per timer, however long the loop was busy.
        for (const QueuedMessage& waiting : queue_) {
            if (waiting.message.type == plat::MsgType::Timer &&
                waiting.message.window == queued.message.window &&
                waiting.message.wParam == queued.message.wParam) {
                return;
            }
        }
    }
    queue_.push_back(queued);
}

// Returns true with a message removed from the queue, or false with out untouched. A false return
// sets *quit only for a pending quit, so callers initialize it to false; quit must not be null
// when allowQuit is set. With a timer, a paint and a key waiting in that order, the key comes out
// first, then the paint, then the timer.
bool QtBackend::PopMessage(QueuedMessage& out, bool allowQuit, bool* quit) {
    // Posted messages and input first, in order; then a quit request; then
    // paints; timers last.
    auto take = [&](std::deque<QueuedMessage>::iterator at) {
        out = *at;
        queue_.erase(at);
        if (out.message.type == plat::MsgType::Paint) {
            // The flag stands for a paint still in the queue, so it is cleared as the paint
            // leaves. The window may no longer resolve by then.
            if (QtWindow* w = Resolve(out.message.window)) {
                w->paintQueued = false;
            }
        }
        return true;
    };
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!LowPriority(it->message.type)) {
            return take(it);
        }
    }
    // quitPending_ is left set here: GetMessage clears it, while RunNestedLoop leaves it for the
    // loop outside.
    if (allowQuit && quitPending_) {
        *quit = true;
        return false;
    }
    // The type is the outer loop, so a paint behind several timers is still taken before them.
    for (plat::MsgType type : {plat::MsgType::Paint, plat::MsgType::Timer}) {
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->message.type == type) {
                return take(it);
            }
        }
    }
    return false;
}

// Removes every queued message for this window's handle and keeps the others in order.
void QtBackend::PurgeMessages(QtWindow* w) {
    const plat::Window handle = Handle(w);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [handle](const QueuedMessage& q) { return q.message.window == handle; }),
                 queue_.end());
}

bool QtBackend::GetMessage(plat::Message& message, int* exitCode) {
    // Widgets of destroyed windows go here, outside any of their events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Collects events already waiting, without blocking, so that PopMessage can rank them against
    // what is queued.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        QueuedMessage queued;
        bool quit = false;
        if (PopMessage(queued, true, &quit)) {
            // Keeps the modifiers that came with the message, which plat::Message does not carry
            // to TranslateAccelerator.
            current_ = queued;
            message = queued.message;
            return true;
        }
        if (quit) {
            // The quit is used up here. A further call would wait for messages again.
            quitPending_ = false;
            message = plat::Message();
            message.type = plat::MsgType::Quit;
            message.wParam = static_cast<uint32_t>(quitCode_);
            if (exitCode != nullptr) {
                *exitCode = quitCode_;
            }
            return false;
        }
        // Blocks until Qt has something to deliver. An event need not queue a message, hence the
        // loop around it.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A control is judged by its parent window. The innermost modal entry may be null even inside a
// nested loop, since menus and message boxes pass no window of their own.
bool QtBackend::BehindModal(const plat::Message& message) const {
    const QtWindow* w = Resolve(message.window);
    if (w != nullptr && w->kind == QtWindow::Kind::Control) {
        w = w->parent;
    }
    const QtWindow* innermost = modalWindows_.empty() ? nullptr : modalWindows_.back();
    return plat::DroppedBehindModal(message, reinterpret_cast<plat::Window>(const_cast<QtWindow*>(w)),
                                    reinterpret_cast<plat::Window>(const_cast<QtWindow*>(innermost)));
}

// Pumps and dispatches until done() holds or a quit is pending. The condition is tested again
// after each message and each wait, so whatever makes done() true has to arrive as an event or a
// message. The modal window is pushed and popped as on a stack, so an inner loop gives the outer
// one its modal window back.
void QtBackend::RunNestedLoop(const std::function<bool()>& done, QtWindow* modal) {
    ++modalDepth_;
    modalWindows_.push_back(modal);
    while (!done() && !quitPending_) {
        QueuedMessage queued;
        bool quit = false;
        if (PopMessage(queued, true, &quit)) {
            if (BehindModal(queued.message)) {
                // The message has already left the queue, so it is lost rather than delayed.
                continue;
            }
            current_ = queued;
            DispatchMessage(queued.message);
            continue;
        }
        if (quit) {
            break;   // stays pending: the outer loop ends too
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    modalWindows_.pop_back();
    --modalDepth_;
}

// A flag rather than a queued message, so messages posted earlier or later, other than paints and
// timers, still go first. A second call replaces the exit code.
void QtBackend::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

void QtBackend::PostMessage(const plat::Message& message) {
    if (message.type == plat::MsgType::Quit) {
        PostQuit(static_cast<int>(message.wParam));
        return;
    }
    QueuedMessage queued;
    queued.message = message;
    Enqueue(queued);
}

// Calls the window's procedure at once, ahead of anything queued, and returns its result. A handle
// that no longer resolves gives 0, so a message may outlive its window. Dialog procedures only say
// whether they handled the message, which becomes 1 or 0.
intptr_t QtBackend::SendMessage(const plat::Message& message) {
    QtWindow* w = Resolve(message.window);
    if (w == nullptr || w == &desktop_) {
        return 0;
    }
    if (w->kind == QtWindow::Kind::Dialog) {
        return w->dialogProc != nullptr && w->dialogProc(message.window, message) ? 1 : 0;
    }
    if (w->proc == nullptr) {
        return 0;
    }
    return w->proc(message.window, message);
}

intptr_t QtBackend::DispatchMessage(const plat::Message& message) {
    return SendMessage(message);
}

intptr_t QtBackend::DefaultWindowProc(plat::Window window, const plat::Message& message) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_) {
        return 0;
    }
    switch (message.type) {
    // Closing means destroying unless the window's own procedure keeps SysClose to itself, for
    // example to ask the user first.
    case plat::MsgType::SysClose:
        DestroyWindow(window);
        return 0;
    case plat::MsgType::Paint:
        ValidatePaint(w);
        return 0;
    default:
        return 0;
    }
}

// Returns true once the command has been sent and handled; the key message then needs no dispatch.
// The table handle is looked up in accels_ before it is dereferenced.
bool QtBackend::TranslateAccelerator(plat::Window target, plat::AccelTable table,
                                     const plat::Message& message) {
    auto* accel = reinterpret_cast<QtAccel*>(table);
    if (accel == nullptr || accels_.count(accel) == 0 || Resolve(target) == nullptr ||
        message.type != plat::MsgType::KeyDown) {
        return false;
    }
    // The modifiers as they were when the key came in, as the queue saw them.
    const bool fromQueue = current_.message.window == message.window &&
                           current_.message.type == message.type &&
                           current_.message.wParam == message.wParam;
    const bool ctrl = fromQueue ? current_.ctrl : ModifierDownNow(17);
    const bool shift = fromQueue ? current_.shift : ModifierDownNow(16);
    const bool alt = fromQueue ? current_.alt : ModifierDownNow(18);
    // Every accelerator is Ctrl plus a key, with neither Shift nor Alt.
    if (!ctrl || shift || alt) {
        return false;
    }
    for (const plat::Accelerator& entry : accel->entries) {
        if (entry.key == static_cast<int>(message.wParam)) {
            plat::Message command;
            command.window = target;
            command.type = plat::MsgType::Command;
            command.wParam = entry.command & 0xFFFFu;
            SendMessage(command);
            return true;
        }
    }
    return false;
}

plat::AccelTable QtBackend::CreateAcceleratorTable(const std::vector<plat::Accelerator>& entries) {
    auto* accel = new QtAccel;
    accel->entries = entries;
    accels_.insert(accel);
    return reinterpret_cast<plat::AccelTable>(accel);
}

// ---- Timers ----------------------------------------------------------------

void QtTimerHost::timerEvent(QTimerEvent* event) { backend_->OnQtTimer(event->timerId()); }

// Setting an id that is already running restarts it with the new period. If Qt cannot start the
// timer, the old one is gone all the same.
bool QtBackend::SetTimer(plat::Window window, uint32_t id, uint32_t periodMs) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_) {
        return false;
    }
    KillTimer(window, id);
    // A period of 0 becomes 10 ms, and the upper bound keeps the value within int for the cast.
    const int period = static_cast<int>(std::clamp<uint32_t>(periodMs, 10u, 0x7FFFFFFFu));
    const int qtId = timerHost_->startTimer(period, Qt::PreciseTimer);
    if (qtId == 0) {
        return false;
    }
    // The two maps mirror each other, by window and id for KillTimer and by Qt id for OnQtTimer,
    // so they must change together.
    timers_[{w, id}] = qtId;
    timerIds_[qtId] = {w, id};
    return true;
}

// Stops further ticks, but one already in the queue stays there. The timers_ entry goes last
// because the two calls before it still read found.
void QtBackend::KillTimer(plat::Window window, uint32_t id) {
    QtWindow* w = Resolve(window);
    auto found = timers_.find({w, id});
    if (w == nullptr || found == timers_.end()) {
        return;
    }
    timerHost_->killTimer(found->second);
    timerIds_.erase(found->second);
    timers_.erase(found);
}

void QtBackend::KillTimersOf(QtWindow* w) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == w) {
            timerHost_->killTimer(it->second);
            timerIds_.erase(it->second);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Ticks go through the queue instead of straight to the window, so they are merged by Enqueue and
// yield to input and paints.
void QtBackend::OnQtTimer(int qtTimerId) {
    auto found = timerIds_.find(qtTimerId);
    if (found == timerIds_.end()) {
        return;
    }
    QueuedMessage queued;
    queued.message.window = Handle(found->second.first);
    queued.message.type = plat::MsgType::Timer;
    queued.message.wParam = found->second.second;
    Enqueue(queued);
}

// ---- Input events ------------------------------------------------------------

namespace {

int VirtualKeyOf(const QKeyEvent* event) {
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    // With X11 the digit row goes by keycode. On AZERTY the unshifted 1 key reports
    // Qt::Key_Ampersand, which the US table would turn into 55, the 7 key; its keycode 10 gives
    // 49.
    if (!keypad && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (int digit = DigitKeyFromX11Keycode(event->nativeScanCode())) {
            return digit;
        }
    }
    return VirtualKeyFromQt(event->key(), keypad);
}

}  // namespace

void QtBackend::OnKeyPress(QtWindow* w, QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = VirtualKeyOf(event);
    if (key == 0) {
        return;
    }
    // Recorded before the early returns below, so that Alt, F10 and Alt combinations count as held
    // although they queue no KeyDown.
    if (!event->isAutoRepeat()) {
        keysSeenDown_.insert(key);
    }
    if (key == plat::vk::kMenu || key == plat::vk::kF10) {
        // The keys that open the menu bar: bring it onto the screen.
        RevealMenuBar(w);
        return;
    }
    if ((mods & Qt::AltModifier) != 0) {
        return;   // system keystrokes (menu access keys) are not key downs
    }
    QueuedMessage queued;
    queued.message.window = Handle(w);
    queued.message.type = plat::MsgType::KeyDown;
    queued.message.wParam = static_cast<uint32_t>(key);
    // Pressing Ctrl or Shift itself counts as that modifier being down, whatever the event's flags
    // say.
    queued.ctrl = (mods & Qt::ControlModifier) != 0 || key == plat::vk::kControl;
    queued.shift = (mods & Qt::ShiftModifier) != 0 || key == plat::vk::kShift;
    queued.alt = false;
    Enqueue(queued);
}

void QtBackend::OnKeyRelease(QKeyEvent* event) {
    // Auto-repeat can deliver releases while the key is still held; they must not mark it as up.
    if (event->isAutoRepeat()) {
        return;
    }
    keysSeenDown_.erase(VirtualKeyOf(event));
}

void QtBackend::OnButton(QtWindow* w, bool right, QPoint clientPoint) {
    QueuedMessage queued;
    queued.message.window = Handle(w);
    queued.message.type = right ? plat::MsgType::RButtonDown : plat::MsgType::LButtonDown;
    queued.message.point = plat::WinPoint{clientPoint.x(), clientPoint.y()};
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    queued.ctrl = (mods & Qt::ControlModifier) != 0;
    queued.shift = (mods & Qt::ShiftModifier) != 0;
    Enqueue(queued);
}

void QtBackend::OnActivate(QtWindow* w, bool active) {
    // Only the pointer's value is used until it is found among the live windows, as w may already
    // be destroyed.
    if (windows_.count(w) == 0) {
        return;
    }
    plat::Message activate;
    activate.window = Handle(w);
    activate.type = plat::MsgType::Activate;
    activate.wParam = active ? 1u : 0u;
    SendMessage(activate);
}

// Posted, so the window is not destroyed inside Qt's close event; its procedure decides when the
// loop delivers the message.
void QtBackend::OnCloseRequest(QtWindow* w) {
    plat::Message close;
    close.window = Handle(w);
    close.type = plat::MsgType::SysClose;
    PostMessage(close);
}

void QtBackend::OnMenuCommand(QtWindow* w, uint32_t id) {
    if (windows_.count(w) == 0) {
        return;
    }
    plat::Message command;
    command.window = Handle(w);
    command.type = plat::MsgType::Command;
    // Commands are 16 bits wide, as in TranslateAccelerator: 0x18001 would arrive as 0x8001.
    command.wParam = id & 0xFFFFu;
    PostMessage(command);
}

// Only looks; the clicks stay queued.
bool QtBackend::ButtonEventPending() {
    return std::any_of(queue_.begin(), queue_.end(), [](const QueuedMessage& q) {
        return q.message.type == plat::MsgType::LButtonDown ||
               q.message.type == plat::MsgType::RButtonDown;
    });
}

}  // namespace qtb
