#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "platform/platform.h"

// A save dialog's file types: pairs of a description and a pattern.
using SaveFilter = std::vector<std::pair<std::string, std::string>>;

// The name proposed when a file spec gives none; every CGetPutFile
// construction puts "Untitled" here.
extern char gDefaultPutName[kFileSpPathCapacity];
// The folder in which a CGetPutFile dialog was last confirmed; empty at
// start. Consulted only when a file spec yields no folder.
extern char gLastPutFolder[kFileSpPathCapacity];

// The save-file dialog: lets the user choose a file to write, starting in
// the folder of a file spec and proposing its base name, and hands the
// choice back in the same file spec. The dialog is centred on the
// screen and asks before an existing file is replaced. Both the start and
// the dialog change the current working directory (to the initial folder,
// then to the chosen file's folder).
class CGetPutFile : public CBaseObject {
public:
    CGetPutFile();
    ~CGetPutFile() override = default;

    CGetPutFile(const CGetPutFile&) = delete;
    CGetPutFile& operator=(const CGetPutFile&) = delete;

    // resOK with cancelled true when the user cancelled (spec unchanged); resOK
    // with spec naming the choice and exists telling whether that file was
    // there; otherwise the mapped failure of the dialog, cancelled false.
    ResultCode PutFile(CFileSp& spec, bool& cancelled, bool& exists, const char* defaultExtension,
                       const SaveFilter& filter, plat::Window owner);
    // The work under PutFile: resCancelled on cancel.
    ResultCode RunSaveDialog(CFileSp& spec, bool& exists, const char* defaultName,
                             const char* defaultExtension, const SaveFilter& filter,
                             plat::Window owner);

    // Centres the dialog once it is set up; never refuses a name.
    static bool CentreDialogHook(plat::Window dialog, plat::SaveHookEvent event,
                                 const std::string& chosenPath);

    bool ok = false;
    plat::SaveFileRequest descriptor;
};

// Moves a window, size kept, to the middle of the screen: (screen - size)
// halved, rounding toward minus infinity, on each axis.
void CentreOnScreen(plat::Window window);

// Where a save dialog on `spec` starts: the folder of its path (with its
// trailing separator), else `lastFolder`, else the program's folder.
std::string InitialPutFolder(const CFileSp& spec, const char* lastFolder);

// Runs a filled-in save dialog: makes its initial folder current, shows it,
// records the folder it left current in `lastFolder` (kFileSpPathCapacity),
// tests whether the chosen file exists and sets `spec` to it. resCancelled on
// cancel, the mapped extended error on failure, Set's result when the chosen
// name is too long for a file spec (spec unchanged then), else resOK.
ResultCode RunPutDialog(plat::SaveFileRequest& request, char* lastFolder, CFileSp& spec,
                        bool& exists);
