#pragma once

// The platform layer: the program's only door to the window system, the
// clock, input state, the program file, embedded resources and the image
// importer. Everything above src/platform calls these free functions; they
// forward to the installed Backend (backend.h). No toolkit header appears
// here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// ---- Handles (opaque) ------------------------------------------------------
struct WindowObject;
struct MenuObject;
struct AccelObject;
struct DrawContextObject;
struct BitmapObject;
using Window = WindowObject*;        // top-level, child, dialog or control
using Menu = MenuObject*;
using AccelTable = AccelObject*;
using DrawContext = DrawContextObject*;
using Bitmap = BitmapObject*;

// Window-system rectangle: left, top, right, bottom (screen or client coords).
struct WinRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const WinRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct WinPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// ---- Messages -------------------------------------------------------------
enum class MsgType {
    Create,       // sent while CreateWindow runs
    Destroy,      // sent while DestroyWindow runs
    Activate,     // wParam: 1 active, 0 inactive
    Timer,        // wParam: timer id
    Paint,        // the window needs repainting (BeginPaint/EndPaint)
    KeyDown,      // wParam: Win32 virtual-key code
    LButtonDown,  // point: client coordinates
    RButtonDown,  // point: client coordinates
    Command,      // wParam: command id (low 16 bits), from menu, accelerator or control
    SysClose,     // the system "close" command; the default handler destroys the window
    InitDialog,   // dialogs only, sent before the dialog shows
    Quit,         // ends the message loop; wParam: exit code
};

struct Message {
    Window window = nullptr;
    MsgType type = MsgType::Create;
    uint32_t wParam = 0;
    WinPoint point{};
};

// A window procedure; returns the message's result.
using WindowProc = intptr_t (*)(Window window, const Message& message);
// A dialog procedure; returns true when it handled the message.
using DialogProc = bool (*)(Window dialog, const Message& message);

// Virtual-key codes the program uses (Win32 numbering).
namespace vk {
constexpr int kLButton = 1, kRButton = 2, kTab = 9, kReturn = 13, kShift = 16, kControl = 17,
              kMenu = 18, kCapital = 20, kEscape = 27, kSpace = 32, kHome = 36, kLeft = 37,
              kUp = 38, kRight = 39, kDown = 40, kF2 = 113, kF10 = 121, kOem2 = 191;
constexpr int Digit(int d) { return 48 + d; }
constexpr int Letter(char c) { return c; }  // 'A'..'Z' are 65..90
}  // namespace vk

// ---- Windows ---------------------------------------------------------------
struct WindowSpec {
    std::string className;  // for logs and tests ("GlimmerlyClass", "ImageClass")
    std::string title;
    WindowProc proc = nullptr;
    Window parent = nullptr;      // null: top-level
    bool child = false;           // a child covers part of its parent's client area
    bool caption = false;         // top-level with caption and frame (non-client area)
    bool visible = true;
    Menu menuBar = nullptr;       // top-level only
    int iconId = 0;               // program icon resource, 0 for none
    // Position and size: screen coordinates for top-level windows, parent
    // client coordinates for children. Includes the frame.
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Window classes: a name bound to a procedure, so that a layer can create a
// window of a class whose procedure lives in a layer above it.
bool RegisterWindowClass(const std::string& className, WindowProc proc);
// Null on failure; Create is sent before return. A spec without a proc takes
// the procedure registered for its className (no such class: failure).
Window CreateWindow(const WindowSpec& spec);
void DestroyWindow(Window window);            // sends Destroy; children go first
intptr_t DefaultWindowProc(Window window, const Message& message);
void SetUserData(Window window, void* data);
void* GetUserData(Window window);
Window DesktopWindow();                        // the screen as a window (its rect is the screen)
WinRect GetWindowRect(Window window);          // screen coordinates, frame included
WinRect GetClientRect(Window window);          // client coordinates: left 0, top 0
WinPoint ClientToScreen(Window window, WinPoint point);
void MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
void ShowWindow(Window window);
void SetFocus(Window window);
Window GetFocus();
// Null rect: the whole client area. A paint message follows from the loop.
void InvalidateRect(Window window, const WinRect* rect, bool erase);
bool SetTimer(Window window, uint32_t id, uint32_t periodMs);  // re-arming replaces
void KillTimer(Window window, uint32_t id);
void PostQuit(int exitCode);
void PostMessage(const Message& message);
intptr_t SendMessage(const Message& message);  // calls the procedure now

// ---- Message loop ----------------------------------------------------------
// Waits for the next message; false when a Quit was taken (exitCode set).
bool GetMessage(Message& message, int* exitCode);
// Key downs with Ctrl held that match the table become Command messages sent
// to `target`; true when the message was translated (and must not be dispatched).
bool TranslateAccelerator(Window target, AccelTable table, const Message& message);
intptr_t DispatchMessage(const Message& message);

// ---- Drawing ---------------------------------------------------------------
DrawContext GetDrawContext(Window window);
void ReleaseDrawContext(Window window, DrawContext context);
DrawContext BeginPaint(Window window);
void EndPaint(Window window, DrawContext context);
// Puts `rows` rows of `columns` 32-bit pixels (bytes B, G, R, X; rows
// top-down, `stride` bytes apart) with the top-left at (x, y) of the window's
// client area; the pixels are on screen when the call returns. Returns the
// number of rows drawn, which a backend may cut short (the caller retries
// the rest row by row); -1 on failure.
int DrawRows(DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows,
             const uint8_t* pixels, int32_t stride);
void FlushDrawing();
// Readies the context for a run of draws without changing what is on
// screen: the first draw after a pause otherwise pays for what the window
// system does only then, and comes late where rows keep a schedule.
void PrepareDrawing(DrawContext context);
// A 32-bit top-down pixel buffer handed out by the layer (the stand-in for a
// DIB section); rows are 4 x width bytes. Null on failure.
Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits);
void DeleteBitmap(Bitmap bitmap);

