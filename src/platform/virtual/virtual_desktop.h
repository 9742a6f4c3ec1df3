#pragma once

// The in-memory desktop: a complete plat::Backend for tests, with no display.
// Windows have rectangles and 32-bit framebuffers, messages go through a
// queue, time is a virtual clock the test moves, and every modal thing
// (dialogs, pop-ups, save dialogs) is answered by script and logged.
//
// Typical use (tests/support/virtual_fixture.h does the install):
//
//     plat::VirtualDesktop desk;                 // 1024 x 768 x 32
//     plat::InstallBackend(&desk);
//     desk.ScriptKey(plat::vk::kDown, 5000);     // Down arrow 5 s from now
//     desk.QueueDialogHandler("Prefs", [](plat::VirtualDialog& d) {
//         d.SetText(1000, "12");
//         d.Advance(1000);                        // the show ticks behind it
//         d.PressOk();
//     });
//     RunTheApp();                                // its GetMessage loop
//     EXPECT_EQ(desk.Pixel(imageWindow, 10, 10), 0x00FF0000u);
//     plat::InstallBackend(nullptr);
//
// Time. The clock counts microseconds. GetMessage, when nothing is queued,
// jumps the clock to the next due timer or scripted event and delivers it;
// Advance(ms) runs the desktop's own loop for that long (timers, paints,
// scripted input and posted messages are dispatched, accelerators are
// translated against the main window). Every MilliClock() and MicroClock()
// call moves the clock on by PollStepMicros() (100 us unless set), so busy
// waits that poll the clock end deterministically; SleepMicros moves it on
// by exactly the time asked. GetMessage gives up (returns false, exit
// code -1, StopReason() says why) when nothing can ever arrive or the next
// event lies beyond the run limit (600 s of virtual time unless set).
//
// Input. Scripted keys go to the focus window when they fall due; the key
// (and Ctrl, when asked) counts as held while its message is the current one.
// Alt (18) and F10 are taken by the desktop: with the main window's menu
// bar above the screen (its top at -44) they move it down by the reveal of
// the frame metrics (40), as the desktop backend does (not while a modal
// dialog is up). While a modal dialog is up, clicks on other windows
// are dropped and the desktop's loop translates no accelerators.
//
// Dialogs. DialogBox builds a VirtualDialog from the template (6 x 13 pixels
// per 4 x 8 dialog units), places it at the owner's top-left + (10, 10),
// sends InitDialog, then calls the first queued handler whose name matches
// (a dialog ended during InitDialog takes none).
// With no handler, or when the handler leaves the dialog open, Cancel
// (command 2) is pressed; a dialog still open after that ends with 0 and is
// recorded as forced. FailNextDialogs(n) makes creation fail (-1).
//
// Geometry. Top-level windows with a caption have a frame of 4 pixels left
// and right, none at the bottom, and 24 at the top (44 with a menu bar):
// a main window at (-4, -44), 1032 x 812, has a 1024 x 768 client area at
// screen (0, 0). Config::frame sets other sizes (those of a menu bar
// window; 20 less at the top without one). Dialogs have no frame.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/embedded_store.h"

namespace plat {

class VirtualDesktop;

// What a dialog handler sees: the open dialog, its controls, and the clock.
class VirtualDialog {
public:
    VirtualDialog(VirtualDesktop& desk, Window window, const DialogTemplate& dialogTemplate)
        : desk_(desk), window_(window), template_(dialogTemplate) {}

    const std::string& Name() const { return template_.name; }
    const DialogTemplate& Template() const { return template_; }
    Window Handle() const { return window_; }
    VirtualDesktop& Desktop() { return desk_; }

    bool IsOpen() const;
    intptr_t Result() const;
    WinRect WindowRect() const;          // screen coordinates

    bool HasControl(int id) const;
    std::string Text(int id) const;      // edit text or label/button caption
    void SetText(int id, const std::string& text);  // as if typed over the box
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);           // no command sent
    // A user's click: a check box toggles, then the control's id is sent as a
    // command. False when the dialog is closed or has no such control.
    bool Click(int id);
    WinRect ControlRectDlu(int id) const;  // x, y, x + width, y + height
    WinRect ControlRectPx(int id) const;   // dialog client coordinates

    bool SendCommand(uint32_t id);       // false when the dialog is closed
    bool PressOk() { return SendCommand(1); }
    bool PressCancel() { return SendCommand(2); }
    bool PressEnter();                   // the default push button's id, else 1
    bool PressEscape() { return SendCommand(2); }
    // Lets time pass with the dialog up (other windows get timers and paints).
    void Advance(uint32_t ms);

private:
    VirtualDesktop& desk_;
    Window window_;
    DialogTemplate template_;
};

