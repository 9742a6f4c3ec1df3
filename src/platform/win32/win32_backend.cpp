// Creation of the Win32 backend and the small system queries: screen, clock,
// input state, cursors, message boxes, the shell, the program file and its
// resources, icons.

#include "platform/win32/win32_backend_impl.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <cstring>

#include "platform/system_paths.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_importer.h"
#include "platform/wide_text.h"

namespace w32 {

// Told which backend is live: the constructor passes itself, the destructor passes null.
void SetCurrentBackend(Win32Backend* backend);

// Gathers the handles the other methods lean on and makes this object the current backend last,
// once they are set. Both cursors are shared system ones, so the destructor has nothing to release
// for them.
Win32Backend::Win32Backend() {
    instance_ = GetModuleHandleW(nullptr);
    arrow_ = LoadCursorW(nullptr, IDC_ARROW);
    wait_ = LoadCursorW(nullptr, IDC_WAIT);
    SetCurrentBackend(this);
}

// Passes null without looking at which backend is current, so a second backend must not be alive
// alongside this one.
Win32Backend::~Win32Backend() {
    SetCurrentBackend(nullptr);
    // Icons built by CreateIconIndirect belong to the program, unlike the shared cursors, and each
    // must be destroyed once. Windows or dialogs still showing one must be gone by now.
    for (auto& entry : icons_) {
        DestroyIcon(entry.second);
    }
}

// ---- Clock and input ---------------------------------------------------------

uint32_t Win32Backend::MilliClock() { return timeGetTime(); }

// The result is only good for differences. It wraps after about 71.6 minutes, and unsigned
// subtraction still gives the right interval across one wrap.
uint32_t Win32Backend::MicroClock() {
    // The performance counter, in microseconds, wrapping at 2^32.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Without a usable counter, the millisecond clock is scaled up, which also avoids dividing by
    // zero below.
    if (frequency.QuadPart <= 0) return timeGetTime() * 1000u;
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    const uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
    // Whole seconds and the remainder are scaled apart, because ticks * 1000000 could overflow 64
    // bits on a long-running machine. With 10000000 ticks a second and 25000000 ticks, this gives
    // 2 * 1000000 + 5000000 * 1000000 / 10000000 = 2500000.
    return static_cast<uint32_t>((ticks / perSecond) * 1000000u + (ticks % perSecond) * 1000000u / perSecond);
}

// Rounds to the nearest millisecond: 1499 sleeps 1, 1500 sleeps 2, and 499 becomes Sleep(0).
void Win32Backend::SleepMicros(uint32_t micros) {
    // Millisecond steps (the clock period is set to 1 ms at start-up); a
    // wait under half a millisecond gives up the rest of the time slice.
    Sleep((micros + 500) / 1000);
}

bool Win32Backend::KeyDownNow(int virtualKey) {
    // The top bit is the key's state at this moment, whatever messages are still queued. The low
    // bit, a press since an earlier call, is unreliable and masked off.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// The low bit is the toggle state, as of Caps Lock. GetKeyState follows the messages this thread
// has taken from its queue, so it can lag behind KeyDownNow.
bool Win32Backend::KeyToggled(int virtualKey) { return (GetKeyState(virtualKey) & 1) != 0; }

bool Win32Backend::MouseButtonsSwapped() { return GetSystemMetrics(SM_SWAPBUTTON) != 0; }

plat::WinPoint Win32Backend::CursorPosition() {
    // Zeroed first, so a failed query reads as 0, 0. The position is in screen coordinates, not
    // those of a window.
    POINT p{};
    GetCursorPos(&p);
    return plat::WinPoint{p.x, p.y};
}

bool Win32Backend::ButtonEventPending() {
    MSG msg;
    // The range takes in presses, releases and double clicks of the left, right and middle
    // buttons, but neither mouse moves (just below it) nor the wheel (just above). PM_NOREMOVE
    // leaves the event for the message loop. Peeking also delivers messages sent from other
    // threads, so a window procedure may run inside this call.
    return PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD) != 0;
}

// ---- Screen, program file, resources -------------------------------------------

int Win32Backend::ScreenDepth() {
    // A null window means the whole screen. When no context can be had, or the depth reads as
    // zero, callers get 24.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return 24;
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return depth > 0 ? depth : 24;
}

// Inside the class this name is the backend's own GetWindowRect, not the system's.
plat::WinRect Win32Backend::ScreenRect() { return GetWindowRect(DesktopWindow()); }

bool Win32Backend::ProgramPath(std::string& path) { return plat::RunningProgramPath(path); }

bool Win32Backend::FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) {
    // Only raw data resources with a numeric id are served. An id travels in the low 16 bits of a
    // name pointer, so a larger one would be cut to a different resource.
    if (type == nullptr || std::strcmp(type, "RT_RCDATA") != 0 || id < 0 || id > 0xFFFF) {
        return false;
    }
    // The running program's own resources: mapped with the module, valid
    // for the life of the process.
    HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (found == nullptr) return false;
    HGLOBAL loaded = LoadResource(instance_, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return false;
    // Either output may be null when the caller does not want it. Both are written only on
    // success, and the bytes are never to be freed.
    if (data != nullptr) *data = static_cast<const uint8_t*>(bytes);
    if (size != nullptr) *size = SizeofResource(instance_, found);
    return true;
}

// Builds a system icon from the app's 32-bit pixels the first time an id is asked for. Callers
// must not destroy the result, since the cache hands the same handle out again. Failures are not
// cached, so a later call tries once more.
HICON Win32Backend::IconFor(int id) {
    auto cached = icons_.find(id);
    if (cached != icons_.end()) return cached->second;
    const Icon* icon = FindIcon(id);
    if (icon == nullptr) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = icon->width;
    header.bV5Height = -icon->height;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // The masks describe each pixel as the 32-bit value 0xAARRGGBB; the V5 header is used because
    // the older one has no alpha mask.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    // The length comes from the pixel list, not from the bitmap, so the list must hold no more
    // than width * height values.
    std::memcpy(bits, icon->pixels.data(), icon->pixels.size() * 4);
    HBITMAP mask = CreateBitmap(icon->width, icon->height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON made = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these are deleted whether or not it succeeded.
    DeleteObject(colour);
    DeleteObject(mask);
    if (made != nullptr) icons_[id] = made;
    return made;
}

// ---- Message boxes, cursors, shell ----------------------------------------------

int Win32Backend::MessageBox(const plat::MessageBoxSpec& spec) {
    UINT style = MB_OK;
    if (spec.icon == plat::MessageIcon::Error) style |= MB_ICONERROR;
    if (spec.icon == plat::MessageIcon::Information) style |= MB_ICONINFORMATION;
    if (spec.taskModal) style |= MB_TASKMODAL;
    if (spec.setForeground) style |= MB_SETFOREGROUND;
    const std::wstring text = plat::WideText(spec.text);
    const std::wstring caption = plat::WideText(spec.caption);
    // A null caption makes the system show its default title, where an empty string would leave
    // the title blank.
    return MessageBoxW(ToHwnd(spec.owner), text.c_str(), caption.empty() ? nullptr : caption.c_str(), style);
}

// Returns the kind set before, so that a caller can show the wait cursor and then put the old one
// back.
plat::CursorKind Win32Backend::SetCursor(plat::CursorKind cursor) {
    plat::CursorKind previous = cursor_;
    cursor_ = cursor;
    ::SetCursor(cursor == plat::CursorKind::Wait ? wait_ : arrow_);
    return previous;
}

bool Win32Backend::OpenWebAddress(const std::string& address) {
    // Only web addresses: the shell would run a program named here.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
        return false;
    }
    std::wstring wide;
    // Bytes that are not UTF-8 are refused here, not replaced as for shown text, since a
    // replacement would open a different address.
    if (!plat::Utf8ToWide(address, wide)) return false;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns a number dressed as a handle: values up to 32 are errors.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// ---- Drawing -------------------------------------------------------------------

namespace {
// Keeps each PAINTSTRUCT from BeginPaint until its EndPaint, keyed by the device context, because
// the layer's context has room for the handle alone.
std::map<HDC, PAINTSTRUCT>& PaintStructs() {
    static std::map<HDC, PAINTSTRUCT> paints;
    return paints;
}
}  // namespace

plat::DrawContext Win32Backend::GetDrawContext(plat::Window window) {
    return reinterpret_cast<plat::DrawContext>(GetDC(ToHwnd(window)));
}

void Win32Backend::ReleaseDrawContext(plat::Window window, plat::DrawContext context) {
    ReleaseDC(ToHwnd(window), reinterpret_cast<HDC>(context));
}

plat::DrawContext Win32Backend::BeginPaint(plat::Window window) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(ToHwnd(window), &paint);
    if (dc != nullptr) PaintStructs()[dc] = paint;
    return reinterpret_cast<plat::DrawContext>(dc);
}

void Win32Backend::EndPaint(plat::Window window, plat::DrawContext context) {
    auto found = PaintStructs().find(reinterpret_cast<HDC>(context));
    // A context that did not come from BeginPaint, or was already ended, is ignored.
    if (found == PaintStructs().end()) return;
    ::EndPaint(ToHwnd(window), &found->second);
    PaintStructs().erase(found);
}

int Win32Backend::DrawRows(plat::DrawContext context, int32_t x, int32_t y, int32_t columns,
                           int32_t rows, const uint8_t* pixels, int32_t stride) {
    // The stride is in bytes and becomes a pixel width below, hence the multiple of 4; it may
    // exceed the drawn columns but not fall short of them.
    if (context == nullptr || pixels == nullptr || columns <= 0 || rows <= 0 || stride < columns * 4 ||
        stride % 4 != 0) {
        return -1;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    // The bitmap is declared as wide as the stride so that padding is stepped over: 100 columns
    // with a stride of 512 give a width of 128, of which 100 are drawn.
    info.bmiHeader.biWidth = stride / 4;
    info.bmiHeader.biHeight = -rows;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int drawn = StretchDIBits(reinterpret_cast<HDC>(context), x, y, columns, rows, 0, 0, columns, rows,
                              pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    // On screen now, not when the batch fills: the reveal shows row by row.
    GdiFlush();
    // Zero is failure, and GDI_ERROR reads as -1 in an int.
    if (drawn <= 0) return -1;
    return drawn < rows ? drawn : rows;
}

void Win32Backend::FlushDrawing() { GdiFlush(); }

plat::Bitmap Win32Backend::CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) {
    if (width <= 0 || height <= 0 || bits == nullptr) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // Negative for top-down rows. At 32 bits a row needs no padding, so the stride is width * 4.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap == nullptr || memory == nullptr) return nullptr;
    auto* record = new BitmapRecord{bitmap, static_cast<uint8_t*>(memory)};
    *bits = record->bits;
    return reinterpret_cast<plat::Bitmap>(record);
}

void Win32Backend::DeleteBitmap(plat::Bitmap bitmap) {
    auto* record = reinterpret_cast<BitmapRecord*>(bitmap);
    if (record == nullptr) return;
    // The pixel memory goes with the bitmap, so pointers from CreateBitmap32 are dead after this.
    DeleteObject(record->bitmap);
    delete record;
}

// ---- Menus and accelerators ------------------------------------------------------

namespace {
void AppendItems(HMENU menu, const std::vector<plat::MenuItem>& items) {
    for (const plat::MenuItem& item : items) {
        // A separator needs both a zero id and an empty text.
        if (item.id == 0 && item.text.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING, item.id, plat::WideText(item.text).c_str());
        }
    }
}
}  // namespace

plat::Menu Win32Backend::CreateMenuBar(const std::vector<plat::MenuColumn>& columns) {
    HMENU bar = CreateMenu();
    if (bar == nullptr) return nullptr;
    for (const plat::MenuColumn& column : columns) {
        HMENU popup = ::CreatePopupMenu();
        if (popup == nullptr) {
            ::DestroyMenu(bar);
            return nullptr;
        }
        AppendItems(popup, column.items);
        // Once attached, a popup belongs to the bar, so destroying the bar, here or in
        // DestroyMenu, takes its popups along.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), plat::WideText(column.title).c_str());
    }
    return reinterpret_cast<plat::Menu>(bar);
}

plat::Menu Win32Backend::CreatePopupMenu(const std::vector<plat::MenuItem>& items) {
    HMENU popup = ::CreatePopupMenu();
    if (popup == nullptr) return nullptr;
    AppendItems(popup, items);
    return reinterpret_cast<plat::Menu>(popup);
}

void Win32Backend::DestroyMenu(plat::Menu menu) { ::DestroyMenu(reinterpret_cast<HMENU>(menu)); }

uint32_t Win32Backend::TrackPopupMenu(plat::Menu menu, plat::WinPoint screenPoint, plat::Window owner) {
    HWND hwnd = ToHwnd(owner);
    // The owner must be in front, or the menu does not close when the
    // viewer clicks elsewhere.
    SetForegroundWindow(hwnd);
    // TPM_RETURNCMD makes the call wait and return the chosen id instead of posting a command
    // message. The empty message posted afterwards keeps the next menu from vanishing at once.
    BOOL chosen = ::TrackPopupMenu(reinterpret_cast<HMENU>(menu), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                   screenPoint.x, screenPoint.y, 0, hwnd, nullptr);
    ::PostMessageW(hwnd, WM_NULL, 0, 0);
    // Zero stands for a menu closed without a choice.
    return chosen > 0 ? static_cast<uint32_t>(chosen) : 0;
}

plat::AccelTable Win32Backend::CreateAcceleratorTable(const std::vector<plat::Accelerator>& entries) {
    std::vector<ACCEL> table;
    for (const plat::Accelerator& entry : entries) {
        ACCEL accel{};
        // Every entry is a virtual key held with Ctrl.
        accel.fVirt = FVIRTKEY | FCONTROL;
        accel.key = static_cast<WORD>(entry.key);
        accel.cmd = static_cast<WORD>(entry.command);
        table.push_back(accel);
    }
    // The system makes no table without entries, so an empty list gives null.
    if (table.empty()) return nullptr;
    return reinterpret_cast<plat::AccelTable>(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

}  // namespace w32

std::unique_ptr<plat::Backend> CreateWin32Backend() {
    // One millisecond clock steps for the reveal's waits.
    timeBeginPeriod(1);
    auto backend = std::make_unique<w32::Win32Backend>();
    backend->SetImporter(CreateWin32Importer());
    return backend;
}
