/*
 * Chooses the next message and moves the simulated clock when nothing is ready. Fetch tries posted
 * messages, due input, a pending quit, windows waiting for a paint and due timers, in that order,
 * then jumps nowUs_ to the next timer or input. GetMessage hands the result to the program's own
 * loop, while Advance uses Pump to run a loop up to a given time, with the modal filter and
 * accelerators applied before delivery. Deliver calls the receiving procedure directly, so
 * handlers may create or destroy windows, or move the clock, before it returns.
 */
#include "platform/virtual/virtual_desktop.h"

#include <algorithm>
#include <climits>

#include "platform/modal_input.h"

// The message queue, timers, the clock and the loop of the in-memory
// desktop: time passes only when a test advances it (or the program sleeps
// or polls the clock), and timers fire as it passes them.

namespace plat {

namespace {

constexpr uint32_t kMinTimerMs = 10;  // as the desktop clamps tiny periods

}  // namespace

// ---- Timers -------------------------------------------------------------------

bool VirtualDesktop::SetTimer(Window window, uint32_t id, uint32_t periodMs) {
    const VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return false;
    }
    Timer timer;
    // A period of 1 becomes 10, so the timer first falls due 10000 microseconds from now.
    timer.period = std::max(periodMs, kMinTimerMs);
    timer.due = nowUs_ + static_cast<uint64_t>(timer.period) * 1000;
    // The key is window id plus timer id, so setting the same timer again replaces its period and
    // restarts its wait.
    timers_[{w->id, id}] = timer;
    return true;
}

void VirtualDesktop::KillTimer(Window window, uint32_t id) { timers_.erase({Id(window), id}); }

bool VirtualDesktop::HasTimer(Window window, uint32_t id) const {
    return timers_.count({Id(window), id}) != 0;
}

uint32_t VirtualDesktop::TimerPeriod(Window window, uint32_t id) const {
    auto found = timers_.find({Id(window), id});
    return found == timers_.end() ? 0 : found->second.period;
}

// ---- Messages -----------------------------------------------------------------

void VirtualDesktop::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

void VirtualDesktop::PostMessage(const Message& message) {
    // Quit is kept as a flag, not queued, so messages already posted are still fetched before it.
    // A second quit overwrites the exit code of the first.
    if (message.type == MsgType::Quit) {
        PostQuit(static_cast<int>(message.wParam));
        return;
    }
    posted_.push_back(message);
}

intptr_t VirtualDesktop::SendMessage(const Message& message) { return Deliver(message); }

intptr_t VirtualDesktop::DispatchMessage(const Message& message) {
    if (message.type == MsgType::Quit) {
        return 0;
    }
    return Deliver(message);
}

bool VirtualDesktop::BehindModal(const Message& message) const {
    if (modal_.empty()) {
        return false;
    }
    const VWindow* w = Find(message.window);
    // A control is judged by its parent, so controls inside the active modal dialog are treated as
    // part of it.
    if (w != nullptr && w->kind == Kind::Control) {
        w = Find(Handle(w->parent));
    }
    // The last entry of modal_ is the one that counts when several are nested.
    return DroppedBehindModal(message, w != nullptr ? Handle(w->id) : nullptr, Handle(modal_.back()));
}