class VirtualDesktop : public Backend {
public:
    using DialogHandler = std::function<void(VirtualDialog&)>;

    struct Config {
        int32_t screenWidth = 1024;
        int32_t screenHeight = 768;
        int depth = 32;
        // The frame, caption and menu bar of captioned windows, and the
        // Alt reveal (the classic 4, 44 and 40 unless set).
        FrameMetrics frame;
    };

    // ---- Logs -----------------------------------------------------------
    struct DrawRecord {
        Window window = nullptr;
        int32_t x = 0, y = 0, columns = 0, rows = 0;
        int returned = 0;
        uint64_t micros = 0;    // the virtual time of the draw
    };
    struct InvalidateRecord {
        Window window = nullptr;
        WinRect rect;           // client coordinates; the whole client area for null
        bool whole = false;     // asked with a null rect
        bool erase = false;
    };
    struct PaintRecord {
        Window window = nullptr;
        WinRect rect;           // the update rectangle validated
        bool erase = false;
    };
    struct DialogRecord {
        std::string name;
        std::string caption;
        Window owner = nullptr;
        WinRect initialRect;    // before InitDialog
        WinRect shownRect;      // after InitDialog
        WinRect finalRect;      // when it ended
        bool failed = false;    // creation failure scripted
        bool handled = false;   // a queued handler ran
        bool forced = false;    // still open after the default Cancel
        intptr_t result = 0;
    };
    struct PopupRecord {
        Menu menu = nullptr;
        std::vector<MenuItem> items;
        WinPoint point;
        Window owner = nullptr;
        uint32_t answer = 0;
    };
    struct MessageBoxRecord {
        Window owner = nullptr;
        std::string text;
        std::string caption;
        MessageIcon icon = MessageIcon::None;
        bool taskModal = false;
        bool setForeground = false;
    };
    struct SaveAnswer {
        enum Kind { Path, Cancel, Error } kind = Cancel;
        std::string path;       // a bare name is taken in the initial folder
        uint32_t error = 0;     // Error: the extended error reported
        static SaveAnswer Choose(const std::string& p) { return {Path, p, 0}; }
        static SaveAnswer Cancelled() { return {Cancel, {}, 0}; }
        static SaveAnswer Failed(uint32_t e) { return {Error, {}, e}; }
    };
    struct SaveDialogRecord {
        Window owner = nullptr;
        std::string initialFolder;
        std::string proposedName;
        std::string defaultExtension;
        std::vector<std::pair<std::string, std::string>> filter;
        WinRect initialRect;            // before the hook's InitDone
        WinRect shownRect;              // after it
        std::vector<std::string> offered;          // paths given to FileOk
        std::vector<std::string> overwritePrompts; // existing files asked about
        bool confirmed = false;
        std::string chosen;
    };
    enum class StopReason { None, Quit, Idle, TimeLimit };

    VirtualDesktop();
    explicit VirtualDesktop(const Config& config);
    ~VirtualDesktop() override;

    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // ---- Clock ----------------------------------------------------------
    uint64_t NowMicros() const { return nowUs_; }
    uint64_t NowMs() const { return nowUs_ / 1000; }
    void SetPollStepMicros(uint32_t step) { pollStepUs_ = step; }
    uint32_t PollStepMicros() const { return pollStepUs_; }
    // Added to what MilliClock reports (to test wrap-around of the clock);
    // MicroClock adds it times 1000.
    void SetMilliClockBase(uint32_t ms) { milliBase_ = ms; }
    // SleepMicros calls so far and the time they slept.
    uint64_t SleepCount() const { return sleeps_; }
    uint64_t SleptMicros() const { return sleptUs_; }
    // Runs the loop for ms of virtual time; false when a quit request stopped
    // it early (the request stays pending for the next GetMessage).
    bool Advance(uint32_t ms);
    // GetMessage stops when the next event lies beyond this much virtual time
    // from the desktop's creation.
    void SetRunLimitMs(uint64_t ms) { limitUs_ = ms * 1000; }
    StopReason LastStop() const { return lastStop_; }
    bool QuitPending() const { return quitPending_; }
    int QuitCode() const { return quitCode_; }
    // Sets which window and table Advance translates accelerators against
    // (default: the main window and the last table created).
    void SetLoopAccelerators(Window target, AccelTable table);

