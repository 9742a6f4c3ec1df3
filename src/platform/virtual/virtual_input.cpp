/*
 * Turns scripted events into key and click messages once the clock reaches them. The Script
 * methods convert milliseconds to an absolute time in microseconds and QueueInput files the event
 * in inputs_, sorted by that time. Fetch in the message queue calls TakeDueInput, which takes
 * events from the front and either fills a message or handles the event on the spot. Keys and
 * buttons belonging to a message go into transient_, which Fetch empties at its next start, so
 * KeyDownNow sees them only while that message is current.
 */
#include "platform/virtual/virtual_desktop.h"

#include <algorithm>

// Input and focus on the in-memory desktop: scripted keys, clicks and
// actions that fall due as time passes, key and button state, activation
// and the focus window.

namespace plat {

// Sends Activate at once instead of queueing it. Child windows and the desktop are ignored.
void VirtualDesktop::ActivateWindow(Window window) {
    VWindow* w = Find(window);
    if (w == nullptr || w->parent != 0 || w->kind == Kind::Desktop) {
        return;
    }
    Message activate;
    activate.window = window;
    activate.type = MsgType::Activate;
    activate.wParam = 1;
    Deliver(activate);
}

// Null clears the focus, but an unknown window or the desktop leaves the previous focus in place.
void VirtualDesktop::SetFocus(Window window) {
    if (window == nullptr) {
        focus_ = nullptr;
        return;
    }
    const VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    focus_ = window;
}

Window VirtualDesktop::GetFocus() { return Find(focus_) != nullptr ? focus_ : nullptr; }

// ---- Input ----------------------------------------------------------------------

void VirtualDesktop::QueueInput(InputEvent event) {
    // The sequence number breaks ties: two keys scripted for the same moment come out in the order
    // they were scripted.
    event.seq = inputSeq_++;
    auto position = std::upper_bound(inputs_.begin(), inputs_.end(), event,
                                     [](const InputEvent& a, const InputEvent& b) {
                                         return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                                     });
    inputs_.insert(position, std::move(event));
}

void VirtualDesktop::ScriptKey(int virtualKey, uint32_t afterMs, bool ctrl) {
    InputEvent event;
    event.type = InputEvent::Key;
    event.due = nowUs_ + static_cast<uint64_t>(afterMs) * 1000;
    event.key = virtualKey;
    event.ctrl = ctrl;
    QueueInput(std::move(event));
}

void VirtualDesktop::ScriptClick(Window window, WinPoint clientPoint, bool right, uint32_t afterMs) {
    InputEvent event;
    event.type = InputEvent::Click;
    event.due = nowUs_ + static_cast<uint64_t>(afterMs) * 1000;
    event.window = Id(window);
    event.point = clientPoint;
    event.right = right;
    QueueInput(std::move(event));
}

void VirtualDesktop::ScriptAction(uint32_t afterMs, std::function<void()> action) {
    InputEvent event;
    event.type = InputEvent::Action;
    event.due = nowUs_ + static_cast<uint64_t>(afterMs) * 1000;
    event.action = std::move(action);
    QueueInput(std::move(event));
}

void VirtualDesktop::SetToggled(int virtualKey, bool on) {
    if (on) {
        toggled_.insert(virtualKey);
    } else {
        toggled_.erase(virtualKey);
    }
}

bool VirtualDesktop::KeyDownNow(int virtualKey) {
    return held_.count(virtualKey) != 0 || transient_.count(virtualKey) != 0;
}

bool VirtualDesktop::KeyToggled(int virtualKey) { return toggled_.count(virtualKey) != 0; }

bool VirtualDesktop::ButtonEventPending() {
    for (const Message& m : posted_) {
        if (m.type == MsgType::LButtonDown || m.type == MsgType::RButtonDown) {
            return true;
        }
    }
    for (const InputEvent& e : inputs_) {
        // The list is sorted by due time, so nothing after the first future event can be due.
        if (e.due > nowUs_) {
            break;
        }
        if (e.type == InputEvent::Click) {
            return true;
        }
    }
    return false;
}

bool VirtualDesktop::TakeDueInput(Message& message) {
    while (!inputs_.empty() && inputs_.front().due <= nowUs_) {
        // The event is taken out before it is acted on, because an action may script more input
        // and change inputs_. An action that scripts another with no delay has it run in this same
        // loop.
        InputEvent event = std::move(inputs_.front());
        inputs_.erase(inputs_.begin());
        if (event.type == InputEvent::Action) {
            if (event.action) event.action();
            continue;
        }
        if (event.type == InputEvent::Key) {
            if (event.key == vk::kMenu || event.key == vk::kF10) {
                Window main = MainWindow();
                if (VWindow* w = Find(main)) {
                    const FrameMetrics& frame = config_.frame;
                    // True while the menu row lies above the screen. With y = -40, frame.top = 45
                    // and menuReveal = 20 the sum is -15, so the window moves down to y = -20; a
                    // second press then gives 5 and moves nothing. Either way the key is consumed
                    // without a message.
                    const bool hidden = w->y + frame.top - frame.menuReveal < 0;
                    if (hidden && modal_.empty()) {
                        MoveWindow(main, w->x, w->y + frame.menuReveal, w->width, w->height, false);
                    }
                }
                continue;
            }
            // Done before the focus check, so the toggle flips even when no window receives the
            // key.
            if (event.key == vk::kCapital) {
                SetToggled(vk::kCapital, !KeyToggled(vk::kCapital));
            }
            Window target = GetFocus();
            if (target == nullptr) {
                continue;
            }
            message = Message{};
            message.window = target;
            message.type = MsgType::KeyDown;
            message.wParam = static_cast<uint32_t>(event.key);
            transient_.insert(event.key);
            // TranslateAccelerator asks KeyDownNow for the control key, so this is what lets a
            // scripted ctrl key match an accelerator.
            if (event.ctrl) transient_.insert(vk::kControl);
            return true;
        }
        // Click.
        VWindow* w = FindId(event.window);
        if (w == nullptr || w->kind == Kind::Desktop) {
            continue;
        }
        message = Message{};
        message.window = Handle(w->id);
        message.type = event.right ? MsgType::RButtonDown : MsgType::LButtonDown;
        message.point = event.point;
        // Tested before the cursor and button state change, so a dropped click leaves both as they
        // were.
        if (BehindModal(message)) {
            continue;  // a disabled window: the click goes nowhere
        }
        cursorPos_ = ClientToScreen(Handle(w->id), event.point);
        // The message keeps the logical button while the key state shows the physical one. With
        // swapped_ set, a left click gives LButtonDown but reports vk::kRButton as down.
        bool physicalRight = event.right != swapped_;
        transient_.insert(physicalRight ? vk::kRButton : vk::kLButton);
        return true;
    }
    return false;
}

}  // namespace plat