intptr_t VirtualDesktop::Deliver(const Message& message) {
    VWindow* w = Find(message.window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return 0;
    }
    // The procedure may destroy the window, after which w dangles; the id can be looked up again.
    uint64_t id = w->id;
    if (w->kind == Kind::Dialog || w->kind == Kind::Control || w->kind == Kind::SaveDialog) {
        uint64_t dialogId = w->kind == Kind::Control ? w->parent : id;
        // Key codes 13 and 27 never reach dialogProc as keys. In a Dialog, or a control whose
        // parent is one, 13 sends the command in defaultButton and 27 sends command 2; for the
        // other kinds in this branch they are swallowed.
        if (message.type == MsgType::KeyDown && (message.wParam == 13 || message.wParam == 27)) {
            VWindow* dialog = FindId(dialogId);
            if (dialog != nullptr && dialog->kind == Kind::Dialog) {
                SendDialogCommand(dialogId, message.wParam == 13 ? dialog->defaultButton : 2);
            }
            return 0;
        }
        VWindow* dialog = FindId(dialogId);
        bool handled = false;
        // Only messages for the dialog itself reach dialogProc. Those aimed at a control take the
        // default path, and the result is 1 or 0 for handled or not.
        if (dialog != nullptr && dialog->kind == Kind::Dialog && dialog->dialogProc != nullptr &&
            w->kind == Kind::Dialog) {
            handled = dialog->dialogProc(message.window, message);
        }
        if (!handled) {
            DefaultWindowProc(message.window, message);
        }
        return handled ? 1 : 0;
    }
    intptr_t result = w->proc != nullptr ? w->proc(message.window, message)
                                         : DefaultWindowProc(message.window, message);
    if (message.type == MsgType::Paint) {
        // A procedure that did not validate would be asked again forever.
        if (VWindow* still = FindId(id)) {
            still->needsPaint = false;
            still->eraseNeeded = false;
        }
    }
    return result;
}

// Matches only while the control key counts as down. The first entry with the key wins, and its
// command is delivered before this returns true, so the caller must not dispatch the key as well.
bool VirtualDesktop::TranslateAccelerator(Window target, AccelTable table, const Message& message) {
    if (message.type != MsgType::KeyDown || Find(target) == nullptr) {
        return false;
    }
    auto found = accels_.find(Id(table));
    if (found == accels_.end() || !KeyDownNow(vk::kControl)) {
        return false;
    }
    for (const Accelerator& entry : found->second) {
        if (static_cast<uint32_t>(entry.key) == message.wParam) {
            Message command;
            command.window = target;
            command.type = MsgType::Command;
            command.wParam = entry.command;
            Deliver(command);
            return true;
        }
    }
    return false;
}

void VirtualDesktop::SetLoopAccelerators(Window target, AccelTable table) {
    loopAccelTarget_ = Id(target);
    loopAccelTable_ = Id(table);
}

uint32_t VirtualDesktop::MilliClock() {
    // Unsigned arithmetic wraps, so milliBase_ can place the clock near its rollover: a base of
    // 0xFFFFFFFF at 5 ms reads 4.
    uint32_t ms = static_cast<uint32_t>(nowUs_ / 1000) + milliBase_;
    // Reading the clock moves it by the poll step, so a loop that waits by polling makes progress
    // when the step is not zero. The value returned is the one before the step.
    nowUs_ += pollStepUs_;
    return ms;
}

uint32_t VirtualDesktop::MicroClock() {
    uint32_t us = static_cast<uint32_t>(nowUs_) + milliBase_ * 1000u;
    nowUs_ += pollStepUs_;
    return us;
}

void VirtualDesktop::SleepMicros(uint32_t micros) {
    // Exactly as long as asked: nothing else runs meanwhile.
    nowUs_ += micros;
    sleptUs_ += micros;
    ++sleeps_;
}