    // ---- Scripted input -------------------------------------------------
    void ScriptKey(int virtualKey, uint32_t afterMs = 0, bool ctrl = false);
    void ScriptClick(Window window, WinPoint clientPoint, bool right = false, uint32_t afterMs = 0);
    void ScriptAction(uint32_t afterMs, std::function<void()> action);
    void HoldKey(int virtualKey) { held_.insert(virtualKey); }
    void ReleaseKey(int virtualKey) { held_.erase(virtualKey); }
    void SetToggled(int virtualKey, bool on);
    void SetButtonsSwapped(bool swapped) { swapped_ = swapped; }
    void SetCursorPos(WinPoint point) { cursorPos_ = point; }
    // Activates a top-level window as a click on its taskbar entry would.
    void ActivateWindow(Window window);

    // ---- Scripted answers -----------------------------------------------
    void QueueDialogHandler(DialogHandler handler) { QueueDialogHandler(std::string(), std::move(handler)); }
    // Taken by the next dialog of that name (empty: any dialog).
    void QueueDialogHandler(const std::string& name, DialogHandler handler);
    void FailNextDialogs(int count) { failDialogs_ = count; }
    void QueuePopupAnswer(uint32_t id) { popupAnswers_.push_back(id); }
    void QueueSaveAnswer(const SaveAnswer& answer) { saveAnswers_.push_back(answer); }
    void QueueOverwriteAnswer(bool replace) { overwriteAnswers_.push_back(replace); }
    void SetWebSucceeds(bool ok) { webSucceeds_ = ok; }
    // The next `count` DrawRows calls draw and return min(rows, returnRows)
    // rows, or nothing and -1 when returnRows is negative.
    void ShortenNextDraws(int count, int returnRows);
    void FailNextBitmaps(int count) { failBitmaps_ = count; }

    // ---- Program file ---------------------------------------------------
    void SetProgramPath(const std::string& path);
    // Resources come from this file instead of the program file.
    void SetEmbeddedStorePath(const std::string& path);

    // ---- Queries for tests ----------------------------------------------
    bool IsWindow(Window window) const;
    bool IsVisible(Window window) const;
    Window MainWindow() const;   // first live top-level window with a menu bar
    Window FindWindowByClass(const std::string& className) const;
    std::string ClassName(Window window) const;
    Window Parent(Window window) const;
    Window FocusWindow() const { return focus_; }
    int OpenDialogCount() const { return static_cast<int>(modal_.size()); }
    // Client-area pixel of a window's framebuffer (0 outside or never drawn).
    uint32_t Pixel(Window window, int32_t x, int32_t y) const;
    // The framebuffer (width x height words, rows top-down); null if none.
    const uint32_t* Framebuffer(Window window, int32_t* width, int32_t* height) const;
    bool PaintPending(Window window) const;
    bool HasTimer(Window window, uint32_t id) const;
    uint32_t TimerPeriod(Window window, uint32_t id) const;  // 0 when none
    size_t PostedCount() const { return posted_.size(); }
    int LiveBitmaps() const { return static_cast<int>(bitmaps_.size()); }
    int FlushCount() const { return flushCount_; }
    struct TextRecord {
        std::string text;
        int32_t pixelHeight = 0;
        uint32_t colour = 0;
        int32_t x = 0, y = 0;            // the line's top-left in the buffer
        int32_t width = 0, height = 0;   // the buffer's size
    };
    const std::vector<TextRecord>& Texts() const { return texts_; }
    // Without a font the text operations fail, as on a desktop with none.
    void SetFontAvailable(bool available) { fontAvailable_ = available; }
    CursorKind Cursor() const { return cursor_; }

    const std::vector<DrawRecord>& Draws() const { return draws_; }
    // The virtual times at which a run of draws was readied.
    const std::vector<uint64_t>& DrawPreparations() const { return preparations_; }
    const std::vector<InvalidateRecord>& Invalidations() const { return invalidations_; }
    const std::vector<PaintRecord>& Paints() const { return paints_; }
    const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
    const std::vector<PopupRecord>& Popups() const { return popups_; }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<SaveDialogRecord>& SaveDialogs() const { return saveDialogs_; }
    const std::vector<CursorKind>& CursorChanges() const { return cursorChanges_; }
    const std::vector<std::string>& OpenedAddresses() const { return openedAddresses_; }
    void ClearLogs();

