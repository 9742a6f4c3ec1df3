// Windows, their shared procedure, the message mapping and the loop.

#include "platform/win32/win32_backend_impl.h"

#include <windowsx.h>

#include <cstring>
#include <vector>

#include "platform/wide_text.h"

namespace w32 {

namespace {

// The window procedure is static and reaches the backend's cursors and frame metrics through this
// pointer; while it is null those cases fall to the default handling.
Win32Backend* gBackend = nullptr;

// The Windows messages being handled, innermost last, so that the default
// handler gets the very message the layer's was made from.
struct RawMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// A stack is needed because a handler can send another message and re-enter the window procedure
// before it returns.
std::vector<RawMessage>& RawStack() {
    static std::vector<RawMessage> stack;
    return stack;
}

// The record pointer sits in the window's user data from WM_NCCREATE until WM_NCDESTROY; a window
// of this layer gives null outside that span.
WindowRecord* RecordOf(HWND hwnd) {
    return reinterpret_cast<WindowRecord*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// StyleFor and CaptionFrameMetrics share this style, so the measured frame matches the windows
// really created with a caption.
constexpr DWORD kCaptionStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// For a child window the caption flag is ignored.
DWORD StyleFor(const plat::WindowSpec& spec) {
    DWORD style = spec.visible ? WS_VISIBLE : 0;
    if (spec.child) {
        return style | WS_CHILD | WS_CLIPSIBLINGS;
    }
    return style | (spec.caption ? kCaptionStyle : WS_POPUP | WS_CLIPCHILDREN);
}

// Keyboard access to the menu bar (Alt, F10, Alt with a letter) of a window
// whose menu bar lies above the screen moves the window down until the menu
// bar shows at the top; Play moves it back up (the player's HideMenuBar).
void RevealMenuBar(HWND hwnd, const plat::FrameMetrics& frame) {
    // A child window keeps an id where others keep a menu, so GetMenu alone cannot rule it out.
    if (GetMenu(hwnd) == nullptr || (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        return;
    }
    RECT window;
    RECT screen;
    if (!::GetWindowRect(hwnd, &window) || !::GetWindowRect(GetDesktopWindow(), &screen)) {
        return;
    }
    // frame.top spans border, caption and menu bar. With window.top -50, frame.top 50 and
    // menuReveal 20 the menu bar starts at -20; moving the window down by 20 puts it at 0.
    const LONG menuTop = window.top + frame.top - frame.menuReveal;
    if (menuTop >= screen.top) {
        return;  // the menu bar shows already
    }
    SetWindowPos(hwnd, nullptr, window.left, window.top + frame.menuReveal, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void SetCurrentBackend(Win32Backend* backend) { gBackend = backend; }

// `out` is reset and given its window even when the result is false. What the layer's message has
// no field for is dropped here, which is why RawStack and current_ keep the native message.
bool Win32Backend::ToLayerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                  plat::Message& out) {
    out = plat::Message{};
    out.window = FromHwnd(hwnd);
    switch (msg) {
    case WM_CREATE: out.type = plat::MsgType::Create; return true;
    case WM_DESTROY: out.type = plat::MsgType::Destroy; return true;
    case WM_ACTIVATE:
        out.type = plat::MsgType::Activate;
        // Activation by mouse and by other means both become 1, and the minimized flag in the high
        // word is dropped.
        out.wParam = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        return true;
    case WM_TIMER:
        out.type = plat::MsgType::Timer;
        out.wParam = static_cast<uint32_t>(wParam);
        return true;
    case WM_PAINT: out.type = plat::MsgType::Paint; return true;
    case WM_KEYDOWN:
        out.type = plat::MsgType::KeyDown;
        out.wParam = static_cast<uint32_t>(wParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        out.type = msg == WM_LBUTTONDOWN ? plat::MsgType::LButtonDown : plat::MsgType::RButtonDown;
        // These macros keep the sign, since client coordinates can be negative, for instance while
        // the mouse is captured.
        out.point = plat::WinPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return true;
    case WM_COMMAND:
        out.type = plat::MsgType::Command;
        // The low word is the command id. The high word, which tells a menu from an accelerator,
        // is dropped, so both look the same to the handler.
        out.wParam = LOWORD(wParam);
        return true;
    case WM_CLOSE: out.type = plat::MsgType::SysClose; return true;
    case WM_INITDIALOG: out.type = plat::MsgType::InitDialog; return true;
    default: return false;
    }
}

// The reverse of ToLayerMessage, with plain defaults for what that mapping lost. A message that
// came from Windows is better passed on in its raw form, as DefaultWindowProc and DispatchMessage
// do where they can.
void Win32Backend::ToNativeMessage(const plat::Message& message, UINT* msg, WPARAM* wParam,
                                   LPARAM* lParam) {
    *wParam = message.wParam;
    *lParam = 0;
    switch (message.type) {
    case plat::MsgType::Create: *msg = WM_CREATE; break;
    case plat::MsgType::Destroy: *msg = WM_DESTROY; break;
    case plat::MsgType::Activate: *msg = WM_ACTIVATE; *wParam = message.wParam ? WA_ACTIVE : WA_INACTIVE; break;
    case plat::MsgType::Timer: *msg = WM_TIMER; break;
    case plat::MsgType::Paint: *msg = WM_PAINT; *wParam = 0; break;
    // The low word of a key message's lParam is the repeat count, so 1 means a single press.
    case plat::MsgType::KeyDown: *msg = WM_KEYDOWN; *lParam = 1; break;
    case plat::MsgType::LButtonDown:
    case plat::MsgType::RButtonDown:
        *msg = message.type == plat::MsgType::LButtonDown ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        *wParam = message.type == plat::MsgType::LButtonDown ? MK_LBUTTON : MK_RBUTTON;
        *lParam = MAKELPARAM(message.point.x, message.point.y);
        break;
    case plat::MsgType::Command: *msg = WM_COMMAND; *wParam = LOWORD(message.wParam); break;
    case plat::MsgType::SysClose: *msg = WM_CLOSE; *wParam = 0; break;
    case plat::MsgType::InitDialog: *msg = WM_INITDIALOG; *wParam = 0; break;
    case plat::MsgType::Quit: *msg = WM_QUIT; break;
    }
}

// The order of the tests matters: the record is attached and released first, then come messages
// the layer answers itself, and what remains goes to the window's own proc if it maps to a layer
// message.
LRESULT CALLBACK Win32Backend::WindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // lpCreateParams is the record CreateWindow passed in. Storing it this early lets the
        // later WM_CREATE reach the window's proc.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    WindowRecord* record = RecordOf(hwnd);
    if (msg == WM_NCDESTROY) {
        // This is the last message a window gets, so the record can be freed. The pointer is
        // cleared first so that RecordOf cannot return a dead record during the default handling.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete record;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Outside the client area the default handler still chooses the cursor, such as the resize
    // arrows on a border.
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && gBackend != nullptr) {
        // No class cursor: the layer's cursor stays put when the mouse moves.
        ::SetCursor(gBackend->cursor_ == plat::CursorKind::Wait ? gBackend->wait_ : gBackend->arrow_);
        return TRUE;
    }
    // The system uses the low four bits of wParam itself, so they are masked off. Alt with the
    // space bar opens the window menu rather than the menu bar, so it moves nothing.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam != ' ' && gBackend != nullptr) {
        RevealMenuBar(hwnd, gBackend->CaptionFrameMetrics());
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_ERASEBKGND) {
        // Black, whatever the class: the show's background.
        RECT area;
        ::GetClientRect(hwnd, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A nonzero result tells Windows that the background is erased.
        return 1;
    }
    plat::Message message;
    if (record == nullptr || record->proc == nullptr ||
        !ToLayerMessage(hwnd, msg, wParam, lParam, message)) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // The entry must be in place while the proc runs, because DefaultWindowProc looks at the top
    // of the stack for the original parameters.
    RawStack().push_back({hwnd, msg, wParam, lParam});
    intptr_t result = record->proc(FromHwnd(hwnd), message);
    RawStack().pop_back();
    return result;
}

bool Win32Backend::EnsureClass(const std::string& className) {
    if (classes_.count(className) != 0) {
        return true;
    }
    const std::wstring name = plat::WideText(className);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name.c_str();
    // A class already registered under this name counts as success. A real failure is not
    // remembered in classes_, so the next window tries again.
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    classes_[className] = true;
    return true;
}

plat::Window Win32Backend::CreateWindow(const plat::WindowSpec& spec) {
    const std::string className = spec.className.empty() ? "GlimmerlyWindow" : spec.className;
    if (spec.proc == nullptr || !EnsureClass(className)) {
        return nullptr;
    }
    // Once WM_NCCREATE has stored it, the record belongs to the window and is deleted in
    // WM_NCDESTROY.
    auto* record = new WindowRecord;
    record->proc = spec.proc;
    // For a child window this argument would be taken as its id, so the menu bar is left out.
    HMENU menu = spec.child ? nullptr : reinterpret_cast<HMENU>(spec.menuBar);
    // The window's proc already runs inside this call, for WM_CREATE among others, before the
    // caller has the handle.
    HWND hwnd = CreateWindowExW(0, plat::WideText(className).c_str(), plat::WideText(spec.title).c_str(),
                                StyleFor(spec), spec.x, spec.y, spec.width, spec.height,
                                ToHwnd(spec.parent), menu, instance_, record);
    if (hwnd == nullptr) {
        // WM_NCCREATE may have failed before the record was taken.
        return nullptr;
    }
    if (spec.iconId != 0) {
        if (HICON icon = IconFor(spec.iconId)) {
            ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    return FromHwnd(hwnd);
}

void Win32Backend::DestroyWindow(plat::Window window) { ::DestroyWindow(ToHwnd(window)); }

intptr_t Win32Backend::DefaultWindowProc(plat::Window window, const plat::Message& message) {
    HWND hwnd = ToHwnd(window);
    const auto& stack = RawStack();
    // The raw message is used when the innermost one being handled is for this window and maps to
    // the same type. A handler that passes on WM_CREATE thus hands over the real CREATESTRUCT,
    // which the layer's message does not carry.
    if (!stack.empty() && stack.back().hwnd == hwnd) {
        const RawMessage& raw = stack.back();
        plat::Message same;
        if (ToLayerMessage(raw.hwnd, raw.msg, raw.wParam, raw.lParam, same) && same.type == message.type) {
            return DefWindowProcW(raw.hwnd, raw.msg, raw.wParam, raw.lParam);
        }
    }
    // A message of another type or window, or one passed outside a handler, is rebuilt from the
    // layer's fields.
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    ToNativeMessage(message, &msg, &wParam, &lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The caller's pointer lives in the record because the window's own user data slot holds the
// record itself. Without a record the call does nothing.
void Win32Backend::SetUserData(plat::Window window, void* data) {
    if (WindowRecord* record = RecordOf(ToHwnd(window))) record->userData = data;
}

void* Win32Backend::GetUserData(plat::Window window) {
    WindowRecord* record = window != nullptr ? RecordOf(ToHwnd(window)) : nullptr;
    return record != nullptr ? record->userData : nullptr;
}

plat::Window Win32Backend::DesktopWindow() { return FromHwnd(GetDesktopWindow()); }

plat::FrameMetrics Win32Backend::CaptionFrameMetrics() {
    // The system's own arithmetic for the main window's style, with and
    // without its menu bar: the difference is the menu bar.
    RECT withMenu{0, 0, 0, 0};
    RECT withoutMenu{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&withMenu, kCaptionStyle, TRUE, 0) ||
        !AdjustWindowRectEx(&withoutMenu, kCaptionStyle, FALSE, 0)) {
        return plat::FrameMetrics{};
    }
    plat::FrameMetrics frame;
    // An empty client rectangle grows outwards, so left and top come back negative. If the tops
    // are -51 with a menu and -31 without, frame.top is 51 and menuReveal is -31 + 51 = 20.
    frame.left = -withMenu.left;
    frame.top = -withMenu.top;
    frame.right = withMenu.right;
    frame.bottom = withMenu.bottom;
    frame.menuReveal = withoutMenu.top - withMenu.top;
    return frame;
}

namespace {
plat::WinRect FromRect(const RECT& r) { return plat::WinRect{r.left, r.top, r.right, r.bottom}; }
}  // namespace

plat::WinRect Win32Backend::GetWindowRect(plat::Window window) {
    // The zeroed rectangle is what the caller gets when the system call fails.
    RECT r{};
    ::GetWindowRect(ToHwnd(window), &r);
    return FromRect(r);
}

plat::WinRect Win32Backend::GetClientRect(plat::Window window) {
    RECT r{};
    ::GetClientRect(ToHwnd(window), &r);
    return FromRect(r);
}

plat::WinPoint Win32Backend::ClientToScreen(plat::Window window, plat::WinPoint point) {
    POINT p{point.x, point.y};
    ::ClientToScreen(ToHwnd(window), &p);
    return plat::WinPoint{p.x, p.y};
}

void Win32Backend::MoveWindow(plat::Window window, int32_t x, int32_t y, int32_t width,
                              int32_t height, bool repaint) {
    ::MoveWindow(ToHwnd(window), x, y, width, height, repaint ? TRUE : FALSE);
}

void Win32Backend::ShowWindow(plat::Window window) { ::ShowWindow(ToHwnd(window), SW_SHOW); }
void Win32Backend::SetFocus(plat::Window window) { ::SetFocus(ToHwnd(window)); }
plat::Window Win32Backend::GetFocus() { return FromHwnd(::GetFocus()); }

void Win32Backend::InvalidateRect(plat::Window window, const plat::WinRect* rect, bool erase) {
    RECT r;
    // A null rectangle is passed on as null, which invalidates the whole client area.
    if (rect != nullptr) {
        r = RECT{rect->left, rect->top, rect->right, rect->bottom};
    }
    ::InvalidateRect(ToHwnd(window), rect != nullptr ? &r : nullptr, erase ? TRUE : FALSE);
}

bool Win32Backend::SetTimer(plat::Window window, uint32_t id, uint32_t periodMs) {
    // With no callback the timer arrives as WM_TIMER and so reaches the window's proc. Setting an
    // id the window already uses replaces that timer.
    return ::SetTimer(ToHwnd(window), id, periodMs, nullptr) != 0;
}

void Win32Backend::KillTimer(plat::Window window, uint32_t id) { ::KillTimer(ToHwnd(window), id); }

void Win32Backend::PostQuit(int exitCode) { PostQuitMessage(exitCode); }

void Win32Backend::PostMessage(const plat::Message& message) {
    // Quit belongs to no window: PostQuitMessage makes the loop's GetMessage end with this exit
    // code.
    if (message.type == plat::MsgType::Quit) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
    }
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    ToNativeMessage(message, &msg, &wParam, &lParam);
    ::PostMessageW(ToHwnd(message.window), msg, wParam, lParam);
}

// The window's proc runs before this returns, and the rebuilt message goes on RawStack like any
// other.
intptr_t Win32Backend::SendMessage(const plat::Message& message) {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    ToNativeMessage(message, &msg, &wParam, &lParam);
    return ::SendMessageW(ToHwnd(message.window), msg, wParam, lParam);
}

bool Win32Backend::GetMessage(plat::Message& message, int* exitCode) {
    for (;;) {
        MSG msg;
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // Zero means WM_QUIT, whose wParam is the exit code; -1 is an error, which also ends the
        // loop but reports 0.
        if (got == 0 || got == -1) {
            if (exitCode != nullptr) *exitCode = got == 0 ? static_cast<int>(msg.wParam) : 0;
            haveCurrent_ = false;
            return false;
        }
        // Messages of the layer's kinds for our windows go out; the rest
        // (mouse moves, characters, the system's own) are handled here.
        if (msg.hwnd != nullptr && RecordOf(msg.hwnd) != nullptr &&
            ToLayerMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam, message)) {
            // The native message is kept so that TranslateAccelerator and DispatchMessage can work
            // with its full parameters.
            current_ = msg;
            haveCurrent_ = true;
            return true;
        }
        TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

namespace {
// Window, type and wParam must all match, so a message the caller made up or changed in these is
// not mistaken for the one last fetched. The point is not compared.
bool IsCurrent(const MSG& current, bool have, const plat::Message& message) {
    if (!have || current.hwnd != ToHwnd(message.window)) return false;
    plat::Message same;
    return Win32Backend::ToLayerMessage(current.hwnd, current.message, current.wParam,
                                        current.lParam, same) &&
           same.type == message.type && same.wParam == message.wParam;
}
}  // namespace

bool Win32Backend::TranslateAccelerator(plat::Window target, plat::AccelTable table,
                                        const plat::Message& message) {
    if (table == nullptr || !IsCurrent(current_, haveCurrent_, message)) {
        return false;
    }
    // On true the key has been turned into a command and sent to `target`, so the message should
    // not be dispatched as well.
    return ::TranslateAcceleratorW(ToHwnd(target), reinterpret_cast<HACCEL>(table), &current_) != 0;
}

intptr_t Win32Backend::DispatchMessage(const plat::Message& message) {
    if (IsCurrent(current_, haveCurrent_, message)) {
        // The flag is cleared and the message copied before dispatching, because a handler may run
        // a loop of its own that overwrites current_. Dispatching the same message again then goes
        // through SendMessage.
        haveCurrent_ = false;
        MSG msg = current_;
        TranslateMessage(&msg);
        return ::DispatchMessageW(&msg);
    }
    return SendMessage(message);
}

}  // namespace w32
