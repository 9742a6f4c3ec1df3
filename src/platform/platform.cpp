/*
 * Joins the layer's free functions to one installed backend. A forwarded call goes through
 * Current(), which hands back the object behind a single global pointer, and that object's answer
 * is returned unchanged. Beside the pointer stands a table of window procedures by class name,
 * which CreateWindow consults before it forwards; icons and the embedded store belong to the
 * backend object itself. InstallBackend has to run before the first forwarded call, while
 * HasBackend and RegisterWindowClass work without a backend.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace plat {

namespace {
// Not owned: nothing here deletes the backend, so whoever installs it must keep it alive for as
// long as calls can arrive.
Backend* gBackend = nullptr;
}  // namespace

// Overwrites the pointer and leaves the earlier backend undeleted. Passing null uninstalls:
// HasBackend() then gives false and the next forwarded call aborts.
void InstallBackend(Backend* backend) { gBackend = backend; }
bool HasBackend() { return gBackend != nullptr; }

// Returns a reference so that no forwarder needs a null check of its own; without a backend the
// process stops here, with a line on stderr, instead of dereferencing null.
Backend& Current() {
    if (gBackend == nullptr) {
        std::fprintf(stderr, "platform: no backend installed\n");
        std::abort();
    }
    return *gBackend;
}

void Backend::RegisterIcon(int id, int32_t width, int32_t height, const uint32_t* pixels) {
    // Sides run from 1 to 1024, so at most 1024 x 1024 = 1,048,576 pixels are copied below. Bad
    // arguments return before icons_ is touched, so an icon already held under this id stays.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || pixels == nullptr) {
        return;
    }
    Icon& icon = icons_[id];
    icon.width = width;
    icon.height = height;
    // Copies the pixels, so the caller may release its array afterwards. The array must hold width
    // x height values: 1,024 of them for a 32 x 32 icon.
    icon.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
}

// Gives a pointer into icons_, not a copy: registering the same id again changes the icon it
// points to. Null means the id is unknown.
const Backend::Icon* Backend::FindIcon(int id) const {
    auto found = icons_.find(id);
    return found == icons_.end() ? nullptr : &found->second;
}

bool Backend::FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) {
    if (!storeOpened_) {
        // Set before the attempt, so a failed ProgramPath is not tried again on the next lookup.
        storeOpened_ = true;
        std::string path;
        // Inside this member function the name means the backend's own ProgramPath, not the free
        // function further down, so the lookup does not depend on which backend is installed.
        if (ProgramPath(path)) {
            store_ = std::make_unique<EmbeddedStore>(path);
        }
    }
    // Without a store the answer is false, and data and size are left untouched.
    return store_ && store_->Find(type, id, data, size);
}

namespace {
// The map is built on the first call, so a class can be registered even from another file's static
// initialiser, whatever order those run in.
std::map<std::string, WindowProc>& WindowClasses() {
    static std::map<std::string, WindowProc> classes;
    return classes;
}
}  // namespace

bool RegisterWindowClass(const std::string& className, WindowProc proc) {
    if (className.empty() || proc == nullptr) {
        return false;
    }
    // The last registration of a name wins, and it affects only the lookups that come after it.
    WindowClasses()[className] = proc;
    return true;
}

Window CreateWindow(const WindowSpec& spec) {
    // A spec that brings its own procedure skips the table: its className need not be registered,
    // and a registered one does not override the procedure.
    if (spec.proc != nullptr) {
        return Current().CreateWindow(spec);
    }
    auto found = WindowClasses().find(spec.className);
    // An unknown class returns null before Current() is reached, so this path works even with no
    // backend installed.
    if (found == WindowClasses().end()) {
        return nullptr;
    }
    // The found procedure goes into a copy because the caller's spec is const; that spec keeps its
    // null proc, and its name is looked up afresh next time.
    WindowSpec resolved = spec;
    resolved.proc = found->second;
    return Current().CreateWindow(resolved);
}
// From here down arguments and results pass straight through, with no check or default added, so a
// null handle is the backend's to deal with. The Current() prefix matters: the bare name would
// call the free function itself and recurse without end.
void DestroyWindow(Window window) { Current().DestroyWindow(window); }
intptr_t DefaultWindowProc(Window window, const Message& message) { return Current().DefaultWindowProc(window, message); }
void SetUserData(Window window, void* data) { Current().SetUserData(window, data); }
void* GetUserData(Window window) { return Current().GetUserData(window); }
Window DesktopWindow() { return Current().DesktopWindow(); }
WinRect GetWindowRect(Window window) { return Current().GetWindowRect(window); }
WinRect GetClientRect(Window window) { return Current().GetClientRect(window); }
WinPoint ClientToScreen(Window window, WinPoint point) { return Current().ClientToScreen(window, point); }
void MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) { Current().MoveWindow(window, x, y, width, height, repaint); }
void ShowWindow(Window window) { Current().ShowWindow(window); }
void SetFocus(Window window) { Current().SetFocus(window); }
Window GetFocus() { return Current().GetFocus(); }
void InvalidateRect(Window window, const WinRect* rect, bool erase) { Current().InvalidateRect(window, rect, erase); }
bool SetTimer(Window window, uint32_t id, uint32_t periodMs) { return Current().SetTimer(window, id, periodMs); }
void KillTimer(Window window, uint32_t id) { Current().KillTimer(window, id); }
void PostQuit(int exitCode) { Current().PostQuit(exitCode); }
void PostMessage(const Message& message) { Current().PostMessage(message); }
intptr_t SendMessage(const Message& message) { return Current().SendMessage(message); }
bool GetMessage(Message& message, int* exitCode) { return Current().GetMessage(message, exitCode); }
bool TranslateAccelerator(Window target, AccelTable table, const Message& message) { return Current().TranslateAccelerator(target, table, message); }
intptr_t DispatchMessage(const Message& message) { return Current().DispatchMessage(message); }
DrawContext GetDrawContext(Window window) { return Current().GetDrawContext(window); }
void ReleaseDrawContext(Window window, DrawContext context) { Current().ReleaseDrawContext(window, context); }
DrawContext BeginPaint(Window window) { return Current().BeginPaint(window); }
void EndPaint(Window window, DrawContext context) { Current().EndPaint(window, context); }
// A short row count comes back as it is; no retry happens at this level.
int DrawRows(DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows, const uint8_t* pixels, int32_t stride) { return Current().DrawRows(context, x, y, columns, rows, pixels, stride); }
void FlushDrawing() { Current().FlushDrawing(); }
void PrepareDrawing(DrawContext context) { Current().PrepareDrawing(context); }
Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) { return Current().CreateBitmap32(width, height, bits); }
void DeleteBitmap(Bitmap bitmap) { Current().DeleteBitmap(bitmap); }
bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) { return Current().MeasureText(text, pixelHeight, width, height); }
bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) { return Current().RenderText(text, pixelHeight, colour, pixels, width, height, stride, x, y); }
Menu CreateMenuBar(const std::vector<MenuColumn>& columns) { return Current().CreateMenuBar(columns); }
Menu CreatePopupMenu(const std::vector<MenuItem>& items) { return Current().CreatePopupMenu(items); }
void DestroyMenu(Menu menu) { Current().DestroyMenu(menu); }
uint32_t TrackPopupMenu(Menu menu, WinPoint screenPoint, Window owner) { return Current().TrackPopupMenu(menu, screenPoint, owner); }
AccelTable CreateAcceleratorTable(const std::vector<Accelerator>& entries) { return Current().CreateAcceleratorTable(entries); }
intptr_t DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc proc) { return Current().DialogBox(dialogTemplate, owner, proc); }
void EndDialog(Window dialog, intptr_t result) { Current().EndDialog(dialog, result); }
Window GetDialogItem(Window dialog, int id) { return Current().GetDialogItem(dialog, id); }
void EditSetSelection(Window control, int start, int end) { Current().EditSetSelection(control, start, end); }
void EditReplaceSelection(Window control, const std::string& text) { Current().EditReplaceSelection(control, text); }
int EditGetLine(Window control, int line, char* buffer, int capacity) { return Current().EditGetLine(control, line, buffer, capacity); }
void ButtonSetCheck(Window control, int checked) { Current().ButtonSetCheck(control, checked); }
int ButtonGetCheck(Window control) { return Current().ButtonGetCheck(control); }
int MessageBox(const MessageBoxSpec& spec) { return Current().MessageBox(spec); }
CursorKind SetCursor(CursorKind cursor) { return Current().SetCursor(cursor); }
bool OpenWebAddress(const std::string& address) { return Current().OpenWebAddress(address); }
bool GetSaveFileName(SaveFileRequest& request, uint32_t* extendedError) { return Current().GetSaveFileName(request, extendedError); }
// Because the value wraps, measure elapsed time by unsigned subtraction: from 4294967290 to 4
// gives 10 ms, where comparing the two readings directly would put them in the wrong order.
uint32_t MilliClock() { return Current().MilliClock(); }
uint32_t MicroClock() { return Current().MicroClock(); }
void SleepMicros(uint32_t micros) { Current().SleepMicros(micros); }
bool KeyDownNow(int virtualKey) { return Current().KeyDownNow(virtualKey); }
bool KeyToggled(int virtualKey) { return Current().KeyToggled(virtualKey); }
bool MouseButtonsSwapped() { return Current().MouseButtonsSwapped(); }
WinPoint CursorPosition() { return Current().CursorPosition(); }
bool ButtonEventPending() { return Current().ButtonEventPending(); }
bool EndRequested() { return Current().EndRequested(); }
int ScreenDepth() { return Current().ScreenDepth(); }
WinRect ScreenRect() { return Current().ScreenRect(); }
FrameMetrics CaptionFrameMetrics() { return Current().CaptionFrameMetrics(); }
bool ProgramPath(std::string& path) { return Current().ProgramPath(path); }
void RegisterIcon(int id, int32_t width, int32_t height, const uint32_t* pixels) { Current().RegisterIcon(id, width, height, pixels); }
bool FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) { return Current().FindEmbeddedResource(type, id, data, size); }
bool ImporterStart() { return Current().ImporterStart(); }
void ImporterStop() { Current().ImporterStop(); }
bool ImporterNaturalSize(const std::string& path, int32_t* width, int32_t* height) { return Current().ImporterNaturalSize(path, width, height); }
bool ImporterDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride) { return Current().ImporterDraw(path, bits, width, height, stride); }
}  // namespace plat
