#pragma once

// The interface each backend implements: `qt` (the desktop) and `virtual`
// (the in-memory desktop for tests). The free functions of platform.h
// forward to the installed backend.

#include <map>
#include <memory>
#include <vector>

#include "platform/embedded_store.h"
#include "platform/platform.h"

namespace plat {

// The image importer (natural size of a file; draw it at that size into a
// 32-bit buffer). Backends own one or none.
class Importer {
public:
    virtual ~Importer() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool NaturalSize(const std::string& path, int32_t* width, int32_t* height) = 0;
    virtual bool Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
                      int32_t stride) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual Window CreateWindow(const WindowSpec& spec) = 0;
    virtual void DestroyWindow(Window window) = 0;
    virtual intptr_t DefaultWindowProc(Window window, const Message& message) = 0;
    virtual void SetUserData(Window window, void* data) = 0;
    virtual void* GetUserData(Window window) = 0;
    virtual Window DesktopWindow() = 0;
    virtual WinRect GetWindowRect(Window window) = 0;
    virtual WinRect GetClientRect(Window window) = 0;
    virtual WinPoint ClientToScreen(Window window, WinPoint point) = 0;
    virtual void MoveWindow(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) = 0;
    virtual void ShowWindow(Window window) = 0;
    virtual void SetFocus(Window window) = 0;
    virtual Window GetFocus() = 0;
    virtual void InvalidateRect(Window window, const WinRect* rect, bool erase) = 0;
    virtual bool SetTimer(Window window, uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(Window window, uint32_t id) = 0;
    virtual void PostQuit(int exitCode) = 0;
    virtual void PostMessage(const Message& message) = 0;
    virtual intptr_t SendMessage(const Message& message) = 0;
    virtual bool GetMessage(Message& message, int* exitCode) = 0;
    virtual bool TranslateAccelerator(Window target, AccelTable table, const Message& message) = 0;
    virtual intptr_t DispatchMessage(const Message& message) = 0;
    virtual DrawContext GetDrawContext(Window window) = 0;
    virtual void ReleaseDrawContext(Window window, DrawContext context) = 0;
    virtual DrawContext BeginPaint(Window window) = 0;
    virtual void EndPaint(Window window, DrawContext context) = 0;
    virtual int DrawRows(DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows, const uint8_t* pixels, int32_t stride) = 0;
    virtual void FlushDrawing() = 0;
    // Nothing to ready by default.
    virtual void PrepareDrawing(DrawContext) {}
    virtual Bitmap CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) = 0;
    virtual void DeleteBitmap(Bitmap bitmap) = 0;
    virtual bool MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) = 0;
    virtual bool RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                            int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) = 0;
    virtual Menu CreateMenuBar(const std::vector<MenuColumn>& columns) = 0;
    virtual Menu CreatePopupMenu(const std::vector<MenuItem>& items) = 0;
    virtual void DestroyMenu(Menu menu) = 0;
    virtual uint32_t TrackPopupMenu(Menu menu, WinPoint screenPoint, Window owner) = 0;
    virtual AccelTable CreateAcceleratorTable(const std::vector<Accelerator>& entries) = 0;
    virtual intptr_t DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc proc) = 0;
    virtual void EndDialog(Window dialog, intptr_t result) = 0;
    virtual Window GetDialogItem(Window dialog, int id) = 0;
    virtual void EditSetSelection(Window control, int start, int end) = 0;
    virtual void EditReplaceSelection(Window control, const std::string& text) = 0;
    virtual int EditGetLine(Window control, int line, char* buffer, int capacity) = 0;
    virtual void ButtonSetCheck(Window control, int checked) = 0;
    virtual int ButtonGetCheck(Window control) = 0;
    virtual int MessageBox(const MessageBoxSpec& spec) = 0;
    virtual CursorKind SetCursor(CursorKind cursor) = 0;
    virtual bool OpenWebAddress(const std::string& address) = 0;
    virtual bool GetSaveFileName(SaveFileRequest& request, uint32_t* extendedError) = 0;
    virtual uint32_t MilliClock() = 0;
    virtual uint32_t MicroClock() = 0;
    virtual void SleepMicros(uint32_t micros) = 0;
    virtual bool KeyDownNow(int virtualKey) = 0;
    virtual bool KeyToggled(int virtualKey) = 0;
    virtual bool MouseButtonsSwapped() = 0;
    virtual WinPoint CursorPosition() = 0;
    virtual bool ButtonEventPending() = 0;
    // Only a backend that takes termination signals is ever told to end.
    virtual bool EndRequested() { return false; }
    virtual int ScreenDepth() = 0;
    virtual WinRect ScreenRect() = 0;
    virtual FrameMetrics CaptionFrameMetrics() { return FrameMetrics{}; }
    virtual bool ProgramPath(std::string& path) = 0;

    // Resources come from the store appended to the program file (ProgramPath),
    // opened on first use.
    virtual bool FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size);

    // Icons registered by the app; backends read them when a window or an
    // icon control names one.
    struct Icon {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels;
    };
    virtual void RegisterIcon(int id, int32_t width, int32_t height, const uint32_t* pixels);
    const Icon* FindIcon(int id) const;

    // The importer, when one is installed; without one it is unavailable.
    void SetImporter(std::unique_ptr<Importer> importer) { importer_ = std::move(importer); }
    Importer* GetImporter() { return importer_.get(); }
    bool ImporterStart() { return importer_ && importer_->Start(); }
    void ImporterStop() { if (importer_) importer_->Stop(); }
    bool ImporterNaturalSize(const std::string& path, int32_t* width, int32_t* height) {
        return importer_ && importer_->NaturalSize(path, width, height);
    }
    bool ImporterDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
                      int32_t stride) {
        return importer_ && importer_->Draw(path, bits, width, height, stride);
    }

private:
    std::unique_ptr<Importer> importer_;
    std::unique_ptr<EmbeddedStore> store_;
    std::map<int, Icon> icons_;
    bool storeOpened_ = false;
};

// Installs the backend the free functions use (not owned); null uninstalls.
void InstallBackend(Backend* backend);
Backend& Current();
bool HasBackend();

}  // namespace plat
