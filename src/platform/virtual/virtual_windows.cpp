/*
 * Holds the windows by id and works out where they are and what must be repainted. Positions are
 * relative to the parent's client area, and ClientOrigin adds up the chain to reach screen
 * coordinates. Creating, showing and destroying deliver messages synchronously, and a handler may
 * destroy windows, so ids are looked up again after such calls. Moving, showing, destroying and
 * invalidating lead to MarkDirty, which gathers damage into one rectangle per window; Fetch later
 * turns that into a Paint message and BeginPaint hands the rectangle out.
 */
#include "platform/virtual/virtual_desktop.h"

#include <algorithm>
#include <climits>

// Windows of the in-memory desktop: lookup, geometry, creation and
// destruction, showing and moving, and the regions waiting for a paint.
// Handles are ids that are never reused, so a stale handle is simply not
// found.

namespace plat {

namespace {

// FrameOf subtracts this from the top metric when a captioned window has no menu bar: a top of 45
// becomes 25.
constexpr int32_t kMenuBarHeight = 20;

// Rectangles that do not meet give an inverted result, so callers must test it with IsEmpty. Spans
// 0 to 10 and 20 to 30 yield left 20 and right 10.
WinRect Intersect(const WinRect& a, const WinRect& b) {
    WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return r;
}

bool IsEmpty(const WinRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Gives the bounding box, which may cover area in neither input: (0,0,10,10) and (90,90,100,100)
// become (0,0,100,100). Empty inputs are skipped so that they do not stretch the box.
WinRect Union(const WinRect& a, const WinRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

}  // namespace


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

// Only a captioned top-level window of Kind::Normal has a frame. For the rest all four sides are 0
// and the client area equals the window.
void VirtualDesktop::FrameOf(const VWindow& w, int32_t* left, int32_t* top, int32_t* right,
                             int32_t* bottom) const {
    *left = *top = *right = *bottom = 0;
    if (w.kind == Kind::Normal && w.parent == 0 && w.caption) {
        const FrameMetrics& frame = config_.frame;
        *left = frame.left;
        *right = frame.right;
        *bottom = frame.bottom;
        *top = std::max<int32_t>(0, frame.top - (w.hasMenuBar ? 0 : kMenuBarHeight));
    }
}

// A window smaller than its frame has a client size of 0, not a negative one.
void VirtualDesktop::ClientSize(const VWindow& w, int32_t* width, int32_t* height) const {
    int32_t l, t, r, b;
    FrameOf(w, &l, &t, &r, &b);
    *width = std::max<int32_t>(0, w.width - l - r);
    *height = std::max<int32_t>(0, w.height - t - b);
}

// Recurses through the parents, each adding its own position and frame. A parent of 0 marks a
// top-level window and ends the recursion.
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
        // A window created on the desktop is stored with parent 0, so it counts as top-level for
        // frames and activation.
        parentId = parent->kind == Kind::Desktop ? 0 : parent->id;
    }
    auto w = std::make_unique<VWindow>();
    w->kind = Kind::Normal;
    w->className = spec.className;
    w->title = spec.title;
    w->proc = spec.proc;
    w->parent = parentId;
    w->caption = spec.caption;
    // Requires a top-level window and a menu that exists in menus_, since the flag changes the
    // frame height and so the client size.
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
    // Delivered once the window is registered, so the procedure can already use its handle.
    Deliver(create);
    if (FindId(id) == nullptr) {
        return nullptr;  // destroyed while being created
    }
    if (spec.visible) {
        ShowWindow(handle);
    }
    // The first show may deliver Activate, whose handler can destroy the window too, hence the
    // second lookup.
    return FindId(id) != nullptr ? handle : nullptr;
}

// Destroys children and owned windows before the window itself, so a parent still exists while its
// children handle Destroy.
void VirtualDesktop::DestroyTree(uint64_t id) {
    // The ids are collected first because each destruction erases from windows_, which would upset
    // a loop over it.
    std::vector<uint64_t> children;
    for (const auto& entry : windows_) {
        if (entry.second->parent == id || entry.second->owner == id) {
            children.push_back(entry.first);
        }
    }
    for (uint64_t child : children) {
        // The Destroy handler of an earlier child may already have removed this one.
        if (FindId(child) != nullptr) {
            DestroyTree(child);
        }
    }
    if (FindId(id) == nullptr) {
        return;
    }
    Message destroy;
    destroy.window = Handle(id);
    destroy.type = MsgType::Destroy;
    // The window is still registered here, so its handler can read its state and user data.
    Deliver(destroy);
    // Runs after Destroy is delivered, so timers that the handler sets on this window are removed
    // as well.
    for (auto it = timers_.begin(); it != timers_.end();) {
        it = it->first.first == id ? timers_.erase(it) : std::next(it);
    }
    if (Id(focus_) == id) {
        focus_ = nullptr;
    }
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
    // Position and visibility are read first because the window no longer exists once DestroyTree
    // returns.
    WinRect screen = GetWindowRect(window);
    bool wasVisible = w->visible;
    DestroyTree(w->id);
    if (wasVisible) {
        ExposeScreenRect(screen);
    }
}

intptr_t VirtualDesktop::DefaultWindowProc(Window window, const Message& message) {
    VWindow* w = Find(window);
    if (w == nullptr) {
        return 0;
    }
    switch (message.type) {
        case MsgType::SysClose:
            DestroyWindow(window);
            return 0;
        case MsgType::Paint:
            // A procedure that passes Paint on counts as having painted: the region is dropped
            // without drawing or erasing.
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

WinRect VirtualDesktop::ScreenRect() { return WinRect{0, 0, config_.screenWidth, config_.screenHeight}; }

WinRect VirtualDesktop::GetWindowRect(Window window) {
    const VWindow* w = Find(window);
    if (w == nullptr) {
        return WinRect{};
    }
    // The position is offset by the parent's client origin, not by the window's own frame. A child
    // at (10, 5) in a parent whose client area starts at (108, 145) is at (118, 150).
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

void VirtualDesktop::MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height,
                                bool repaint) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    // Taken before the fields change, so that windows uncovered at the old place can be repainted.
    WinRect before = GetWindowRect(window);
    w->x = x;
    w->y = y;
    w->width = std::max<int32_t>(0, width);
    w->height = std::max<int32_t>(0, height);
    // A window without a buffer gets none here; its first draw creates one at the size current
    // then.
    if (!w->pixels.empty()) {
        EnsureFramebuffer(*w);  // keeps the overlapping part
    }
    if (repaint && w->visible) {
        int32_t cw, ch;
        ClientSize(*w, &cw, &ch);
        MarkDirty(*w, WinRect{0, 0, cw, ch}, true);
        ExposeScreenRect(before);
    }
}

void VirtualDesktop::ShowWindow(Window window) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return;
    }
    // Read before everShown is set, so Activate is delivered on the first show only, while each
    // show marks the whole client area for repainting.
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
        Deliver(activate);
    }
}

