#pragma once

// The Qt backend's inside, shared by its files (and by tests/qt, which look
// at widgets directly). Handles given out are QtWindow / QtMenu / ... pointers
// cast to the opaque plat types; every entry point checks them against the
// live sets before use, so a stale handle is ignored rather than followed.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/backend.h"

class QApplication;
class QMenu;
class QMenuBar;

namespace qtb {

class QtBackend;
class QtSurface;
class QtHost;
class QtFrame;

// Non-client metrics of a top-level window with a caption: a 4-pixel frame
// left and right, none at the bottom, and 24 at the top (frame and caption),
// 44 with a menu bar (which takes its natural height of the 40 below the
// frame, the caption the rest). A main window at (-4, -44), 1032 x 812 thus has its
// 1024 x 768 client area at screen (0, 0).
constexpr int kFrame = 4;
constexpr int kCaptionTop = 24;
constexpr int kMenuTop = 44;
// How far Alt or F10 moves a window whose caption lies above the screen.
constexpr int kMenuReveal = 40;

struct QtWindow {
    enum class Kind { Desktop, TopLevel, Child, Dialog, Control };
    Kind kind = Kind::TopLevel;
    std::string className;
    std::string title;
    plat::WindowProc proc = nullptr;
    plat::DialogProc dialogProc = nullptr;
    void* userData = nullptr;
    QtWindow* parent = nullptr;          // children, controls
    std::vector<QtWindow*> children;
    bool caption = false;
    bool hasMenuBar = false;
    bool visible = false;
    // TopLevel: the window rectangle in screen coordinates, frame included.
    // Child: the rectangle in the parent's client coordinates.
    plat::WinRect rect;

    // Widgets. A top-level is a frameless host covering the visible part of
    // its rectangle; inside it the frame widget sits at the rectangle's real
    // place (clipped by the host) and carries caption, menu bar and client.
    QtHost* host = nullptr;
    QtFrame* frame = nullptr;
    QMenuBar* menuBar = nullptr;
    QtSurface* client = nullptr;          // TopLevel and Child
    QWidget* dialogWidget = nullptr;      // Dialog: a QDialog (template or save dialog)
    QWidget* control = nullptr;           // Control
    plat::ControlKind controlKind = plat::ControlKind::Label;
    int controlId = -1;

    // Dialogs.
    bool ended = false;
    intptr_t result = 0;

