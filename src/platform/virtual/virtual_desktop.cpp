/*
 * Keeps the windows in a map ordered by id and runs them on a virtual clock, nowUs_, that moves
 * when code polls it, sleeps, or has nothing due. Fetch picks the next message from posted
 * messages, scripted input, a pending quit, paints and timers, in that order. GetMessage hands it
 * to the caller's loop, while Advance uses Pump, which may drop it or turn it into a command
 * before passing it to Deliver. Deliver runs window and dialog procedures synchronously, and these
 * can destroy windows, so code that continues after it must look ids up again.
 */
#include "platform/virtual/virtual_desktop.h"

#include "platform/system_paths.h"

#include <algorithm>
#include <climits>

// Windows, geometry, focus, timers, the message queue and the loop of the
// in-memory desktop. Handles are ids that are never reused, so a stale handle
// is simply not found.

namespace plat {

namespace {

// FrameMetrics describes a window with a menu bar, so FrameOf takes this height off the top for a
// captioned window without one.
constexpr int32_t kMenuBarHeight = 20;
constexpr uint32_t kMinTimerMs = 10;  // as the desktop clamps tiny periods
constexpr uint64_t kDesktopId = 1;

// Rectangles that do not meet give an inverted result, with right below left or bottom below top,
// so callers must test it with IsEmpty before using it.
WinRect Intersect(const WinRect& a, const WinRect& b) {
    WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return r;
}

bool IsEmpty(const WinRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty operand is left out rather than merged; otherwise a default rectangle at (0, 0) would
// stretch the result to the origin.
WinRect Union(const WinRect& a, const WinRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

}  // namespace

VirtualDesktop::VirtualDesktop() : VirtualDesktop(Config()) {}

VirtualDesktop::VirtualDesktop(const Config& config) : config_(config) {
    // Negative sizes become zero so that ScreenRect and the desktop window never have an inverted
    // rectangle.
    if (config_.screenWidth < 0) config_.screenWidth = 0;
    if (config_.screenHeight < 0) config_.screenHeight = 0;
    auto desktop = std::make_unique<VWindow>();
    desktop->id = kDesktopId;
    desktop->kind = Kind::Desktop;
    desktop->className = "#desktop";
    desktop->visible = true;
    desktop->everShown = true;
    desktop->width = config_.screenWidth;
    desktop->height = config_.screenHeight;
    // Stored directly, not through AddWindow, because the desktop needs the fixed id 1; nextId_
    // starts at 2 and so cannot collide with it.
    windows_[kDesktopId] = std::move(desktop);
}

VirtualDesktop::~VirtualDesktop() = default;

// ---- Lookup and geometry ----------------------------------------------------

VirtualDesktop::VWindow* VirtualDesktop::FindId(uint64_t id) {
    auto found = windows_.find(id);
    return found == windows_.end() ? nullptr : found->second.get();
}

VirtualDesktop::VWindow* VirtualDesktop::Find(Window window) { return FindId(Id(window)); }

const VirtualDesktop::VWindow* VirtualDesktop::Find(Window window) const {
    auto found = windows_.find(Id(window));
    return found == windows_.end() ? nullptr : found->second.get();
}

void VirtualDesktop::FrameOf(const VWindow& w, int32_t* left, int32_t* top, int32_t* right,
                             int32_t* bottom) const {
    *left = *top = *right = *bottom = 0;
    // Only captioned top-level windows get a frame. Children, dialogs and controls keep zero on
    // all sides, so their client area equals their window rectangle.
    if (w.kind == Kind::Normal && w.parent == 0 && w.caption) {
        const FrameMetrics& frame = config_.frame;
        *left = frame.left;
        *right = frame.right;
        *bottom = frame.bottom;
        *top = std::max<int32_t>(0, frame.top - (w.hasMenuBar ? 0 : kMenuBarHeight));
    }
}

// Subtracts the frame from the outer size and stops at zero. With a frame of 4, 44, 4 and 0, a
// captioned 300 x 200 window without a menu bar has a client area of 292 x 176, since its top is
// 44 - 20 = 24.
void VirtualDesktop::ClientSize(const VWindow& w, int32_t* width, int32_t* height) const {
    int32_t l, t, r, b;
    FrameOf(w, &l, &t, &r, &b);
    *width = std::max<int32_t>(0, w.width - l - r);
    *height = std::max<int32_t>(0, w.height - t - b);
}

// Window positions are relative to the parent's client area, so this climbs the parent chain and
// adds each client origin. A child at (5, 5) whose parent's client area starts at (100, 50) has
// its own at (105, 55).
WinPoint VirtualDesktop::ClientOrigin(const VWindow& w) const {
    int32_t l, t, r, b;
    FrameOf(w, &l, &t, &r, &b);
    WinPoint p{w.x + l, w.y + t};
    if (w.parent != 0) {
        auto parent = windows_.find(w.parent);
        if (parent != windows_.end()) {
            WinPoint o = ClientOrigin(*parent->second);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return p;
}

// Takes ownership and gives out the next id. Ids only grow, so walking windows_ visits windows in
// creation order, which Fetch and MainWindow rely on for their choice of the first match.
uint64_t VirtualDesktop::AddWindow(std::unique_ptr<VWindow> w) {
    uint64_t id = nextId_++;
    w->id = id;
    windows_[id] = std::move(w);
    return id;
}

// ---- Windows ------------------------------------------------------------------

Window VirtualDesktop::CreateWindow(const WindowSpec& spec) {
    if (spec.proc == nullptr || spec.width < 0 || spec.height < 0) {
        return nullptr;
    }
    uint64_t parentId = 0;
    if (spec.parent != nullptr) {
        const VWindow* parent = Find(spec.parent);
        if (parent == nullptr) {
            return nullptr;
        }
        // A window created under the desktop is stored with parent 0, the mark of a top-level
        // window. Without this it would get no frame, no menu bar and no activation.
        parentId = parent->kind == Kind::Desktop ? 0 : parent->id;
    }
    auto w = std::make_unique<VWindow>();
    w->kind = Kind::Normal;
    w->className = spec.className;
    w->title = spec.title;
    w->proc = spec.proc;
    w->parent = parentId;
    w->caption = spec.caption;
    // The menu bar counts only for a top-level window and a menu that still exists, as this flag
    // sets the frame height and decides what MainWindow finds.
    w->hasMenuBar = parentId == 0 && spec.menuBar != nullptr && menus_.count(Id(spec.menuBar)) != 0;
    w->x = spec.x;
    w->y = spec.y;
    w->width = spec.width;
    w->height = spec.height;
    uint64_t id = AddWindow(std::move(w));
    Window handle = Handle(id);
    Message create;
    create.window = handle;
    create.type = MsgType::Create;
    // The window is already registered here, so its procedure can use the handle while it handles
    // Create. The window is still hidden at this point.
    Deliver(create);
    if (FindId(id) == nullptr) {
        return nullptr;  // destroyed while being created
    }
    if (spec.visible) {
        ShowWindow(handle);
    }
    // The first ShowWindow sends Activate, and that handler may destroy the window too, so the id
    // is checked a second time.
    return FindId(id) != nullptr ? handle : nullptr;
}

// Destroys the windows that depend on this one, then the window itself. Both children and owned
// dialogs count as dependents, and their Destroy messages arrive while this window still exists.
void VirtualDesktop::DestroyTree(uint64_t id) {
    // The ids are collected first because each recursive call erases from windows_ and runs
    // procedures that may destroy more windows, which would break an iterator over the map.
    std::vector<uint64_t> children;
    for (const auto& entry : windows_) {
        if (entry.second->parent == id || entry.second->owner == id) {
            children.push_back(entry.first);
        }
    }
    for (uint64_t child : children) {
        if (FindId(child) != nullptr) {
            DestroyTree(child);
        }
    }
    // A procedure run for one of the children may already have destroyed this window; stopping
    // here avoids a Destroy message for a window that is gone.
    if (FindId(id) == nullptr) {
        return;
    }
    Message destroy;
    destroy.window = Handle(id);
    destroy.type = MsgType::Destroy;
    Deliver(destroy);
    // Timers go after the Destroy message, so one that the handler starts on this window is
    // removed as well and cannot outlive it.
    for (auto it = timers_.begin(); it != timers_.end();) {
        it = it->first.first == id ? timers_.erase(it) : std::next(it);
    }
    if (Id(focus_) == id) {
        focus_ = nullptr;
    }
    // Looked up again because the Destroy handler has run since the last check and may have
    // removed the window.
    VWindow* w = FindId(id);
    if (w != nullptr && w->kind == Kind::Dialog && !w->ended) {
        w->ended = true;
    }
    windows_.erase(id);
}

void VirtualDesktop::DestroyWindow(Window window) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    // The rectangle and visibility are saved before DestroyTree, since the window can no longer be
    // asked afterwards. They tell ExposeScreenRect which area of the remaining windows to repaint.
    WinRect screen = GetWindowRect(window);
    bool wasVisible = w->visible;
    DestroyTree(w->id);
    if (wasVisible) {
        ExposeScreenRect(screen);
    }
}

// Fallback for windows without a procedure and for dialog messages that were not handled; window
// procedures may call it too. Only SysClose and Paint have an effect.
intptr_t VirtualDesktop::DefaultWindowProc(Window window, const Message& message) {
    VWindow* w = Find(window);
    if (w == nullptr) {
        return 0;
    }
    switch (message.type) {
        case MsgType::SysClose:
            DestroyWindow(window);
            return 0;
        // Validates the whole client area, so Fetch stops offering a paint for this window.
        // Nothing is drawn and no entry is added to paints_.
        case MsgType::Paint:
            w->needsPaint = false;
            w->eraseNeeded = false;
            w->update = WinRect{};
            return 0;
        default:
            return 0;
    }
}

void VirtualDesktop::SetUserData(Window window, void* data) {
    if (VWindow* w = Find(window)) w->userData = data;
}

void* VirtualDesktop::GetUserData(Window window) {
    VWindow* w = Find(window);
    return w != nullptr ? w->userData : nullptr;
}

Window VirtualDesktop::DesktopWindow() { return Handle(kDesktopId); }

WinRect VirtualDesktop::ScreenRect() { return WinRect{0, 0, config_.screenWidth, config_.screenHeight}; }

// Returns the outer rectangle in screen coordinates, adding the parent's client origin for a
// child. An unknown handle gives an empty rectangle.
WinRect VirtualDesktop::GetWindowRect(Window window) {
    const VWindow* w = Find(window);
    if (w == nullptr) {
        return WinRect{};
    }
    WinPoint p{w->x, w->y};
    if (w->parent != 0) {
        auto parent = windows_.find(w->parent);
        if (parent != windows_.end()) {
            WinPoint o = ClientOrigin(*parent->second);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return WinRect{p.x, p.y, p.x + w->width, p.y + w->height};
}

WinRect VirtualDesktop::GetClientRect(Window window) {
    const VWindow* w = Find(window);
    if (w == nullptr) {
        return WinRect{};
    }
    int32_t width, height;
    ClientSize(*w, &width, &height);
    return WinRect{0, 0, width, height};
}

WinPoint VirtualDesktop::ClientToScreen(Window window, WinPoint point) {
    const VWindow* w = Find(window);
    if (w == nullptr) {
        return point;
    }
    WinPoint o = ClientOrigin(*w);
    return WinPoint{point.x + o.x, point.y + o.y};
}

// Position and size include the frame, and for a child the position is relative to the parent's
// client area. Negative sizes become zero. The window receives no message about the move.
void VirtualDesktop::MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height,
                                bool repaint) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    WinRect before = GetWindowRect(window);
    w->x = x;
    w->y = y;
    w->width = std::max<int32_t>(0, width);
    w->height = std::max<int32_t>(0, height);
    // Only a window that already has pixels gets its buffer resized; one that was never drawn
    // stays without a buffer.
    if (!w->pixels.empty()) {
        EnsureFramebuffer(*w);  // keeps the overlapping part
    }
    if (repaint && w->visible) {
        int32_t cw, ch;
        ClientSize(*w, &cw, &ch);
        MarkDirty(*w, WinRect{0, 0, cw, ch}, true);
        // The old rectangle is used, because the windows that lay under it have to repaint what
        // the move uncovered. The window's own new area was marked just above.
        ExposeScreenRect(before);
    }
}

// Marks the whole client area for repainting on every call, but sends Activate only the first time
// a top-level normal window is shown.
void VirtualDesktop::ShowWindow(Window window) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    bool firstShow = !w->everShown;
    w->visible = true;
    w->everShown = true;
    int32_t cw, ch;
    ClientSize(*w, &cw, &ch);
    MarkDirty(*w, WinRect{0, 0, cw, ch}, true);
    if (firstShow && w->kind == Kind::Normal && w->parent == 0) {
        Message activate;
        activate.window = window;
        activate.type = MsgType::Activate;
        activate.wParam = 1;
        // This comes last because the handler may destroy the window, after which w would dangle.
        Deliver(activate);
    }
}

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

// Null clears the focus, while an unknown handle or the desktop leaves it as it was. The windows
// concerned are not notified.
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

// Checks that the window still exists, so a stale focus_ reads as no focus.
Window VirtualDesktop::GetFocus() { return Find(focus_) != nullptr ? focus_ : nullptr; }

// Adds a client rectangle to the pending paint. The part outside the client area is cut off, and
// if nothing remains no paint becomes pending.
void VirtualDesktop::MarkDirty(VWindow& w, const WinRect& rect, bool erase) {
    int32_t cw, ch;
    ClientSize(w, &cw, &ch);
    WinRect clipped = Intersect(rect, WinRect{0, 0, cw, ch});
    if (IsEmpty(clipped)) {
        return;
    }
    // The old update rectangle counts only while a paint is pending; Deliver clears the flag but
    // leaves the rectangle. Merging gives one bounding box: {0, 0, 10, 10} and {20, 20, 30, 30}
    // become {0, 0, 30, 30}.
    w.update = w.needsPaint ? Union(w.update, clipped) : clipped;
    w.needsPaint = true;
    // Once one request asks for an erase, it holds until the paint is done, even if later requests
    // do not ask for it.
    w.eraseNeeded = w.eraseNeeded || erase;
}

// There is no stacking order here, so each visible window that overlaps the area is marked,
// whether or not another covers it. Controls are left out because Fetch sends them no paints.
void VirtualDesktop::ExposeScreenRect(const WinRect& screenRect) {
    if (IsEmpty(screenRect)) {
        return;
    }
    for (auto& entry : windows_) {
        VWindow& w = *entry.second;
        if (w.kind == Kind::Desktop || w.kind == Kind::Control || !w.visible) {
            continue;
        }
        WinPoint o = ClientOrigin(w);
        // Moves the rectangle into client coordinates. For a client origin of (100, 50), {90, 60,
        // 150, 100} becomes {-10, 10, 50, 50}, and MarkDirty then cuts the left edge to 0.
        WinRect local{screenRect.left - o.x, screenRect.top - o.y, screenRect.right - o.x,
                      screenRect.bottom - o.y};
        MarkDirty(w, local, true);
    }
}

void VirtualDesktop::InvalidateRect(Window window, const WinRect* rect, bool erase) {
    VWindow* w = Find(window);
    if (w == nullptr) {
        return;
    }
    int32_t cw, ch;
    ClientSize(*w, &cw, &ch);
    InvalidateRecord record;
    record.window = window;
    record.whole = rect == nullptr;
    record.rect = rect != nullptr ? *rect : WinRect{0, 0, cw, ch};
    record.erase = erase;
    // The request is logged before the visibility test and without clipping, so the log also shows
    // calls on hidden windows, which lead to no paint.
    invalidations_.push_back(record);
    if (w->kind == Kind::Desktop || !w->visible) {
        return;
    }
    MarkDirty(*w, record.rect, erase);
}

bool VirtualDesktop::PaintPending(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->needsPaint;
}

// ---- Timers -------------------------------------------------------------------

bool VirtualDesktop::SetTimer(Window window, uint32_t id, uint32_t periodMs) {
    const VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return false;
    }
    Timer timer;
    // Short periods are raised to the minimum: a period of 1 ms is stored as 10, first falls due
    // 10,000 microseconds from now, and is what TimerPeriod reports.
    timer.period = std::max(periodMs, kMinTimerMs);
    timer.due = nowUs_ + static_cast<uint64_t>(timer.period) * 1000;
    // Timers are keyed by window and id, so setting the same one again replaces its period and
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

// True for the innermost open dialog and its direct children, and for any id when no dialog is
// open. An outer dialog beneath the innermost one is refused like any other window.
bool VirtualDesktop::WithinTopDialog(uint64_t id) const {
    if (modal_.empty()) {
        return true;
    }
    uint64_t top = modal_.back();
    auto found = windows_.find(id);
    if (found == windows_.end()) {
        return false;
    }
    return id == top || found->second->parent == top;
}

bool VirtualDesktop::BehindModal(const Message& message) const {
    if (modal_.empty()) {
        return false;
    }
    // Only user input and commands are held back. Paints, timers and other messages still reach
    // the windows behind the dialog, so they keep running.
    switch (message.type) {
    case MsgType::KeyDown:
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
    case MsgType::Command:
        return !WithinTopDialog(Id(message.window));
    default:
        return false;
    }
}

// Calls the code behind a window and returns its result. Unknown windows and the desktop give 0.
// For dialog kinds the result only says whether the dialog procedure handled the message, as 1 or
// 0.
intptr_t VirtualDesktop::Deliver(const Message& message) {
    VWindow* w = Find(message.window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return 0;
    }
    uint64_t id = w->id;
    if (w->kind == Kind::Dialog || w->kind == Kind::Control || w->kind == Kind::SaveDialog) {
        uint64_t dialogId = w->kind == Kind::Control ? w->parent : id;
        // Enter (13) and Escape (27) become commands before any procedure sees them, whether the
        // dialog or one of its controls has the focus. Enter sends the default button's id, Escape
        // sends 2. A save dialog simply swallows both keys.
        if (message.type == MsgType::KeyDown && (message.wParam == 13 || message.wParam == 27)) {
            VWindow* dialog = FindId(dialogId);
            if (dialog != nullptr && dialog->kind == Kind::Dialog) {
                SendDialogCommand(dialogId, message.wParam == 13 ? dialog->defaultButton : 2);
            }
            return 0;
        }
        VWindow* dialog = FindId(dialogId);
        bool handled = false;
        // Only messages addressed to the dialog itself reach its procedure; those for a control go
        // straight to DefaultWindowProc.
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

// Turns a key press into a Command message for the target, but only while Ctrl is held, either
// through HoldKey or as part of the scripted key. True means the key was used up and must not be
// dispatched as well.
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
            // Returns at once because the command handler may change the accelerator tables, which
            // would invalidate the loop's iterators.
            return true;
        }
    }
    return false;
}

void VirtualDesktop::SetLoopAccelerators(Window target, AccelTable table) {
    loopAccelTarget_ = Id(target);
    loopAccelTable_ = Id(table);
}

// ---- Input ----------------------------------------------------------------------

void VirtualDesktop::QueueInput(InputEvent event) {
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

// A key is down if the test holds it or if it belongs to the input message now being handled.
// Fetch empties the second set before it looks for the next message.
bool VirtualDesktop::KeyDownNow(int virtualKey) {
    return held_.count(virtualKey) != 0 || transient_.count(virtualKey) != 0;
}

bool VirtualDesktop::KeyToggled(int virtualKey) { return toggled_.count(virtualKey) != 0; }

// Looks for a click without taking it, first among posted messages and then in scripted input that
// is already due. A scripted click counts even if TakeDueInput would later drop it.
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

uint32_t VirtualDesktop::MilliClock() {
    // The sum wraps at 32 bits. With a base of 0xFFFFFFFF, the clock reads 0 once one virtual
    // millisecond has passed.
    uint32_t ms = static_cast<uint32_t>(nowUs_ / 1000) + milliBase_;
    // The step is added after the reading is taken, so the first call returns the time unchanged.
    // At 100 microseconds per call, ten calls move the result on by 1 ms.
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
bool VirtualDesktop::TakeDueInput(Message& message) {
    while (!inputs_.empty() && inputs_.front().due <= nowUs_) {
        // The event is taken out of the list before it is used, because an action may script
        // further input and so change inputs_ while it runs.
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
                    // With the default metrics, a window at y = -44 gives -44 + 44 - 40 = -40, so
                    // the bar is hidden and the window moves to y = -4. There the sum is 0, so
                    // pressing the key again moves nothing.
                    const bool hidden = w->y + frame.top - frame.menuReveal < 0;
                    if (hidden && modal_.empty()) {
                        MoveWindow(main, w->x, w->y + frame.menuReveal, w->width, w->height, false);
                    }
                }
                continue;
            }
            // The toggle changes before the focus is checked, so Caps Lock switches even when no
            // window can receive the key.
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
            // Held from here until the next Fetch, so that KeyDownNow agrees with the message
            // while it is being handled.
            transient_.insert(event.key);
            if (event.ctrl) transient_.insert(vk::kControl);
            return true;
        }
        // Click.
        VWindow* w = FindId(event.window);
        if (w == nullptr || w->kind == Kind::Desktop || !WithinTopDialog(w->id)) {
            continue;
        }
        // The cursor moves only for clicks that are delivered, and before the message is handled,
        // so the handler sees the matching CursorPosition.
        cursorPos_ = ClientToScreen(Handle(w->id), event.point);
        message = Message{};
        message.window = Handle(w->id);
        message.type = event.right ? MsgType::RButtonDown : MsgType::LButtonDown;
        message.point = event.point;
        // The message carries the logical button, the key state the physical one. With swapped
        // buttons, a left click arrives as LButtonDown while kRButton counts as held.
        bool physicalRight = event.right != swapped_;
        transient_.insert(physicalRight ? vk::kRButton : vk::kLButton);
        return true;
    }
    return false;
}

// Finds the next message and moves the clock forward when nothing is ready. A bounded call stops
// at untilUs; an unbounded one ignores it and stops when nothing is scheduled or the next event
// lies past the run limit.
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
        // Checked after posted messages and due input, so these are still delivered before the
        // quit, but ahead of paints and timers. The flag stays set here; GetMessage is what clears
        // it.
        if (quitPending_) {
            return Fetched::Quit;
        }
        for (auto& entry : windows_) {
            VWindow& w = *entry.second;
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
            // The strict comparison keeps the first of several equal due times, and the map orders
            // them by window id and then timer id.
            if (due == timers_.end() || it->second.due < due->second.due) {
                due = it;
            }
        }
        if (due != timers_.end() && due->second.due <= nowUs_) {
            message = Message{};
            message.window = Handle(due->first.first);
            message.type = MsgType::Timer;
            message.wParam = due->first.second;
            // The next due time counts from now, not from the missed one, so a late timer fires
            // once and does not catch up. With a period of 50 ms, due at 100 and fetched at 170,
            // it is next due at 220.
            due->second.due = nowUs_ + static_cast<uint64_t>(due->second.period) * 1000;
            return Fetched::Message;
        }
        // The maximum value stands for nothing scheduled. In a bounded call it also lies past
        // untilUs, so the wait ends there normally.
        uint64_t next = UINT64_MAX;
        if (due != timers_.end()) next = due->second.due;
        if (!inputs_.empty()) next = std::min(next, inputs_.front().due);
        if (bounded) {
            // An event due exactly at untilUs is still delivered. The maximum below keeps the
            // clock from going back when handlers have already polled or slept past that time.
            if (next > untilUs) {
                nowUs_ = std::max(nowUs_, untilUs);
                return Fetched::Until;
            }
        } else {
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

// Returns true with a message to dispatch. Otherwise it returns false with a Quit message, records
// the reason in lastStop_, and sets the exit code to -1 unless a real quit was requested.
bool VirtualDesktop::GetMessage(Message& message, int* exitCode) {
    Fetched fetched = Fetch(message, 0, false);
    switch (fetched) {
        case Fetched::Message:
            return true;
        case Fetched::Quit:
            // The request is used up here, so a later GetMessage call can run on instead of
            // stopping again at once.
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

// Runs the desktop's own loop until the given time or a pending quit. It can run nested, when a
// handler calls Advance while a dialog is open.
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
        if (modal_.empty()) {
            Window target = loopAccelTarget_ != 0 ? Handle(loopAccelTarget_) : MainWindow();
            uint64_t table = loopAccelTable_;
            // Without an explicit choice, the table with the highest id is used.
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
    // The last message is finished, so its key or button must not still read as held in the code
    // that called Advance.
    transient_.clear();
    return !quitPending_;
}

// ---- Queries ------------------------------------------------------------------

bool VirtualDesktop::IsWindow(Window window) const { return Find(window) != nullptr; }

bool VirtualDesktop::IsVisible(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->visible;
}

// Walks windows in id order, so the oldest match wins. Visibility does not matter: a main window
// that is still hidden is found as well.
Window VirtualDesktop::MainWindow() const {
    for (const auto& entry : windows_) {
        const VWindow& w = *entry.second;
        if (w.kind == Kind::Normal && w.parent == 0 && w.hasMenuBar) {
            return Handle(w.id);
        }
    }
    return nullptr;
}

// Returns the oldest window of that class, whatever its kind; the desktop, with class #desktop,
// can be found this way too.
Window VirtualDesktop::FindWindowByClass(const std::string& className) const {
    for (const auto& entry : windows_) {
        if (entry.second->className == className) {
            return Handle(entry.first);
        }
    }
    return nullptr;
}

std::string VirtualDesktop::ClassName(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr ? w->className : std::string();
}

// Null for a top-level window. An owner is kept in a separate field and is not reported here.
Window VirtualDesktop::Parent(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->parent != 0 ? Handle(w->parent) : nullptr;
}

void VirtualDesktop::ClearLogs() {
    draws_.clear();
    invalidations_.clear();
    paints_.clear();
    dialogs_.clear();
    popups_.clear();
    messageBoxes_.clear();
    saveDialogs_.clear();
    cursorChanges_.clear();
    openedAddresses_.clear();
    texts_.clear();
}

// ---- Program file ----------------------------------------------------------------

void VirtualDesktop::SetProgramPath(const std::string& path) {
    programPath_ = path;
    // The program file is only the fallback source of resources, so the opened store is dropped
    // only when no separate store path is set. The next lookup then opens the new file.
    if (storePath_.empty()) {
        store_.reset();
        storeOpened_ = false;
    }
}

void VirtualDesktop::SetEmbeddedStorePath(const std::string& path) {
    storePath_ = path;
    store_.reset();
    storeOpened_ = false;
}

bool VirtualDesktop::ProgramPath(std::string& path) {
    if (!programPath_.empty()) {
        path = programPath_;
        return true;
    }
    return RunningProgramPath(path);
}

// Opens the store on the first lookup and keeps it for later ones, preferring the path from
// SetEmbeddedStorePath over the program file.
bool VirtualDesktop::FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) {
    if (!storeOpened_) {
        // Set before the attempt, so if no path is available later lookups return false without
        // trying again, until a path setter resets the flag.
        storeOpened_ = true;
        std::string path = storePath_;
        if (path.empty() && !ProgramPath(path)) {
            path.clear();
        }
        if (!path.empty()) {
            store_ = std::make_unique<EmbeddedStore>(path);
        }
    }
    return store_ != nullptr && store_->Find(type, id, data, size);
}

}  // namespace plat