// ---- Text ------------------------------------------------------------------
// One line of text (UTF-8) in the program's font, set `pixelHeight` pixels
// high. MeasureText gives the line's width and height in pixels; false when
// there is no font. RenderText draws the line in `colour` (0x00RRGGBB),
// smoothed onto the pixels already there, in a width x height buffer of
// 32-bit pixels (bytes B, G, R, X; rows top-down, `stride` bytes apart) with
// the line's top-left at (x, y); nothing outside the buffer changes. Both
// need no window and work on any pixels, a screen image's included.
bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height);
bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y);

// ---- Menus and accelerators -----------------------------------------------
struct MenuItem {
    uint32_t id = 0;        // 0 with empty text: separator
    std::string text;       // "&" marks the access key, "\t" precedes the shortcut text
};
struct MenuColumn {
    std::string title;      // "&File"
    std::vector<MenuItem> items;
};
Menu CreateMenuBar(const std::vector<MenuColumn>& columns);
Menu CreatePopupMenu(const std::vector<MenuItem>& items);
void DestroyMenu(Menu menu);
// Tracks a pop-up at a screen point; returns the chosen id, 0 when dismissed.
uint32_t TrackPopupMenu(Menu menu, WinPoint screenPoint, Window owner);

struct Accelerator {
    int key = 0;            // virtual-key code, pressed with Ctrl
    uint32_t command = 0;
};
AccelTable CreateAcceleratorTable(const std::vector<Accelerator>& entries);

// ---- Dialogs ---------------------------------------------------------------
enum class ControlKind { PushButton, DefPushButton, Label, Edit, CheckBox, Icon };
struct ControlSpec {
    int id = -1;            // -1: no id (labels)
    ControlKind kind = ControlKind::Label;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    int iconId = 0;         // Icon controls
};
struct DialogTemplate {
    std::string name;       // "Prefs", "AboutBox", "Help"
    std::string caption;
    int width = 0, height = 0;  // dialog units
    std::string fontName = "MS Sans Serif";
    int fontPoints = 8;
    std::vector<ControlSpec> controls;  // template order = tab order
};
// Runs a modal dialog; the procedure gets InitDialog, then Command messages
// (OK and Enter send 1, Esc sends 2, buttons their id). The nested loop goes
// on delivering timers and paints to other windows. Returns the EndDialog
// result, or -1 when the dialog cannot be created.
intptr_t DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc proc);
void EndDialog(Window dialog, intptr_t result);
Window GetDialogItem(Window dialog, int id);
void EditSetSelection(Window control, int start, int end);
void EditReplaceSelection(Window control, const std::string& text);
// Copies line `line` into buffer (at most capacity - 1 chars, terminated);
// returns the number of characters copied.
int EditGetLine(Window control, int line, char* buffer, int capacity);
void ButtonSetCheck(Window control, int checked);
int ButtonGetCheck(Window control);

