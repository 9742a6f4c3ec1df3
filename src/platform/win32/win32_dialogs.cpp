// Modal dialogs from the layer's templates, built in memory as Windows
// dialog templates (DLGTEMPLATE and its items) and run by
// DialogBoxIndirectParamW; the dialog units are the system's own, from the
// template's font. Also the control operations; their text is UTF-8 on the
// layer's side.

#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace w32 {

namespace {

// What the dialog procedure needs, passed through WM_INITDIALOG.
struct DialogContext {
    Win32Backend* backend;
    plat::DialogProc proc;
    const plat::DialogTemplate* dialogTemplate;
};

class TemplateWriter {
public:
    void Word(WORD value) { words_.push_back(value); }
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
    // UTF-8 text as the template's UTF-16, terminated.
    void Text(const std::string& text) {
        for (wchar_t c : plat::WideText(text)) Word(static_cast<WORD>(c));
        Word(0);
    }
    void AlignToDword() {
        if (words_.size() % 2 != 0) Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

// Predefined control classes, by atom.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

void WriteControl(TemplateWriter& out, const plat::ControlSpec& control) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    WORD windowClass = kStaticClass;
    switch (control.kind) {
    case plat::ControlKind::PushButton: style |= BS_PUSHBUTTON | WS_TABSTOP; windowClass = kButtonClass; break;
    case plat::ControlKind::DefPushButton: style |= BS_DEFPUSHBUTTON | WS_TABSTOP; windowClass = kButtonClass; break;
    case plat::ControlKind::Label: style |= SS_LEFT; break;
    case plat::ControlKind::Edit: style |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP; windowClass = kEditClass; break;
    case plat::ControlKind::CheckBox: style |= BS_AUTOCHECKBOX | WS_TABSTOP; windowClass = kButtonClass; break;
    case plat::ControlKind::Icon: style |= SS_ICON; break;
    }
    out.AlignToDword();
    out.Dword(style);
    out.Dword(0);
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.width);
    out.Short(control.height);
    out.Word(static_cast<WORD>(control.id));  // -1 is 0xFFFF, the "no id" of labels
    out.Word(0xFFFF);
    out.Word(windowClass);
    // The icon is set from the app's pixels once the dialog exists.
    out.Text(control.kind == plat::ControlKind::Icon ? std::string() : control.text);
    out.Word(0);  // no creation data
}

void WriteTemplate(TemplateWriter& out, const plat::DialogTemplate& dialogTemplate) {
    // As the templates say: a modal frame and a caption, no system menu (and
    // so no close button that would not close).
    out.Dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    out.Dword(0);
    out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    out.Short(0);
    out.Short(0);
    out.Short(dialogTemplate.width);
    out.Short(dialogTemplate.height);
    out.Word(0);  // no menu
    out.Word(0);  // the system's dialog class
    out.Text(dialogTemplate.caption);
    out.Word(static_cast<WORD>(dialogTemplate.fontPoints));
    out.Text(dialogTemplate.fontName);
    for (const plat::ControlSpec& control : dialogTemplate.controls) {
        WriteControl(out, control);
    }
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The controls exist in template order; an icon is reached by its
        // place there, as it may have no id of its own.
        HWND child = GetWindow(dialog, GW_CHILD);
        for (const plat::ControlSpec& control : context->dialogTemplate->controls) {
            if (child == nullptr) break;
            if (control.kind == plat::ControlKind::Icon) {
                if (HICON icon = context->backend->IconFor(control.iconId)) {
                    ::SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
                }
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        plat::Message message;
        message.window = FromHwnd(dialog);
        message.type = plat::MsgType::InitDialog;
        return context->proc(FromHwnd(dialog), message) ? TRUE : FALSE;
    }
    auto* context = reinterpret_cast<DialogContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (context == nullptr || msg != WM_COMMAND) {
        return FALSE;
    }
    // Buttons, Enter (the default id) and Esc (2) arrive as commands.
    plat::Message message;
    message.window = FromHwnd(dialog);
    message.type = plat::MsgType::Command;
    message.wParam = LOWORD(wParam);
    return context->proc(FromHwnd(dialog), message) ? TRUE : FALSE;
}

}  // namespace

intptr_t Win32Backend::DialogBox(const plat::DialogTemplate& dialogTemplate, plat::Window owner,
                                 plat::DialogProc proc) {
    if (proc == nullptr) return -1;
    TemplateWriter writer;
    WriteTemplate(writer, dialogTemplate);
    DialogContext context{this, proc, &dialogTemplate};
    return DialogBoxIndirectParamW(instance_, writer.Get(), ToHwnd(owner), DialogProcedure,
                                   reinterpret_cast<LPARAM>(&context));
}

void Win32Backend::EndDialog(plat::Window dialog, intptr_t result) { ::EndDialog(ToHwnd(dialog), result); }

plat::Window Win32Backend::GetDialogItem(plat::Window dialog, int id) {
    return FromHwnd(GetDlgItem(ToHwnd(dialog), id));
}

void Win32Backend::EditSetSelection(plat::Window control, int start, int end) {
    ::SendMessageW(ToHwnd(control), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Win32Backend::EditReplaceSelection(plat::Window control, const std::string& text) {
    const std::wstring wide = plat::WideText(text);
    ::SendMessageW(ToHwnd(control), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

int Win32Backend::EditGetLine(plat::Window control, int line, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    if (capacity < 2) return 0;
    if (capacity > 0xFFFF) capacity = 0xFFFF;
    // EM_GETLINE takes the room, in characters, in the buffer's first word.
    std::vector<wchar_t> wide(static_cast<size_t>(capacity), L'\0');
    wide[0] = static_cast<wchar_t>(capacity - 1);
    LRESULT copied = ::SendMessageW(ToHwnd(control), EM_GETLINE, static_cast<WPARAM>(line),
                                    reinterpret_cast<LPARAM>(wide.data()));
    size_t count = copied < 0 ? 0 : static_cast<size_t>(copied);
    if (count > wide.size() - 1) count = wide.size() - 1;
    // A line the program cannot carry (an unpaired surrogate) reads as empty.
    std::string text;
    plat::WideToUtf8(wide.data(), count, text);
    // What fits, cut before a character that would not fit whole.
    size_t length = text.size();
    if (length > static_cast<size_t>(capacity - 1)) {
        length = static_cast<size_t>(capacity - 1);
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

void Win32Backend::ButtonSetCheck(plat::Window control, int checked) {
    ::SendMessageW(ToHwnd(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32Backend::ButtonGetCheck(plat::Window control) {
    return ::SendMessageW(ToHwnd(control), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

}  // namespace w32