    // Painting: the update region's bounding box, client coordinates.
    QRect update;
    bool erase = false;
    bool paintQueued = false;
};

// The client area of a window: a widget with a backing image that drawing
// writes into; painting blits it. Keys and clicks become messages.
class QtSurface : public QWidget {
public:
    QtSurface(QtBackend* backend, QtWindow* window, QWidget* parent);
    void Detach() { window_ = nullptr; }
    QtWindow* Window() const { return window_; }
    QImage& Backing() { return backing_; }
    // Copies rows into the backing image and puts them on screen now.
    int PutRows(int32_t x, int32_t y, int32_t columns, int32_t rows, const uint8_t* pixels,
                int32_t stride);
    void FillBacking(const QRect& rect, QRgb colour);
    // Paints the top row again from the backing image: what is on screen
    // stays, and the paint path is warm for the draws that follow.
    void RepaintTopRow();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QtBackend* backend_;
    QtWindow* window_;
    QImage backing_;
};

struct QtMenu {
    bool bar = false;
    std::vector<plat::MenuColumn> columns;   // bar
    std::vector<plat::MenuItem> items;       // pop-up
};

struct QtAccel {
    std::vector<plat::Accelerator> entries;
};

struct QtDrawContext {
    QtWindow* window = nullptr;
    bool paint = false;
};

struct QtBitmap {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* bits = nullptr;
};

// A queued message with the modifier state at the time its event came in,
// which TranslateAccelerator reads (as GetKeyState would).
struct QueuedMessage {
    plat::Message message;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class QtTimerHost : public QObject {
public:
    explicit QtTimerHost(QtBackend* backend) : backend_(backend) {}

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QtBackend* backend_;
};

class QtBackend : public plat::Backend {
public:
    QtBackend();
    ~QtBackend() override;

    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // ---- plat::Backend ----------------------------------------------------
    plat::Window CreateWindow(const plat::WindowSpec& spec) override;
    void DestroyWindow(plat::Window window) override;
    intptr_t DefaultWindowProc(plat::Window window, const plat::Message& message) override;
    void SetUserData(plat::Window window, void* data) override;
    void* GetUserData(plat::Window window) override;
    plat::Window DesktopWindow() override;
    plat::WinRect GetWindowRect(plat::Window window) override;
    plat::WinRect GetClientRect(plat::Window window) override;
    plat::WinPoint ClientToScreen(plat::Window window, plat::WinPoint point) override;
    void MoveWindow(plat::Window window, int32_t x, int32_t y, int32_t width, int32_t height,
                    bool repaint) override;
    void ShowWindow(plat::Window window) override;
    void SetFocus(plat::Window window) override;
    plat::Window GetFocus() override;
    void InvalidateRect(plat::Window window, const plat::WinRect* rect, bool erase) override;
    bool SetTimer(plat::Window window, uint32_t id, uint32_t periodMs) override;
    void KillTimer(plat::Window window, uint32_t id) override;
    void PostQuit(int exitCode) override;
    void PostMessage(const plat::Message& message) override;
    intptr_t SendMessage(const plat::Message& message) override;
    bool GetMessage(plat::Message& message, int* exitCode) override;
    bool TranslateAccelerator(plat::Window target, plat::AccelTable table,
                              const plat::Message& message) override;
    intptr_t DispatchMessage(const plat::Message& message) override;
    plat::DrawContext GetDrawContext(plat::Window window) override;
    void ReleaseDrawContext(plat::Window window, plat::DrawContext context) override;
    plat::DrawContext BeginPaint(plat::Window window) override;
    void EndPaint(plat::Window window, plat::DrawContext context) override;
    int DrawRows(plat::DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows,
                 const uint8_t* pixels, int32_t stride) override;
    void FlushDrawing() override;
    void PrepareDrawing(plat::DrawContext context) override;
    plat::Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) override;
    void DeleteBitmap(plat::Bitmap bitmap) override;
    bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) override;
    bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                    int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) override;
    plat::Menu CreateMenuBar(const std::vector<plat::MenuColumn>& columns) override;
    plat::Menu CreatePopupMenu(const std::vector<plat::MenuItem>& items) override;
    void DestroyMenu(plat::Menu menu) override;
    uint32_t TrackPopupMenu(plat::Menu menu, plat::WinPoint screenPoint, plat::Window owner) override;
    plat::AccelTable CreateAcceleratorTable(const std::vector<plat::Accelerator>& entries) override;
    intptr_t DialogBox(const plat::DialogTemplate& dialogTemplate, plat::Window owner,
                       plat::DialogProc proc) override;
    void EndDialog(plat::Window dialog, intptr_t result) override;
    plat::Window GetDialogItem(plat::Window dialog, int id) override;
    void EditSetSelection(plat::Window control, int start, int end) override;
    void EditReplaceSelection(plat::Window control, const std::string& text) override;
    int EditGetLine(plat::Window control, int line, char* buffer, int capacity) override;
    void ButtonSetCheck(plat::Window control, int checked) override;
    int ButtonGetCheck(plat::Window control) override;
    int MessageBox(const plat::MessageBoxSpec& spec) override;
    plat::CursorKind SetCursor(plat::CursorKind cursor) override;
    bool OpenWebAddress(const std::string& address) override;
    bool GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) override;
    uint32_t MilliClock() override;
    uint32_t MicroClock() override;
    void SleepMicros(uint32_t micros) override;
    bool KeyDownNow(int virtualKey) override;
    bool KeyToggled(int virtualKey) override;
    bool MouseButtonsSwapped() override;
    plat::WinPoint CursorPosition() override;
    bool ButtonEventPending() override;
    bool EndRequested() override;
    int ScreenDepth() override;
    plat::WinRect ScreenRect() override;
    plat::FrameMetrics CaptionFrameMetrics() override {
        plat::FrameMetrics frame;
        frame.left = kFrame;
        frame.top = kMenuTop;
        frame.right = kFrame;
        frame.bottom = 0;
        frame.menuReveal = kMenuReveal;
        return frame;
    }
    bool ProgramPath(std::string& path) override;

    // ---- Inside the backend -------------------------------------------
    static plat::Window Handle(QtWindow* w) { return reinterpret_cast<plat::Window>(w); }
    QtWindow* Resolve(plat::Window window) const;
    QtWindow* WindowOfWidget(const QWidget* widget) const;
    // The real top-level widget a window lives in (host or dialog).
    QWidget* TopWidget(QtWindow* w) const;

    // Events from widgets.
    void OnKeyPress(QtWindow* w, QKeyEvent* event);
    void OnKeyRelease(QKeyEvent* event);
    void OnButton(QtWindow* w, bool right, QPoint clientPoint);
    void OnActivate(QtWindow* w, bool active);
    void OnCloseRequest(QtWindow* w);
    void OnQtTimer(int qtTimerId);
    void OnMenuCommand(QtWindow* w, uint32_t id);

    // Dialog control events: the command goes to the dialog procedure now.
    void SendDialogCommand(QtWindow* dialog, uint32_t id);

    // Runs Qt and our queue until `done` says so or a quit is pending;
    // what modal things (dialogs, pop-ups, message boxes) wait in.
    // Runs the queue until `done`, with `modal` (null for a message box or
    // a pop-up: no window of ours) the innermost modal window meanwhile.
    void RunNestedLoop(const std::function<bool()>& done, QtWindow* modal);
    // When a modal window has gone, the window that was active before it
    // (its owner, as a rule) becomes active again, as the window system
    // does it; SetFocus never activates.
    void GiveBackActivation(const QPointer<QWidget>& previous);
    // Keys, clicks and commands queued for a window that is not a dialog
    // or one of its controls: behind a modal loop they are dropped.
    bool BehindModal(const plat::Message& message) const;

    // Moves a top-level down so its menu bar shows, when it lies above the screen.
    void RevealMenuBar(QtWindow* w);

    // Lays the widgets of a top-level out from its rectangle.
    void LayoutTopLevel(QtWindow* w);

    // Registers a window and its widgets (for WindowOfWidget).
    void Register(QtWindow* w);
    void RegisterWidget(QWidget* widget, QtWindow* w) { widgetWindows_[widget] = w; }
    void UnregisterWidget(QWidget* widget) { widgetWindows_.erase(widget); }

    // Destroys a dialog or control window record and its widgets (no messages).
    void DropWindow(QtWindow* w);
    void ForgetWindow(QtWindow* w);

    size_t QueuedCount() const { return queue_.size(); }
    bool QuitPending() const { return quitPending_; }

