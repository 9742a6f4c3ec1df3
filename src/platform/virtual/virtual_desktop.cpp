#include "platform/virtual/virtual_desktop.h"

#include "platform/system_paths.h"

// The in-memory desktop itself: its screen, queries about its windows, the
// logs tests read, and the program file it stands in for. Windows, the
// queue and timers, input and focus live in files of their own.

namespace plat {

namespace {

constexpr uint64_t kDesktopId = 1;

}  // namespace

VirtualDesktop::VirtualDesktop() : VirtualDesktop(Config()) {}

VirtualDesktop::VirtualDesktop(const Config& config) : config_(config) {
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
    windows_[kDesktopId] = std::move(desktop);
}

VirtualDesktop::~VirtualDesktop() = default;

Window VirtualDesktop::DesktopWindow() { return Handle(kDesktopId); }

// ---- Queries ------------------------------------------------------------------

bool VirtualDesktop::IsWindow(Window window) const { return Find(window) != nullptr; }

bool VirtualDesktop::IsVisible(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->visible;
}

Window VirtualDesktop::MainWindow() const {
    for (const auto& entry : windows_) {
        const VWindow& w = *entry.second;
        if (w.kind == Kind::Normal && w.parent == 0 && w.hasMenuBar) {
            return Handle(w.id);
        }
    }
    return nullptr;
}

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

Window VirtualDesktop::Parent(Window window) const {
    const VWindow* w = Find(window);
    return w != nullptr && w->parent != 0 ? Handle(w->parent) : nullptr;
}

void VirtualDesktop::ClearLogs() {
    draws_.clear();
    preparations_.clear();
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

bool VirtualDesktop::FindEmbeddedResource(const char* type, int id, const uint8_t** data, size_t* size) {
    if (!storeOpened_) {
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
