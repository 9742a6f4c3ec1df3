/*
 * Runs a RealPix export from the save dialog to the last file. The page the user picks decides
 * everything else: the data folder's path is derived from it, and the picture, pointer and
 * timeline specs are pointed into that folder before any writer runs. The dialog's hook derives
 * the folder by the same function, so a clash is normally caught while the user can still choose
 * another name. Failures found after the dialog go through ReportFailure, which takes down the
 * wait cursor that Run put up.
 */
#include "export/realpix_export.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "foundation/busy_cursor.h"
#include "foundation/deleter.h"
#include "foundation/error_alert.h"
#include "foundation/file_sp_array.h"
#include "foundation/path_parts.h"
#include "foundation/result_text.h"
#include "foundation/web_addresses.h"

// Shared by all export objects, so a later export in the same process can open where the last one
// was confirmed.
char gLastExportFolder[kFileSpPathCapacity] = {};

namespace {

constexpr const char* kDefaultPageName = "RealPix.htm";
constexpr const char* kPageExtension = "htm";
constexpr const char* kPageFilterDescription = "HTML files (*.htm)";
constexpr const char* kPageFilterPattern = "*.htm";
constexpr const char* kDataFolderSuffix = " data";

// Clears the whole array and copies at most N - 1 characters, so the field is zero-terminated even
// when the text is cut: a 16-character field keeps 15. N comes from the array's type, so a plain
// pointer does not compile here.
template <size_t N>
void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// A path without a slash is returned whole; one that ends in a slash gives an empty string.
std::string LastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Points `spec` at `name` in `folder`; on failure (a name too long to hold)
// its status says so, and whoever would create the file refuses.
void PointInto(CFileSp& spec, const std::string& folder, const char* name) {
    // The folder goes in whole and the name already has its extension, so the drive and extension
    // parts stay empty.
    spec.status = spec.Set(MakePath("", folder, name, "").c_str());
}

// Why a folder cannot be made, in words: the permission code stands for a
// read-only disk as well.
std::string FolderCause(ResultCode code) {
    return code == resNoPermission ? std::string("Permission denied, or the disk is read-only") : ResultText(code);
}

}  // namespace

// The extension plays no part, so Trip.htm and Trip.html in one folder share the data folder "Trip
// data".
std::string RealPixDataFolderPath(const std::string& pagePath) {
    const PathParts parts = SplitPath(pagePath.c_str());
    return parts.drive + parts.folder + parts.base + kDataFolderSuffix;
}

// The text arrays have no initialisers in the class, so they must be filled here; the numbers get
// their defaults there. WriteTimeline puts these texts into the head of the timeline.
CRealPixExport::CRealPixExport() {
    SetText(title, "Trovalane");
    SetText(author, "Ostravine Corp.");
    SetText(copyright, kRealPixCopyrightNotice);
    SetText(url, kRealPixVendorWebAddress);
    SetText(backgroundColor, "#FFFFFF");
    ok = true;
}

CRealPixExport::~CRealPixExport() {
    delete busyCursor;
    busyCursor = nullptr;
}

const char* CRealPixExport::DataFolderName() {
    // One buffer for all objects, not one for each: copy the name before another call.
    static char name[kFileSpPathCapacity];
    SetText(name, LastComponent(folderSpec.path).c_str());
    return name;
}

// The cursor goes first so that the alert is not shown under it. Setting the pointer to null
// matters because Run's CDeleter holds the address of this member and would otherwise find a
// cursor already deleted. Calling this with no cursor up is harmless, since deleting null does
// nothing.
void CRealPixExport::ReportFailure(const char* text) {
    delete busyCursor;
    busyCursor = nullptr;
    ShowErrorAlert(text);
}

ResultCode CRealPixExport::ChooseHtmlFile(CFileSp& spec, bool& exists, const char* defaultName,
                                          const char* defaultExtension, const SaveFilter& filter,
                                          plat::Window owner) {
    // Set before the dialog runs, so the caller's variable has a defined value whatever happens
    // there.
    exists = false;
    plat::SaveFileRequest request;
    request.owner = owner;
    request.filter = filter;
    request.defaultExtension = defaultExtension != nullptr ? defaultExtension : "";
    // Run relies on this question having been asked when it deletes an existing page.
    request.overwritePrompt = true;
    request.hook = RealPixDialogHook;
    request.initialFolder = InitialPutFolder(spec, gLastExportFolder);
    request.fileName = defaultName != nullptr ? defaultName : "";
    return RunPutDialog(request, gLastExportFolder, spec, exists);
}

