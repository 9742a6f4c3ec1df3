/*
 * Runs modal windows without real input: each opening call builds window records, takes queued
 * answers, logs what happened and returns a result before it ends. DialogBox creates the dialog
 * and its controls, sends InitDialog to the procedure, then hands a VirtualDialog view to a
 * matching queued handler, whose clicks come back through SendDialogCommand. EndDialog only marks
 * the record, and DialogBox does the teardown afterwards. GetSaveFileName follows the same open,
 * answer, close path with a loop over queued answers. Both share the modal stack, the focus and
 * the window table, so answers must be queued before the call that consumes them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/system_paths.h"
#include "platform/virtual/virtual_desktop.h"

// Modal things of the in-memory desktop: dialogs and their controls, pop-up
// menus, message boxes, the save-file dialog; all answered by script.

namespace plat {

namespace {

// Dialog base units: 6 x 13 pixels per 4 x 8 dialog units.
int32_t DluToPxX(int v) { return static_cast<int32_t>((static_cast<int64_t>(v) * 6 + 2) / 4); }
// Adding half the divisor rounds positive values to the nearest pixel: 7 units give (91 + 4) / 8 =
// 11 here, and (42 + 2) / 4 = 11 horizontally. The 64-bit product keeps large inputs from
// overflowing.
int32_t DluToPxY(int v) { return static_cast<int32_t>((static_cast<int64_t>(v) * 13 + 4) / 8); }

// Already in pixels, so these do not go through the dialog unit conversion.
constexpr int32_t kSaveDialogWidth = 560;
constexpr int32_t kSaveDialogHeight = 420;

// A folder counts as existing too, since only the success of the lookup is tested.
bool FileExists(const std::string& path) {
#ifdef _WIN32
    // The system's own names: any the program can write.
    return QueryPathKind(path, nullptr) != PathKind::Missing;
#else
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
#endif
}

// "/x", and on Windows also "C:/x" or "C:\\x".
bool IsFullPath(const std::string& path) {
    // A leading backslash counts as a full path on every system, not just on Windows.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
#ifdef _WIN32
    return path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
#else
    return false;
#endif
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr) {
        // An empty result makes the save dialog leave a relative name as it is, without putting a
        // slash in front.
        return std::string();
    }
    std::string folder(buffer);
#ifdef _WIN32
    // Paths are written with "/" on every system.
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
#endif
    return folder;
}

}  // namespace

// ---- VirtualDialog ------------------------------------------------------------

bool VirtualDialog::IsOpen() const {
    // An ended dialog keeps its record until DialogBox tears it down, so being found is not enough
    // to be open.
    const VirtualDesktop::VWindow* w = desk_.Find(window_);
    return w != nullptr && !w->ended;
}

intptr_t VirtualDialog::Result() const {
    const VirtualDesktop::VWindow* w = desk_.Find(window_);
    // Still readable after EndDialog while the record exists; a window that is gone gives 0.
    return w != nullptr ? w->result : 0;
}

WinRect VirtualDialog::WindowRect() const { return desk_.GetWindowRect(window_); }

bool VirtualDialog::HasControl(int id) const { return desk_.GetDialogItem(window_, id) != nullptr; }

std::string VirtualDialog::Text(int id) const {
    const VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id));
    return c != nullptr ? c->text : std::string();
}

// Changes the control directly and sends no command, so the dialog procedure is not told.
void VirtualDialog::SetText(int id, const std::string& text) {
    VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id));
    if (c == nullptr) return;
    c->text = text;
    // The caret goes behind the last byte with nothing selected, so a following
    // EditReplaceSelection appends.
    c->selStart = c->selEnd = static_cast<int>(text.size());
}

bool VirtualDialog::Checked(int id) const {
    const VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id));
    return c != nullptr && c->check != 0;
}

void VirtualDialog::SetChecked(int id, bool checked) {
    if (VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id))) {
        c->check = checked ? 1 : 0;
    }
}

// Acts only on an existing control of an open dialog; the return value says whether the command
// was sent, not whether the procedure acted on it.
bool VirtualDialog::Click(int id) {
    VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id));
    if (c == nullptr || !IsOpen()) return false;
    if (c->control.kind == ControlKind::CheckBox) {
        // Toggled before the command goes out, so the procedure already reads the new state when
        // it handles the click.
        c->check = c->check != 0 ? 0 : 1;
    }
    return SendCommand(static_cast<uint32_t>(id));
}

// Answers from the template, so it gives the designed place even if the live control has since
// been moved; an unknown id gives an empty rectangle.
WinRect VirtualDialog::ControlRectDlu(int id) const {
    for (const ControlSpec& c : template_.controls) {
        if (c.id == id) return WinRect{c.x, c.y, c.x + c.width, c.y + c.height};
    }
    return WinRect{};
}

// Reads the live control, whose coordinates start out as the scaled template values and are not
// offset by the dialog's position.
WinRect VirtualDialog::ControlRectPx(int id) const {
    const VirtualDesktop::VWindow* c = desk_.Find(desk_.GetDialogItem(window_, id));
    if (c == nullptr) return WinRect{};
    return WinRect{c->x, c->y, c->x + c->width, c->y + c->height};
}

bool VirtualDialog::SendCommand(uint32_t id) {
    if (!IsOpen()) return false;
    desk_.SendDialogCommand(VirtualDesktop::Id(window_), id);
    return true;
}

// Sends the default button's id straight as a command, without looking the button up or going
// through Click.
bool VirtualDialog::PressEnter() {
    const VirtualDesktop::VWindow* w = desk_.Find(window_);
    if (w == nullptr) return false;
    return SendCommand(static_cast<uint32_t>(w->defaultButton));
}

void VirtualDialog::Advance(uint32_t ms) { desk_.Advance(ms); }

// ---- Dialogs ------------------------------------------------------------------

void VirtualDesktop::QueueDialogHandler(const std::string& name, DialogHandler handler) {
    // Each handler serves one dialog. An empty name matches any dialog, and the earliest queued
    // match wins.
    dialogHandlers_.emplace_back(name, std::move(handler));
}

// Calls the procedure synchronously, so its effects, including an EndDialog, are visible on
// return. Commands to an ended dialog are dropped.
void VirtualDesktop::SendDialogCommand(uint64_t dialogId, uint32_t command) {
    VWindow* dialog = FindId(dialogId);
    if (dialog == nullptr || dialog->kind != Kind::Dialog || dialog->ended ||
        dialog->dialogProc == nullptr) {
        return;
    }
    Message message;
    message.window = Handle(dialogId);
    message.type = MsgType::Command;
    message.wParam = command;
    dialog->dialogProc(message.window, message);
}

// Returns the value given to EndDialog, -1 if the dialog could not be created, or 0 if nothing
// ended it.
intptr_t VirtualDesktop::DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc proc) {
    DialogRecord record;
    record.name = dialogTemplate.name;
    record.caption = dialogTemplate.caption;
    record.owner = owner;
    if (failDialogs_ > 0 || proc == nullptr) {
        // A null procedure fails as well, so the counter is lowered only while it is positive and
        // cannot go below zero.
        if (failDialogs_ > 0) --failDialogs_;
        record.failed = true;
        record.result = -1;
        dialogs_.push_back(record);
        return -1;
    }
    auto w = std::make_unique<VWindow>();
    w->kind = Kind::Dialog;
    w->className = "#dialog";
    w->title = dialogTemplate.caption;
    // Id 0 stands for no owner.
    w->owner = Find(owner) != nullptr ? Id(owner) : 0;
    w->dialogProc = proc;
    // Screen position when there is no owner or the owner is the desktop; otherwise the dialog
    // sits 10 pixels in from the owner's corner.
    WinPoint place{10, 10};
    if (Find(owner) != nullptr && Id(owner) != Id(DesktopWindow())) {
        WinRect ownerRect = GetWindowRect(owner);
        place = WinPoint{ownerRect.left + 10, ownerRect.top + 10};
    }
    w->x = place.x;
    w->y = place.y;
    w->width = DluToPxX(std::max(0, dialogTemplate.width));
    w->height = DluToPxY(std::max(0, dialogTemplate.height));
    w->visible = true;
    w->everShown = true;
    bool defaultFound = false;
    for (const ControlSpec& c : dialogTemplate.controls) {
        // The first default button wins. Negative ids are passed over because GetDialogItem never
        // finds them.
        if (c.kind == ControlKind::DefPushButton && !defaultFound && c.id >= 0) {
            w->defaultButton = c.id;
            defaultFound = true;
        }
    }
    // Ownership moves into the window table here, so the dialog is reached by id from now on. It
    // must come before the controls, which need this id as their parent.
    uint64_t dialogId = AddWindow(std::move(w));
    for (const ControlSpec& c : dialogTemplate.controls) {
        auto control = std::make_unique<VWindow>();
        control->kind = Kind::Control;
        control->className = "#control";
        control->parent = dialogId;
        control->control = c;
        control->text = c.text;
        control->visible = true;
        control->everShown = true;
        control->x = DluToPxX(c.x);
        control->y = DluToPxY(c.y);
        control->width = DluToPxX(std::max(0, c.width));
        control->height = DluToPxY(std::max(0, c.height));
        AddWindow(std::move(control));
    }
    Window dialog = Handle(dialogId);
    // Taken before InitDialog, while shownRect is taken after it, so the two differ when the
    // procedure moves or resizes the dialog.
    record.initialRect = GetWindowRect(dialog);
    Window previousFocus = GetFocus();
    // The dialog is modal and focused before the procedure first runs, so InitDialog code sees it
    // in that state and may change the focus.
    modal_.push_back(dialogId);
    focus_ = dialog;

    Message init;
    init.window = dialog;
    init.type = MsgType::InitDialog;
    proc(dialog, init);
    record.shownRect = GetWindowRect(dialog);
    // An index is kept because a handler may open further dialogs, which append their own records
    // to the same list.
    size_t recordIndex = dialogs_.size();
    dialogs_.push_back(record);

    VirtualDialog view(*this, dialog, dialogTemplate);
    // A dialog ended during InitDialog uses up no handler; it stays queued for a later one.
    if (view.IsOpen()) {
        for (auto it = dialogHandlers_.begin(); it != dialogHandlers_.end(); ++it) {
            if (it->first.empty() || it->first == dialogTemplate.name) {
                // Moved out and erased before it is called, since the handler may open another
                // dialog or queue handlers and so change this list. The loop must then stop, as
                // its iterator is no longer valid.
                DialogHandler handler = std::move(it->second);
                dialogHandlers_.erase(it);
                dialogs_[recordIndex].handled = true;
                if (handler) handler(view);
                break;
            }
        }
    }
    // A dialog left open by its handler, or without one, is cancelled, so the procedure gets a
    // chance to end it. A pending quit skips this.
    if (view.IsOpen() && !quitPending_) {
        view.PressCancel();
    }
    // Looked up afresh because the procedure or handler may have destroyed the window meanwhile.
    VWindow* self = FindId(dialogId);
    intptr_t result = 0;
    if (self != nullptr) {
        if (!self->ended) {
            // Neither the script nor Cancel ended it, so it is closed here with result 0 and
            // marked, which keeps the call from hanging.
            dialogs_[recordIndex].forced = true;
            self->ended = true;
            self->result = 0;
        }
        result = self->result;
        dialogs_[recordIndex].finalRect = GetWindowRect(dialog);
    }
    dialogs_[recordIndex].result = result;
    // Removes this id wherever it stands and leaves other modal windows in place.
    modal_.erase(std::remove(modal_.begin(), modal_.end(), dialogId), modal_.end());
    // Must be read before DestroyTree, as the record holding the rectangle goes away with it.
    WinRect covered = GetWindowRect(dialog);
    if (self != nullptr) {
        DestroyTree(dialogId);
    }
    ExposeScreenRect(covered);
    if (Find(previousFocus) != nullptr) {
        // Focus returns to its former holder if that window still exists; otherwise it is cleared
        // only when it still points at the closed dialog.
        focus_ = previousFocus;
    } else if (Id(focus_) == dialogId) {
        focus_ = nullptr;
    }
    if (VWindow* o = Find(owner)) {
        // Only a normal top-level owner is activated; child windows and owning dialogs are not.
        if (o->kind == Kind::Normal && o->parent == 0) {
            ActivateWindow(owner);
        }
    }
    return result;
}

// The first call wins: later ones leave the stored result alone. The window stays in the table so
// that DialogBox can still read its result and rectangle.
void VirtualDesktop::EndDialog(Window dialog, intptr_t result) {
    VWindow* w = Find(dialog);
    if (w == nullptr || w->kind != Kind::Dialog || w->ended) {
        return;
    }
    w->ended = true;
    w->result = result;
}

// Searches the whole window table for a control with this parent and id; with duplicate ids the
// first in table order is returned.
Window VirtualDesktop::GetDialogItem(Window dialog, int id) {
    const VWindow* d = Find(dialog);
    if (d == nullptr || d->kind != Kind::Dialog || id < 0) {
        return nullptr;
    }
    for (const auto& entry : windows_) {
        const VWindow& c = *entry.second;
        if (c.kind == Kind::Control && c.parent == d->id && c.control.id == id) {
            return Handle(c.id);
        }
    }
    return nullptr;
}

// Offsets are bytes. With the text "hello", (0, -1) selects 0 to 5 and (4, 2) becomes 2 to 4.
void VirtualDesktop::EditSetSelection(Window control, int start, int end) {
    VWindow* c = Find(control);
    if (c == nullptr || c->kind != Kind::Control) return;
    int length = static_cast<int>(c->text.size());
    if (start < 0) {  // no selection: caret stays at the end of the old one
        c->selStart = c->selEnd;
        return;
    }
    if (end < 0 || end > length) end = length;
    if (start > length) start = length;
    if (start > end) std::swap(start, end);
    c->selStart = start;
    c->selEnd = end;
}

void VirtualDesktop::EditReplaceSelection(Window control, const std::string& text) {
    VWindow* c = Find(control);
    if (c == nullptr || c->kind != Kind::Control) return;
    int length = static_cast<int>(c->text.size());
    // The stored offsets may lie beyond the text if it was shortened since, so they are clamped
    // before use. Replacing 1 to 3 of "hello" with "XY!" gives "hXY!lo" and puts the caret at 4.
    int start = std::clamp(c->selStart, 0, length);
    int end = std::clamp(c->selEnd, start, length);
    c->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
    c->selStart = c->selEnd = start + static_cast<int>(text.size());
}

// Lines count from 0. The return value is the number of bytes copied, so an empty line and a
// missing one both give 0.
int VirtualDesktop::EditGetLine(Window control, int line, char* buffer, int capacity) {
    const VWindow* c = Find(control);
    if (buffer == nullptr || capacity <= 0) return 0;
    // Terminated before the remaining checks, so every later return leaves a valid string in the
    // buffer.
    buffer[0] = '\0';
    if (c == nullptr || c->kind != Kind::Control || line < 0) return 0;
    size_t begin = 0;
    for (int i = 0; i < line; ++i) {
        size_t next = c->text.find('\n', begin);
        if (next == std::string::npos) return 0;
        begin = next + 1;
    }
    size_t end = c->text.find('\n', begin);
    if (end == std::string::npos) end = c->text.size();
    if (end > begin && c->text[end - 1] == '\r') --end;
    // One byte is held back for the terminator, so a capacity of 2 yields at most one character.
    size_t count = std::min(end - begin, static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, c->text.data() + begin, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

void VirtualDesktop::ButtonSetCheck(Window control, int checked) {
    if (VWindow* c = Find(control)) {
        if (c->kind == Kind::Control) c->check = checked != 0 ? 1 : 0;
    }
}

int VirtualDesktop::ButtonGetCheck(Window control) {
    const VWindow* c = Find(control);
    return c != nullptr && c->kind == Kind::Control ? c->check : 0;
}

// ---- Menus and accelerators ---------------------------------------------------------

Menu VirtualDesktop::CreateMenuBar(const std::vector<MenuColumn>& columns) {
    // Columns are joined into one item list in order; the column boundaries are not kept.
    std::vector<MenuItem> flat;
    for (const MenuColumn& column : columns) {
        flat.insert(flat.end(), column.items.begin(), column.items.end());
    }
    uint64_t id = nextObjectId_++;
    menus_[id] = std::move(flat);
    // The handle carries the id as a number and must not be dereferenced; Id() turns it back into
    // the map key.
    return reinterpret_cast<Menu>(static_cast<uintptr_t>(id));
}

Menu VirtualDesktop::CreatePopupMenu(const std::vector<MenuItem>& items) {
    uint64_t id = nextObjectId_++;
    menus_[id] = items;
    return reinterpret_cast<Menu>(static_cast<uintptr_t>(id));
}

void VirtualDesktop::DestroyMenu(Menu menu) { menus_.erase(Id(menu)); }

uint32_t VirtualDesktop::TrackPopupMenu(Menu menu, WinPoint screenPoint, Window owner) {
    auto found = menus_.find(Id(menu));
    if (found == menus_.end()) {
        // An unknown menu is neither logged nor does it use up a queued answer.
        return 0;
    }
    PopupRecord record;
    record.menu = menu;
    record.items = found->second;
    record.point = screenPoint;
    record.owner = owner;
    // With no answer queued, the record's initial answer value is returned.
    if (!popupAnswers_.empty()) {
        record.answer = popupAnswers_.front();
        popupAnswers_.pop_front();
    }
    popups_.push_back(record);
    return record.answer;
}

AccelTable VirtualDesktop::CreateAcceleratorTable(const std::vector<Accelerator>& entries) {
    uint64_t id = nextObjectId_++;
    accels_[id] = entries;
    return reinterpret_cast<AccelTable>(static_cast<uintptr_t>(id));
}

// ---- Message boxes, cursor, shell ---------------------------------------------

int VirtualDesktop::MessageBox(const MessageBoxSpec& spec) {
    // Only logs the request and returns 1 at once, whatever the specification asks for.
    MessageBoxRecord record;
    record.owner = spec.owner;
    record.text = spec.text;
    record.caption = spec.caption;
    record.icon = spec.icon;
    record.taskModal = spec.taskModal;
    record.setForeground = spec.setForeground;
    messageBoxes_.push_back(record);
    return 1;
}

CursorKind VirtualDesktop::SetCursor(CursorKind cursor) {
    CursorKind previous = cursor_;
    cursor_ = cursor;
    // Logged on every call, even when the cursor stays the same.
    cursorChanges_.push_back(cursor);
    return previous;
}

bool VirtualDesktop::OpenWebAddress(const std::string& address) {
    openedAddresses_.push_back(address);
    // The outcome is set beforehand and does not depend on the address.
    return webSucceeds_;
}

// ---- Save-file dialog ---------------------------------------------------------

bool VirtualDesktop::GetSaveFileName(SaveFileRequest& request, uint32_t* extendedError) {
    if (extendedError != nullptr) *extendedError = 0;
    SaveDialogRecord record;
    record.owner = request.owner;
    record.initialFolder = request.initialFolder;
    record.proposedName = request.fileName;
    record.defaultExtension = request.defaultExtension;
    record.filter = request.filter;

    auto w = std::make_unique<VWindow>();
    w->kind = Kind::SaveDialog;
    w->className = "#savedialog";
    w->owner = Find(request.owner) != nullptr ? Id(request.owner) : 0;
    w->visible = true;
    w->everShown = true;
    w->width = kSaveDialogWidth;
    w->height = kSaveDialogHeight;
    w->x = 16;
    w->y = 16;
    if (Find(request.owner) != nullptr) {
        WinRect ownerRect = GetWindowRect(request.owner);
        w->x = ownerRect.left + 16;
        w->y = ownerRect.top + 16;
    }
    uint64_t dialogId = AddWindow(std::move(w));
    Window dialog = Handle(dialogId);
    record.initialRect = GetWindowRect(dialog);
    Window previousFocus = GetFocus();
    modal_.push_back(dialogId);
    focus_ = dialog;
    // The hook may move the dialog here, which shownRect then shows; its return value is ignored
    // for this event.
    if (request.hook) request.hook(dialog, SaveHookEvent::InitDone, std::string());
    record.shownRect = GetWindowRect(dialog);

    bool confirmed = false;
    uint32_t error = 0;
    std::string folder = request.initialFolder.empty() ? CurrentFolder() : request.initialFolder;
    // Each answer is one attempt by the user. "continue" leaves the dialog open for the next
    // answer, and running out of answers counts as cancelling.
    while (!saveAnswers_.empty()) {
        SaveAnswer answer = saveAnswers_.front();
        saveAnswers_.pop_front();
        if (answer.kind == SaveAnswer::Cancel) break;
        if (answer.kind == SaveAnswer::Error) {
            error = answer.error;
            break;
        }
        if (answer.path.empty()) continue;
        std::string path = answer.path;
        if (!IsFullPath(path)) {
            // Adds a slash only where one is needed: "/tmp" and "a" give "/tmp/a", while "/" and
            // "a" give "/a".
            path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + path;
        }
        size_t slash = path.rfind('/');
        std::string name = path.substr(slash + 1);
        if (name.empty()) continue;  // a folder, not a file name
        // Only the last path part is searched for a dot, so "/a.b/map" with extension "txt" still
        // becomes "/a.b/map.txt". Appending at the end leaves the slash position valid.
        if (name.find('.') == std::string::npos && !request.defaultExtension.empty()) {
            path += "." + request.defaultExtension;
        }
        // Checked after the extension is added, so the prompt concerns the file that would really
        // be written. Without a queued reply, replacing is accepted.
        if (request.overwritePrompt && FileExists(path)) {
            record.overwritePrompts.push_back(path);
            bool replace = true;
            if (!overwriteAnswers_.empty()) {
                replace = overwriteAnswers_.front();
                overwriteAnswers_.pop_front();
            }
            if (!replace) continue;
        }
        record.offered.push_back(path);
        // The hook can refuse the path by returning false; the path is logged as offered either
        // way.
        if (request.hook && !request.hook(dialog, SaveHookEvent::FileOk, path)) {
            continue;
        }
        confirmed = true;
        // The request's file name is changed only on confirmation, so a cancelled dialog leaves
        // the caller's value intact.
        request.fileName = path;
        record.chosen = path;
        // The minimum length of 1 keeps the root: for "/map.txt" the slash is at 0 and the folder
        // is "/".
        std::string chosenFolder = path.substr(0, std::max<size_t>(slash, 1));
        // This changes the working folder of the whole process, so a later save dialog without an
        // initial folder starts from here.
        if (::chdir(chosenFolder.c_str()) != 0) {
            // The desktop leaves the folder as it was when it cannot enter it.
        }
        break;
    }
    record.confirmed = confirmed;
    saveDialogs_.push_back(record);

    modal_.erase(std::remove(modal_.begin(), modal_.end(), dialogId), modal_.end());
    WinRect covered = GetWindowRect(dialog);
    DestroyTree(dialogId);
    ExposeScreenRect(covered);
    // Unlike DialogBox, the focus is cleared whenever its former holder is gone.
    focus_ = Find(previousFocus) != nullptr ? previousFocus : nullptr;
    // A plain cancel reports 0, so the caller can tell it from a scripted error, which also
    // returns false.
    if (extendedError != nullptr) *extendedError = confirmed ? 0 : error;
    return confirmed;
}

}  // namespace plat