private:
    void Enqueue(const QueuedMessage& queued);
    bool PopMessage(QueuedMessage& out, bool allowQuit, bool* quit);
    void PurgeMessages(QtWindow* w);
    void ValidatePaint(QtWindow* w);
    void ShowAndWait(QtWindow* w);
    QPoint ClientOriginOnScreen(QtWindow* w) const;
    void DestroyTree(QtWindow* w);
    void KillTimersOf(QtWindow* w);
    QWidget* BuildControl(QtWindow* dialog, QWidget* parent, const plat::ControlSpec& spec);
    bool ModifierDownNow(int virtualKey);

    std::unordered_set<QtWindow*> windows_;
    std::unordered_map<const QWidget*, QtWindow*> widgetWindows_;
    QtWindow desktop_;
    std::deque<QueuedMessage> queue_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    QueuedMessage current_;   // the message GetMessage handed out last

    std::unordered_set<QtMenu*> menus_;
    std::unordered_set<QtAccel*> accels_;
    std::unordered_set<QtDrawContext*> contexts_;
    std::unordered_set<QtBitmap*> bitmaps_;

    std::unique_ptr<QtTimerHost> timerHost_;
    std::map<std::pair<QtWindow*, uint32_t>, int> timers_;   // (window, id) -> Qt timer id
    std::map<int, std::pair<QtWindow*, uint32_t>> timerIds_;

    std::set<int> keysSeenDown_;   // key polling without an X server
    QtWindow* lastFocus_ = nullptr;  // while no window of ours is active
    plat::CursorKind cursor_ = plat::CursorKind::Arrow;
    int modalDepth_ = 0;
    // The windows whose modal loops run, innermost last.
    std::vector<QtWindow*> modalWindows_;
};

// Brings a top-level window to the front where the platform can.
void RaiseWindow(QWidget* window);

// The application object: made on first use, kept for the process.
QApplication* EnsureApplication(int& argc, char** argv);

}  // namespace qtb
