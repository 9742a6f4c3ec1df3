// Running another program and waiting for it, linking or copying a file,
// and the shell's Pictures folder: what `glimmerly-tool play` asks of
// Windows.

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace plat {

namespace {

// The program being waited for, for the console's handler.
HANDLE gChild = nullptr;
// Set once the waiting program's process is on its way out (its clean-up
// done), so that a closing console lets it finish first.
HANDLE gFinished = nullptr;
constexpr DWORD kCloseGrace = 4000;
constexpr DWORD kInterrupted = 130;   // 128 + SIGINT, as the tool's status on Linux

BOOL WINAPI OnConsoleEvent(DWORD event) {
    HANDLE child = gChild;
    if (child != nullptr) {
        TerminateProcess(child, kInterrupted);
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE;  // the caller goes on and cleans up
    }
    // The console is closing (or the user logs off): the system ends the
    // process when this returns, so it waits for the clean-up.
    if (gFinished != nullptr) {
        WaitForSingleObject(gFinished, kCloseGrace);
    }
    return FALSE;
}

void MarkFinished() {
    if (gFinished != nullptr) SetEvent(gFinished);
}

}  // namespace

int RunProgramAndWait(const std::string& program, uint32_t* systemError) {
    std::wstring path;
    if (!Utf8ToWide(program, path) || path.empty()) {
        if (systemError != nullptr) *systemError = ERROR_INVALID_NAME;
        return -1;
    }
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    if (gFinished == nullptr) {
        gFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atexit(MarkFinished);
    }
    // The command line is the program's name alone, quoted.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        if (systemError != nullptr) *systemError = error;
        return -1;
    }
    CloseHandle(process.hThread);
    gChild = process.hProcess;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    gChild = nullptr;
    CloseHandle(process.hProcess);
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    return static_cast<int>(code & 0x7FFFFFFF);
}

void HideOwnConsole() {
    HWND console = GetConsoleWindow();
    DWORD processes[2];
    if (console != nullptr && GetConsoleProcessList(processes, 2) == 1) {
        ShowWindow(console, SW_HIDE);
    }
}

bool LinkOrCopyFile(const std::string& from, const std::string& to, uint32_t* systemError) {
    const std::wstring source = SystemPath(from);
    const std::wstring target = SystemPath(to);
    if (source.empty() || target.empty()) {
        if (systemError != nullptr) *systemError = ERROR_INVALID_NAME;
        return false;
    }
    if (CreateHardLinkW(target.c_str(), source.c_str(), nullptr)) {
        return true;
    }
    const DWORD linkError = GetLastError();
    if (linkError == ERROR_ALREADY_EXISTS || linkError == ERROR_FILE_EXISTS ||
        linkError == ERROR_FILE_NOT_FOUND || linkError == ERROR_PATH_NOT_FOUND) {
        if (systemError != nullptr) *systemError = linkError;
        return false;
    }
    if (CopyFileW(source.c_str(), target.c_str(), TRUE)) {
        return true;
    }
    if (systemError != nullptr) *systemError = GetLastError();
    return false;
}

bool UserPicturesFolderPath(std::string& path) {
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DONT_VERIFY, nullptr, &folder)) ||
        folder == nullptr) {
        if (folder != nullptr) CoTaskMemFree(folder);
        return false;
    }
    const bool named = ProgramPathOf(folder, wcslen(folder), path);
    CoTaskMemFree(folder);
    return named && !path.empty();
}

}  // namespace plat