bool CRealPixExport::RealPixDialogHook(plat::Window dialog, plat::SaveHookEvent event,
                                       const std::string& chosenPath) {
    // This event comes with no name to check; whatever other event arrives is treated as a
    // confirmed name.
    if (event == plat::SaveHookEvent::InitDone) {
        CentreOnScreen(dialog);
        return true;
    }
    // Named through a file spec, as Run names it: the same folder for
    // whatever form of the path the dialog hands over.
    CFileSp page;
    ResultCode probe = page.Set(chosenPath.c_str());
    // When the spec refuses the path, the raw path still supplies a folder name for the message,
    // and the failed probe code skips both steps below.
    const std::string folder = RealPixDataFolderPath(probe == resOK ? page.path : chosenPath);
    CFileSp folderSpec;
    if (probe == resOK) {
        probe = folderSpec.Set(folder.c_str());
    }
    if (probe == resOK) {
        CFile probeFile(folderSpec);
        probe = probeFile.ProbeFolder(false);
    }
    // The one outcome that accepts the name: the folder is not there yet, so Run can create it.
    if (probe == resFileNotFound) {
        return true;
    }
    // Only a probe that found the folder means it exists; any other failure
    // (no permission, a read-only disk, a bad path) is named as it is.
    char text[kFileSpPathCapacity + 160];
    if (probe == resOK) {
        std::snprintf(text, sizeof text,
                      "The folder: \"%s\" already exists.  Please choose a different name",
                      LastComponent(folder).c_str());
    } else {
        std::snprintf(text, sizeof text,
                      "The folder: \"%s\" cannot be created: %s.  Please choose a different place",
                      LastComponent(folder).c_str(), FolderCause(probe).c_str());
    }
    ShowErrorAlert(text);
    return false;
}

ResultCode CRealPixExport::Run(const CFileSpArray* imageList) {
    bool exists = false;
    const SaveFilter filter{{kPageFilterDescription, kPageFilterPattern}};
    ResultCode result =
        ChooseHtmlFile(htmlSpec, exists, kDefaultPageName, kPageExtension, filter, nullptr);
    if (result != resOK) {
        return result;
    }
    // If the allocation fails the pointer is null and the export goes on without a wait cursor.
    busyCursor = new (std::nothrow) CBusyCursor;
    CDeleter<CBusyCursor*> dropCursor(&busyCursor);

    // Must follow the dialog, which fills htmlSpec. A path too long to hold is kept as the status
    // and reported below in place of a CreateFolder call.
    folderSpec.status = folderSpec.Set(RealPixDataFolderPath(htmlSpec.path).c_str());
    CFile page(htmlSpec);
    if (page.CanOpen() != resFileNotFound) {
        // The dialog has asked whether to replace it.
        (void)page.Delete();
    }
    CFile folder(folderSpec);
    const ResultCode created = folderSpec.status != resOK ? folderSpec.status : folder.CreateFolder();
    if (created != resOK) {
        // It may have appeared since the dialog's check; any other cause is named.
        const std::string text = created == resAlreadyExists
                                     ? std::string("Unable to create the RealPix data folder.")
                                     : std::string("Unable to create the RealPix data folder: ") +
                                           FolderCause(created) + ".";
        ReportFailure(text.c_str());
        return resCancelled;
    }

    const std::string dataFolder = folderSpec.path;
    // WriteImages takes only the folder and the status from this spec and sets the name anew for
    // each picture.
    PointInto(imageSpec, dataFolder, "image0.jpg");
    PointInto(pointerSpec, dataFolder, "realpix.rpm");
    PointInto(timelineSpec, dataFolder, "realpix.rp");

    // The pictures come first, so the timeline, page and pointer are written only once the files
    // they refer to exist. Each step has shown its own failure, so the code is simply handed back.
    result = WriteImages(imageList);
    if (result != resOK) {
        return result;
    }
    result = WriteTimeline(imageList);
    if (result != resOK) {
        return result;
    }
    result = WritePage();
    if (result != resOK) {
        return result;
    }
    return WritePointer();
}