// Takes the first scripted event that is due; false when none is. Events
// that produce no message (dropped clicks, actions, the desktop's own keys)
// are consumed and the search goes on.
VirtualDesktop::Fetched VirtualDesktop::Fetch(Message& message, uint64_t untilUs, bool bounded) {
    transient_.clear();
    for (;;) {
        if (!posted_.empty()) {
            message = posted_.front();
            posted_.pop_front();
            return Fetched::Message;
        }
        if (TakeDueInput(message)) {
            return Fetched::Message;
        }
        // The flag stays set here. GetMessage clears it when it reports the quit, whereas Pump
        // leaves it so that Advance can return false.
        if (quitPending_) {
            return Fetched::Quit;
        }
        for (auto& entry : windows_) {
            VWindow& w = *entry.second;
            // The Paint message is made up from the window's state and nothing is cleared here, so
            // it is offered again until BeginPaint, the default procedure or Deliver clears
            // needsPaint.
            if (w.needsPaint && w.visible && w.kind != Kind::Desktop && w.kind != Kind::Control) {
                message = Message{};
                message.window = Handle(w.id);
                message.type = MsgType::Paint;
                return Fetched::Message;
            }
        }
        // The earliest due timer (ties: the one set first by window and id).
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (due == timers_.end() || it->second.due < due->second.due) {
                due = it;
            }
        }
        if (due != timers_.end() && due->second.due <= nowUs_) {
            message = Message{};
            message.window = Handle(due->first.first);
            message.type = MsgType::Timer;
            message.wParam = due->first.second;
            // Counted from now, not from the missed due time, so late periods merge into one. A 10
            // ms timer due at 10 ms but reached at 35 ms fires once and is next due at 45 ms.
            due->second.due = nowUs_ + static_cast<uint64_t>(due->second.period) * 1000;
            return Fetched::Message;
        }
        uint64_t next = UINT64_MAX;
        if (due != timers_.end()) next = due->second.due;
        if (!inputs_.empty()) next = std::min(next, inputs_.front().due);
        if (bounded) {
            // An event due exactly at untilUs is still processed; only later ones end the run.
            if (next > untilUs) {
                // Handlers may have slept or polled past untilUs already, and the clock must not
                // go back.
                nowUs_ = std::max(nowUs_, untilUs);
                return Fetched::Until;
            }
        } else {
            // No timer and no input remain, so waiting longer could not produce a message.
            if (next == UINT64_MAX) {
                return Fetched::Idle;
            }
            if (next > limitUs_) {
                return Fetched::Limit;
            }
        }
        nowUs_ = std::max(nowUs_, next);
    }
}

// Returns false for a quit, for idleness and for the time limit, with lastStop_ telling them
// apart. The exit code is quitCode_ for a quit and -1 otherwise, and the message is set to Quit,
// which DispatchMessage ignores.
bool VirtualDesktop::GetMessage(Message& message, int* exitCode) {
    Fetched fetched = Fetch(message, 0, false);
    switch (fetched) {
        case Fetched::Message:
            return true;
        case Fetched::Quit:
            quitPending_ = false;
            lastStop_ = StopReason::Quit;
            if (exitCode != nullptr) *exitCode = quitCode_;
            break;
        case Fetched::Idle:
            lastStop_ = StopReason::Idle;
            if (exitCode != nullptr) *exitCode = -1;
            break;
        default:
            lastStop_ = StopReason::TimeLimit;
            if (exitCode != nullptr) *exitCode = -1;
            break;
    }
    message = Message{};
    message.type = MsgType::Quit;
    return false;
}

void VirtualDesktop::Pump(uint64_t untilUs) {
    Message message;
    for (;;) {
        Fetched fetched = Fetch(message, untilUs, true);
        if (fetched != Fetched::Message) {
            return;
        }
        if (BehindModal(message)) {
            continue;
        }
        // Accelerators are tried only when no modal window is open, as their commands would go to
        // a window behind it.
        if (modal_.empty()) {
            Window target = loopAccelTarget_ != 0 ? Handle(loopAccelTarget_) : MainWindow();
            uint64_t table = loopAccelTable_;
            // When no table was set for the loop, the one with the highest id is used.
            if (table == 0 && !accels_.empty()) table = accels_.rbegin()->first;
            if (TranslateAccelerator(target, reinterpret_cast<AccelTable>(static_cast<uintptr_t>(table)), message)) {
                continue;
            }
        }
        Deliver(message);
    }
}

bool VirtualDesktop::Advance(uint32_t ms) {
    uint64_t until = nowUs_ + static_cast<uint64_t>(ms) * 1000;
    Pump(until);
    transient_.clear();
    // On a pending quit Pump stops early, so the clock may not have reached the requested time.
    return !quitPending_;
}

}  // namespace plat
