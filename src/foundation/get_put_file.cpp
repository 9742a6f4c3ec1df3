/*
 * Runs a save dialog and turns the user's choice into a file spec. PutFile calls RunSaveDialog,
 * which fills the request from the spec and the two globals; RunPutDialog then shows it, remembers
 * the folder and probes the chosen file. The globals are shared by all CGetPutFile objects, so a
 * folder confirmed through one is a fallback start for the next. The spec is written only at the
 * last step, so a cancel or failure leaves it as it was.
 */
#include "foundation/get_put_file.h"

#include <cstring>

#include "foundation/app_folder.h"
#include "foundation/file.h"
#include "foundation/path_parts.h"
#include "foundation/system_error.h"
#include "foundation/system_folder.h"

char gDefaultPutName[kFileSpPathCapacity] = {};
char gLastPutFolder[kFileSpPathCapacity] = {};

namespace {

// Cuts a name that does not fit to kFileSpPathCapacity - 1 bytes and terminates it; the target
// must have that full capacity.
void CopyName(char* to, const std::string& from) {
    const size_t length = from.size() < kFileSpPathCapacity - 1 ? from.size() : kFileSpPathCapacity - 1;
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

// Half of v, rounded toward minus infinity (an arithmetic shift right).
int32_t HalfDown(int64_t v) {
    // Plain division rounds toward zero, so negatives are handled apart: -3 gives -((3 + 1) / 2) =
    // -2, where -3 / 2 would give -1.
    return static_cast<int32_t>(v >= 0 ? v / 2 : -((-v + 1) / 2));
}

}  // namespace

void CentreOnScreen(plat::Window window) {
    const plat::WinRect frame = plat::GetWindowRect(window);
    const plat::WinRect screen = plat::ScreenRect();
    const int32_t width = frame.Width();
    const int32_t height = frame.Height();
    const int32_t x = HalfDown(static_cast<int64_t>(screen.Width()) - width);
    const int32_t y = HalfDown(static_cast<int64_t>(screen.Height()) - height);
    plat::MoveWindow(window, x, y, width, height, false);
}

std::string InitialPutFolder(const CFileSp& spec, const char* lastFolder) {
    const PathParts parts = SplitPath(spec.path);
    std::string folder = parts.drive + parts.folder;
    // A bare name such as "a.txt" has no folder, so the fallbacks apply in turn. If the program's
    // folder cannot be had either, the result is empty and RunPutDialog skips entering a folder.
    if (folder.empty() && lastFolder != nullptr) {
        folder = lastFolder;
    }
    if (folder.empty()) {
        CFileSp programFolder;
        if (MakeAppFolderSpec("", programFolder) == resOK) {
            folder = programFolder.path;
        }
    }
    return folder;
}

ResultCode RunPutDialog(plat::SaveFileRequest& request, char* lastFolder, CFileSp& spec,
                        bool& exists) {
    exists = false;
    if (!request.initialFolder.empty() && EnterFolder(request.initialFolder.c_str()) != resOK) {
        // The dialog still opens there, or where the system puts it.
    }
    uint32_t extendedError = 0;
    if (!plat::GetSaveFileName(request, &extendedError)) {
        // A false return with no error code is the user's cancel; a nonzero code is a real
        // failure.
        return extendedError == 0 ? resCancelled : MapSystemError(extendedError);
    }
    char cwd[kFileSpPathCapacity];
    // Recorded before the name is checked, so the folder is remembered even when Set then refuses
    // the choice.
    if (lastFolder != nullptr && CurrentFolder(cwd, sizeof cwd)) {
        CopyName(lastFolder, cwd);
    }
    CFileSp chosen;
    ResultCode result = chosen.Set(request.fileName.c_str());
    if (result != resOK) {
        // Too long to name: the old file spec would send the writes
        // somewhere the user did not choose.
        return result;
    }
    CFile probe(chosen);
    exists = probe.CanOpen() == resOK;
    chosen.status = resOK;
    spec = chosen;
    return resOK;
}

CGetPutFile::CGetPutFile() {
    CopyName(gDefaultPutName, "Untitled");
    ok = true;
}

ResultCode CGetPutFile::PutFile(CFileSp& spec, bool& cancelled, bool& exists,
                                const char* defaultExtension, const SaveFilter& filter,
                                plat::Window owner) {
    cancelled = false;
    ResultCode result =
        RunSaveDialog(spec, exists, gDefaultPutName, defaultExtension, filter, owner);
    if (result == resCancelled) {
        cancelled = true;
        return resOK;
    }
    return result;
}

ResultCode CGetPutFile::RunSaveDialog(CFileSp& spec, bool& exists, const char* defaultName,
                                      const char* defaultExtension, const SaveFilter& filter,
                                      plat::Window owner) {
    exists = false;
    // A fresh request, so nothing from an earlier run on this object, such as its file name,
    // carries over.
    descriptor = plat::SaveFileRequest();
    descriptor.owner = owner;
    descriptor.filter = filter;
    descriptor.defaultExtension = defaultExtension != nullptr ? defaultExtension : "";
    descriptor.overwritePrompt = true;
    descriptor.hook = CentreDialogHook;
    descriptor.initialFolder = InitialPutFolder(spec, gLastPutFolder);
    // The extension is left out of the proposal: "pic.png" proposes "pic".
    descriptor.fileName = SplitPath(spec.path).base;
    if (descriptor.fileName.empty() && defaultName != nullptr) {
        descriptor.fileName = defaultName;
    }
    return RunPutDialog(descriptor, gLastPutFolder, spec, exists);
}

bool CGetPutFile::CentreDialogHook(plat::Window dialog, plat::SaveHookEvent event,
                                   const std::string&) {
    if (event == plat::SaveHookEvent::InitDone) {
        CentreOnScreen(dialog);
    }
    // For a file name, true accepts it: this hook never refuses one.
    return true;
}