// ---- Message boxes, cursors, shell ----------------------------------------
enum class MessageIcon { None, Error, Information };
struct MessageBoxSpec {
    Window owner = nullptr;
    std::string text;
    std::string caption;    // empty: the system's default caption
    MessageIcon icon = MessageIcon::None;
    bool taskModal = false;
    bool setForeground = false;
};
int MessageBox(const MessageBoxSpec& spec);  // returns 1 (OK)

enum class CursorKind { Arrow, Wait };
CursorKind SetCursor(CursorKind cursor);     // returns the cursor it replaced
bool OpenWebAddress(const std::string& address);  // false when nothing started

// ---- Save-file dialog ------------------------------------------------------
enum class SaveHookEvent { InitDone, FileOk };
struct SaveFileRequest {
    Window owner = nullptr;
    std::vector<std::pair<std::string, std::string>> filter;  // description, pattern
    std::string defaultExtension;   // added to a bare name, without the dot
    std::string initialFolder;
    std::string fileName;           // in: proposed name; out: chosen full path
    bool overwritePrompt = true;
    // Called with the dialog window; for FileOk, `chosenPath` is the full path
    // and a false return refuses the name and keeps the dialog open.
    std::function<bool(Window dialog, SaveHookEvent event, const std::string& chosenPath)> hook;
};
// True when a name was confirmed; false on cancel (extendedError 0) or error.
bool GetSaveFileName(SaveFileRequest& request, uint32_t* extendedError);

// ---- Clock and input polling ----------------------------------------------
uint32_t MilliClock();                      // monotonic milliseconds, wraps at 2^32
uint32_t MicroClock();                      // monotonic microseconds, wraps at 2^32
// Blocks the calling thread for about `micros` (the system's timer latency
// may add a little); no message is handled meanwhile.
void SleepMicros(uint32_t micros);
bool KeyDownNow(int virtualKey);            // physically down at this moment
bool KeyToggled(int virtualKey);            // Caps Lock's toggle state
bool MouseButtonsSwapped();
WinPoint CursorPosition();                  // screen coordinates
bool ButtonEventPending();                  // a button message waits in the queue
// The program was told from outside to end (a termination signal): long
// work done without the message loop, such as a reveal, stops early, as
// the loop is about to end.
bool EndRequested();

// ---- Screen, program file, resources --------------------------------------
int ScreenDepth();                          // bits per pixel, 24 when unknown
WinRect ScreenRect();

// What the system puts around the client area of a top-level window with a
// caption and a menu bar: the frame on each side, and above the client area
// the frame, the caption and one line of menu bar. And how far the desktop
// moves such a window down (Alt, F10) when its menu bar lies above the
// screen, so that the menu bar shows. The defaults are the desktop the
// program was first written for: a 4-pixel frame, caption and menu bar 40
// high, no frame below, and a reveal of those 40.
struct FrameMetrics {
    int32_t left = 4;
    int32_t top = 44;
    int32_t right = 4;
    int32_t bottom = 0;
    int32_t menuReveal = 40;
    bool operator==(const FrameMetrics& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
               menuReveal == o.menuReveal;
    }
};
FrameMetrics CaptionFrameMetrics();
bool ProgramPath(std::string& path);        // full path of the running program file

// Program icons by resource id (32-bit pixels, B, G, R, A bytes, rows
// top-down), registered by the app before windows or dialogs use them.
void RegisterIcon(int id, int32_t width, int32_t height, const uint32_t* pixels);

// Embedded resources of the program file: type "RT_RCDATA", integer ids.
// Data stays valid until the backend is replaced.
bool FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size);

// ---- Image importer --------------------------------------------------------
bool ImporterStart();                       // true when the importer can be used
void ImporterStop();
bool ImporterNaturalSize(const std::string& path, int32_t* width, int32_t* height);
// Draws the file at natural size into a 32-bit top-down buffer.
bool ImporterDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
                  int32_t stride);

}  // namespace plat