    // ---- plat::Backend ----------------------------------------------------
    Window CreateWindow(const WindowSpec& spec) override;
    void DestroyWindow(Window window) override;
    intptr_t DefaultWindowProc(Window window, const Message& message) override;
    void SetUserData(Window window, void* data) override;
    void* GetUserData(Window window) override;
    Window DesktopWindow() override;
    WinRect GetWindowRect(Window window) override;
    WinRect GetClientRect(Window window) override;
    WinPoint ClientToScreen(Window window, WinPoint point) override;
    void MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override;
    void ShowWindow(Window window) override;
    void SetFocus(Window window) override;
    Window GetFocus() override;
    void InvalidateRect(Window window, const WinRect* rect, bool erase) override;
    bool SetTimer(Window window, uint32_t id, uint32_t periodMs) override;
    void KillTimer(Window window, uint32_t id) override;
    void PostQuit(int exitCode) override;
    void PostMessage(const Message& message) override;
    intptr_t SendMessage(const Message& message) override;
    bool GetMessage(Message& message, int* exitCode) override;
    bool TranslateAccelerator(Window target, AccelTable table, const Message& message) override;
    intptr_t DispatchMessage(const Message& message) override;
    DrawContext GetDrawContext(Window window) override;
    void ReleaseDrawContext(Window window, DrawContext context) override;
    DrawContext BeginPaint(Window window) override;
    void EndPaint(Window window, DrawContext context) override;
    int DrawRows(DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows,
                 const uint8_t* pixels, int32_t stride) override;
    void FlushDrawing() override { ++flushCount_; }
    void PrepareDrawing(DrawContext) override { preparations_.push_back(nowUs_); }
    Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) override;
    void DeleteBitmap(Bitmap bitmap) override;
    // Text: a box per character, cells 3/5 of the pixel height wide and the
    // pixel height high (virtual_text.cpp).
    bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) override;
    bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                    int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) override;
    Menu CreateMenuBar(const std::vector<MenuColumn>& columns) override;
    Menu CreatePopupMenu(const std::vector<MenuItem>& items) override;
    void DestroyMenu(Menu menu) override;
    uint32_t TrackPopupMenu(Menu menu, WinPoint screenPoint, Window owner) override;
    AccelTable CreateAcceleratorTable(const std::vector<Accelerator>& entries) override;
    intptr_t DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc proc) override;
    void EndDialog(Window dialog, intptr_t result) override;
    Window GetDialogItem(Window dialog, int id) override;
    void EditSetSelection(Window control, int start, int end) override;
    void EditReplaceSelection(Window control, const std::string& text) override;
    int EditGetLine(Window control, int line, char* buffer, int capacity) override;
    void ButtonSetCheck(Window control, int checked) override;
    int ButtonGetCheck(Window control) override;
    int MessageBox(const MessageBoxSpec& spec) override;
    CursorKind SetCursor(CursorKind cursor) override;
    bool OpenWebAddress(const std::string& address) override;
    bool GetSaveFileName(SaveFileRequest& request, uint32_t* extendedError) override;
    uint32_t MilliClock() override;
    uint32_t MicroClock() override;
    void SleepMicros(uint32_t micros) override;
    bool KeyDownNow(int virtualKey) override;
    bool KeyToggled(int virtualKey) override;
    bool MouseButtonsSwapped() override { return swapped_; }
    WinPoint CursorPosition() override { return cursorPos_; }
    bool ButtonEventPending() override;
    int ScreenDepth() override { return config_.depth; }
    WinRect ScreenRect() override;
    FrameMetrics CaptionFrameMetrics() override { return config_.frame; }
    // Other frame, caption and menu-bar sizes, for windows made from now on
    // (and the frames of those that exist).
    void SetFrameMetrics(const FrameMetrics& frame) { config_.frame = frame; }
    bool ProgramPath(std::string& path) override;
    bool FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) override;