void VirtualDesktop::MarkDirty(VWindow& w, const WinRect& rect, bool erase) {
    int32_t cw, ch;
    ClientSize(w, &cw, &ch);
    WinRect clipped = Intersect(rect, WinRect{0, 0, cw, ch});
    if (IsEmpty(clipped)) {
        return;
    }
    // The old rectangle counts only while a paint is pending; otherwise it may be stale and is
    // replaced.
    w.update = w.needsPaint ? Union(w.update, clipped) : clipped;
    w.needsPaint = true;
    // Once requested, an erase stays due until the next paint, even if later invalidations do not
    // ask for one.
    w.eraseNeeded = w.eraseNeeded || erase;
}

// Stacking order plays no part: visible windows that overlap the area are marked, whichever would
// be in front.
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
        // Moves the rectangle into client coordinates. Screen area (100,100,200,200) against a
        // client origin of (150,120) is (-50,-20,50,80), which MarkDirty clips to at most
        // (0,0,50,80).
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
    // The log keeps the rectangle as the caller gave it; clipping happens later in MarkDirty. Null
    // stands for the whole client area.
    record.rect = rect != nullptr ? *rect : WinRect{0, 0, cw, ch};
    record.erase = erase;
    invalidations_.push_back(record);
    // Hidden windows are logged but not marked, as ShowWindow marks everything when they appear.
    if (w->kind == Kind::Desktop || !w->visible) {
        return;
    }
    MarkDirty(*w, record.rect, erase);
}

bool VirtualDesktop::PaintPending(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->needsPaint;
}

}  // namespace plat
