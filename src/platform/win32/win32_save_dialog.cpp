// The save-file dialog: the explorer-style GetSaveFileNameA with a hook that
// hears CDN_INITDONE (the app centres the dialog) and CDN_FILEOK (the app
// may refuse the name, answered through DWL_MSGRESULT).

#include "platform/win32/win32_backend_impl.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace w32 {

namespace {

std::string WithProgramSeparators(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string WithSystemSeparators(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

UINT_PTR CALLBACK SaveHook(HWND hookDialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
        SetWindowLongPtrA(hookDialog, GWLP_USERDATA, ofn->lCustData);
        return TRUE;
    }
    if (msg != WM_NOTIFY) {
        return 0;
    }
    auto* request = reinterpret_cast<plat::SaveFileRequest*>(GetWindowLongPtrA(hookDialog, GWLP_USERDATA));
    auto* notify = reinterpret_cast<OFNOTIFYA*>(lParam);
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
        std::string chosen = WithProgramSeparators(notify->lpOFN->lpstrFile);
        if (!request->hook(dialog, plat::SaveHookEvent::FileOk, chosen)) {
            SetWindowLongPtrA(hookDialog, DWLP_MSGRESULT, 1);  // refused: the dialog stays
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool Win32Backend::GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) {
    if (extendedError != nullptr) *extendedError = 0;
    std::string filter;
    for (const auto& entry : request.filter) {
        filter += entry.first;
        filter += '\0';
        filter += entry.second;
        filter += '\0';
    }
    filter += '\0';
    char file[MAX_PATH * 2] = {};
    std::string proposed = WithSystemSeparators(request.fileName);
    if (proposed.size() < sizeof(file)) {
        std::memcpy(file, proposed.c_str(), proposed.size() + 1);
    }
    const std::string folder = WithSystemSeparators(request.initialFolder);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = ToHwnd(request.owner);
    ofn.hInstance = instance_;
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                (request.overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    ofn.lpfnHook = SaveHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&request);
    if (!GetSaveFileNameA(&ofn)) {
        if (extendedError != nullptr) *extendedError = CommDlgExtendedError();
        return false;
    }
    request.fileName = WithProgramSeparators(file);
    return true;
}

}  // namespace w32
