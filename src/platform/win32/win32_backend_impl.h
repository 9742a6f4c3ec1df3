/*
 * Carries out the platform layer's operations as Win32 calls on one object. Windows, menus and
 * device contexts cross the boundary as the system's handles, merely recast, while a bitmap
 * crosses as a pointer to a record that keeps its pixel address beside the handle. What is
 * acquired is given back through the matching call: BeginPaint with EndPaint, GetDrawContext with
 * ReleaseDrawContext, CreateBitmap32 with DeleteBitmap. The icon cache is shared with the dialogs,
 * which take their pictures from it, so the object must outlive them.
 */
#pragma once

#include <windows.h>

// The system's A/W switch macros would rename the layer's own operations.
#undef CreateWindow
#undef DialogBox
#undef MessageBox
#undef GetMessage
#undef PostMessage
#undef SendMessage
#undef DispatchMessage
#undef TranslateAccelerator
#undef GetSaveFileName
#undef CreateAcceleratorTable

#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace w32 {

// What the backend keeps per window of its own, behind GWLP_USERDATA.
struct WindowRecord {
    plat::WindowProc proc = nullptr;
    // The layer's own pointer needs a place here because the window's user data slot is taken by
    // this record.
    void* userData = nullptr;
};

// A 32-bit top-down DIB section.
struct BitmapRecord {
    // Owned by the record; DeleteBitmap deletes it and then the record.
    HBITMAP bitmap = nullptr;
    // Points into the section's own memory, so it is never freed by itself.
    uint8_t* bits = nullptr;
};

// A plain cast with no lookup: null stays null, and a stale handle is passed on as it is.
inline HWND ToHwnd(plat::Window window) { return reinterpret_cast<HWND>(window); }
inline plat::Window FromHwnd(HWND hwnd) { return reinterpret_cast<plat::Window>(hwnd); }

// Handles passed to these methods must come from this backend or the system, since they are cast
// back unchecked.
class Win32Backend : public plat::Backend {
public:
    Win32Backend();
    ~Win32Backend() override;

    plat::Window CreateWindow(const plat::WindowSpec& spec) override;
    void DestroyWindow(plat::Window window) override;
    intptr_t DefaultWindowProc(plat::Window window, const plat::Message& message) override;
    void SetUserData(plat::Window window, void* data) override;
    void* GetUserData(plat::Window window) override;
    plat::Window DesktopWindow() override;
    plat::WinRect GetWindowRect(plat::Window window) override;
    plat::WinRect GetClientRect(plat::Window window) override;
    plat::WinPoint ClientToScreen(plat::Window window, plat::WinPoint point) override;
    void MoveWindow(plat::Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override;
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
    bool TranslateAccelerator(plat::Window target, plat::AccelTable table, const plat::Message& message) override;
    intptr_t DispatchMessage(const plat::Message& message) override;
    plat::DrawContext GetDrawContext(plat::Window window) override;
    void ReleaseDrawContext(plat::Window window, plat::DrawContext context) override;
    plat::DrawContext BeginPaint(plat::Window window) override;
    void EndPaint(plat::Window window, plat::DrawContext context) override;
    // Returns the number of rows drawn, or -1 for bad arguments or a failed draw.
    int DrawRows(plat::DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows, const uint8_t* pixels, int32_t stride) override;
    void FlushDrawing() override;
    // On success `bits` receives the top row's address, writable until DeleteBitmap; on failure it
    // is left untouched.
    plat::Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) override;
    void DeleteBitmap(plat::Bitmap bitmap) override;
    bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) override;
    bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                    int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) override;
    plat::Menu CreateMenuBar(const std::vector<plat::MenuColumn>& columns) override;
    plat::Menu CreatePopupMenu(const std::vector<plat::MenuItem>& items) override;
    void DestroyMenu(plat::Menu menu) override;
    // Blocks until the menu closes, then returns the chosen item's id, or 0.
    uint32_t TrackPopupMenu(plat::Menu menu, plat::WinPoint screenPoint, plat::Window owner) override;
    plat::AccelTable CreateAcceleratorTable(const std::vector<plat::Accelerator>& entries) override;
    // Runs modally and returns only once the dialog has ended, which lets the template and the
    // dialog's context live on the caller's stack. A null procedure gives -1.
    intptr_t DialogBox(const plat::DialogTemplate& dialogTemplate, plat::Window owner, plat::DialogProc proc) override;
    // The result given here becomes the return value of the waiting DialogBox.
    void EndDialog(plat::Window dialog, intptr_t result) override;
    plat::Window GetDialogItem(plat::Window dialog, int id) override;
    // Follows EM_SETSEL: 0 and -1 select everything, and a start of -1 drops the selection.
    void EditSetSelection(plat::Window control, int start, int end) override;
    // With nothing selected the text goes in at the caret. The change cannot be undone by the
    // user.
    void EditReplaceSelection(plat::Window control, const std::string& text) override;
    // Capacity is in bytes and includes the final zero; the return value does not count it. A
    // character is never split: with room for 5, a line of "abc" and a two-byte letter is cut to
    // 4, lands inside that letter, steps back and returns 3.
    int EditGetLine(plat::Window control, int line, char* buffer, int capacity) override;
    void ButtonSetCheck(plat::Window control, int checked) override;
    // Gives 1 only for a checked box; an indeterminate one counts as 0.
    int ButtonGetCheck(plat::Window control) override;
    int MessageBox(const plat::MessageBoxSpec& spec) override;
    // Remembers the kind and returns the one before it.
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
    int ScreenDepth() override;
    plat::WinRect ScreenRect() override;
    plat::FrameMetrics CaptionFrameMetrics() override;
    bool ProgramPath(std::string& path) override;
    // False for a type other than "RT_RCDATA", an id outside 0 to 65535, or a resource that is not
    // there.
    bool FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) override;

    // The window procedure every window class of the backend shares.
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // A Windows message as the layer's, when it is one the layer knows.
    static bool ToLayerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, plat::Message& out);
    // The layer's message as the Windows message it stands for.
    static void ToNativeMessage(const plat::Message& message, UINT* msg, WPARAM* wParam, LPARAM* lParam);

    // An icon of the app's table as a system icon (cached, owned here).
    HICON IconFor(int id);

private:
    bool EnsureClass(const std::string& className);

    // The running program's module: the place resources are looked up, and the instance dialogs
    // are created under.
    HINSTANCE instance_ = nullptr;
    std::map<std::string, bool> classes_;
    // By id in the app's icon table. Holds only icons that were made, which the destructor
    // destroys.
    std::map<int, HICON> icons_;
    MSG current_{};            // the last message GetMessage handed out
    bool haveCurrent_ = false;
    // Shared system cursor, as is the next; neither is destroyed here.
    HCURSOR arrow_ = nullptr;
    HCURSOR wait_ = nullptr;
    // Starts as the arrow, so the first SetCursor reports that as the previous kind.
    plat::CursorKind cursor_ = plat::CursorKind::Arrow;
};

}  // namespace w32