private:
    friend class VirtualDialog;

    enum class Kind { Desktop, Normal, Dialog, Control, SaveDialog };
    struct VWindow {
        uint64_t id = 0;
        Kind kind = Kind::Normal;
        std::string className;
        std::string title;
        WindowProc proc = nullptr;
        uint64_t parent = 0;          // children and controls
        uint64_t owner = 0;           // dialogs
        bool caption = false;
        bool hasMenuBar = false;
        bool visible = false;
        bool everShown = false;
        void* userData = nullptr;
        int32_t x = 0, y = 0, width = 0, height = 0;  // frame included
        // Framebuffer of the client area.
        std::vector<uint32_t> pixels;
        int32_t fbWidth = 0, fbHeight = 0;
        // Pending paint.
        bool needsPaint = false;
        bool eraseNeeded = false;
        WinRect update;
        // Dialogs.
        DialogProc dialogProc = nullptr;
        bool ended = false;
        intptr_t result = 0;
        int defaultButton = 1;
        // Controls.
        ControlSpec control;
        std::string text;
        int selStart = 0, selEnd = 0;
        int check = 0;
    };
    struct Timer {
        uint32_t period = 0;
        uint64_t due = 0;
    };
    struct InputEvent {
        enum Type { Key, Click, Action } type = Key;
        uint64_t due = 0;
        uint64_t seq = 0;
        int key = 0;
        bool ctrl = false;
        uint64_t window = 0;
        WinPoint point;
        bool right = false;
        std::function<void()> action;
    };
    struct Context {
        uint64_t window = 0;
        bool paint = false;
    };
    enum class Fetched { Message, Quit, Idle, Limit, Until };

    static uint64_t Id(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }
    static Window Handle(uint64_t id) { return reinterpret_cast<Window>(static_cast<uintptr_t>(id)); }
    VWindow* Find(Window window);
    const VWindow* Find(Window window) const;
    VWindow* FindId(uint64_t id);
    void FrameOf(const VWindow& w, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    WinPoint ClientOrigin(const VWindow& w) const;   // screen coordinates
    void ClientSize(const VWindow& w, int32_t* width, int32_t* height) const;
    bool EnsureFramebuffer(VWindow& w);
    void MarkDirty(VWindow& w, const WinRect& rect, bool erase);
    void ExposeScreenRect(const WinRect& screenRect);
    void DestroyTree(uint64_t id);
    intptr_t Deliver(const Message& message);
    // Keys, clicks and commands for the windows behind an open dialog: the
    // nested loop drops them, as those windows are disabled.
    bool BehindModal(const Message& message) const;
    void SendDialogCommand(uint64_t dialogId, uint32_t command);
    uint64_t AddWindow(std::unique_ptr<VWindow> w);
    void QueueInput(InputEvent event);
    Fetched Fetch(Message& message, uint64_t untilUs, bool bounded);
    bool TakeDueInput(Message& message);
    void Pump(uint64_t untilUs);

    Config config_;
    std::map<uint64_t, std::unique_ptr<VWindow>> windows_;
    uint64_t nextId_ = 2;             // 1 is the desktop
    Window focus_ = nullptr;
    std::vector<uint64_t> modal_;     // open dialogs, innermost last

    uint64_t nowUs_ = 0;
    uint32_t pollStepUs_ = 100;
    uint32_t milliBase_ = 0;
    uint64_t sleeps_ = 0;
    uint64_t sleptUs_ = 0;
    uint64_t limitUs_ = 600ull * 1000 * 1000;
    StopReason lastStop_ = StopReason::None;
    bool quitPending_ = false;
    int quitCode_ = 0;

    std::deque<Message> posted_;
    std::map<std::pair<uint64_t, uint32_t>, Timer> timers_;
    std::vector<InputEvent> inputs_;
    uint64_t inputSeq_ = 0;
    std::set<int> held_;
    std::set<int> transient_;
    std::set<int> toggled_;
    bool swapped_ = false;
    WinPoint cursorPos_;

    std::map<uint64_t, Context> contexts_;
    std::map<uint64_t, std::vector<uint8_t>> bitmaps_;
    std::map<uint64_t, std::vector<MenuItem>> menus_;
    std::map<uint64_t, std::vector<Accelerator>> accels_;
    uint64_t nextObjectId_ = 1;
    uint64_t loopAccelTarget_ = 0;
    uint64_t loopAccelTable_ = 0;

    std::deque<std::pair<std::string, DialogHandler>> dialogHandlers_;
    int failDialogs_ = 0;
    std::deque<uint32_t> popupAnswers_;
    std::deque<SaveAnswer> saveAnswers_;
    std::deque<bool> overwriteAnswers_;
    bool webSucceeds_ = true;
    int shortDraws_ = 0;
    int shortDrawRows_ = 0;
    int failBitmaps_ = 0;
    int flushCount_ = 0;
    std::vector<TextRecord> texts_;
    bool fontAvailable_ = true;
    CursorKind cursor_ = CursorKind::Arrow;

    std::string programPath_;
    std::string storePath_;
    std::unique_ptr<EmbeddedStore> store_;
    bool storeOpened_ = false;

    std::vector<DrawRecord> draws_;
    std::vector<uint64_t> preparations_;
    std::vector<InvalidateRecord> invalidations_;
    std::vector<PaintRecord> paints_;
    std::vector<DialogRecord> dialogs_;
    std::vector<PopupRecord> popups_;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::vector<SaveDialogRecord> saveDialogs_;
    std::vector<CursorKind> cursorChanges_;
    std::vector<std::string> openedAddresses_;
};

}  // namespace plat
