// The save-file dialog: the explorer-style GetSaveFileNameW with a hook that
// hears CDN_INITDONE (the app centres the dialog) and CDN_FILEOK (the app
// may refuse the name, answered through DWL_MSGRESULT). Names are UTF-8 on
// the layer's side.

#include "platform/win32/win32_backend_impl.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace w32 {

namespace {

// Room for a chosen name: the longest path the wide calls take.
constexpr size_t kFileRoom = 32768;

std::wstring WithSystemSeparators(const std::string& path) {
    std::wstring wide = plat::WideText(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

// The chosen name as the program writes it; false when UTF-8 cannot carry it.
bool ChosenName(const wchar_t* file, std::string& out) {
    return plat::ProgramPathOf(file, file != nullptr ? wcslen(file) : 0, out);
}

UINT_PTR CALLBACK SaveHook(HWND hookDialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEW*>(lParam);
        SetWindowLongPtrW(hookDialog, GWLP_USERDATA, ofn->lCustData);
        return TRUE;
    }
    if (msg != WM_NOTIFY) {
        return 0;
    }
    auto* request = reinterpret_cast<plat::SaveFileRequest*>(GetWindowLongPtrW(hookDialog, GWLP_USERDATA));
    auto* notify = reinterpret_cast<OFNOTIFYW*>(lParam);
    if (request == nullptr || !request->hook) {
        return 0;
    }
    // The explorer-style hook is a child of the dialog the viewer sees.
    plat::Window dialog = FromHwnd(GetParent(hookDialog));
    if (notify->hdr.code == CDN_INITDONE) {
        request->hook(dialog, plat::SaveHookEvent::InitDone, std::string());
        return 0;
    }
    if (notify->hdr.code == CDN_FILEOK) {
        std::string chosen;
        // A name the program could not write with is refused here already.
        if (!ChosenName(notify->lpOFN->lpstrFile, chosen) ||
            !request->hook(dialog, plat::SaveHookEvent::FileOk, chosen)) {
            SetWindowLongPtrW(hookDialog, DWLP_MSGRESULT, 1);  // refused: the dialog stays
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool Win32Backend::GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) {
    if (extendedError != nullptr) *extendedError = 0;
    std::wstring filter;
    for (const auto& entry : request.filter) {
        filter += plat::WideText(entry.first);
        filter += L'\0';
        filter += plat::WideText(entry.second);
        filter += L'\0';
    }
    filter += L'\0';
    std::vector<wchar_t> file(kFileRoom, L'\0');
    const std::wstring proposed = WithSystemSeparators(request.fileName);
    if (proposed.size() < file.size()) {
        proposed.copy(file.data(), proposed.size());
    }
    const std::wstring folder = WithSystemSeparators(request.initialFolder);
    const std::wstring extension = plat::WideText(request.defaultExtension);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = ToHwnd(request.owner);
    ofn.hInstance = instance_;
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                (request.overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    ofn.lpfnHook = SaveHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&request);
    if (!GetSaveFileNameW(&ofn)) {
        if (extendedError != nullptr) *extendedError = CommDlgExtendedError();
        return false;
    }
    std::string chosen;
    if (!ChosenName(file.data(), chosen)) {
        return false;  // a name UTF-8 cannot carry (the hook refuses it when there is one)
    }
    request.fileName = chosen;
    return true;
}

}  // namespace w32
