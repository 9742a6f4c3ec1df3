#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base_object.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "foundation/get_put_file.h"
#include "foundation/result_codes.h"
#include "platform/platform.h"

class CBusyCursor;
class CFileSpArray;
class CImage;

// The folder in which the export's save dialog was last confirmed; empty at
// start. Separate from the one CGetPutFile remembers.
extern char gLastExportFolder[kFileSpPathCapacity];

// A text file's lines, each with the number of carriage returns after it.
using RealPixLines = std::vector<std::pair<std::string, int32_t>>;

constexpr size_t kRealPixTextCapacity = 256;
constexpr size_t kRealPixColourCapacity = 16;

// The show as a RealPix presentation: an HTML page where the user chooses,
// and beside it the data folder "<page's base name> data" with the pointer
// file realpix.rpm, the timeline realpix.rp and every listed picture as
// image0.jpg, image1.jpg, ... fitted into exportWidth x exportHeight. Text
// files end their lines with carriage returns only.
//
// One object runs one export. Every failure is shown (ShowErrorAlert) and
// ends the export; what was written before it stays.
class CRealPixExport : public CBaseObject {
public:
    CRealPixExport();
    ~CRealPixExport() override;

    CRealPixExport(const CRealPixExport&) = delete;
    CRealPixExport& operator=(const CRealPixExport&) = delete;

    // Asks for the page, creates the data folder and writes the pictures,
    // the timeline, the page and the pointer file, in that order, under the
    // wait cursor. 0 when all were written; 24 when the user cancelled or a
    // failure was shown; the mapped error when the save dialog failed; or the
    // result of a final close that failed.
    ResultCode Run(const CFileSpArray* imageList);

    // The last component of folderSpec's path, whole ("my.show data"). The
    // text lives in a buffer that the next call overwrites.
    const char* DataFolderName();

    // The export's save dialog: opens in the folder of `spec` (else the one
    // last confirmed here, else the program's), proposes `defaultName`,
    // centres itself and refuses a page whose data folder exists. 24 on
    // cancel, the mapped extended error on failure, else 0 with `spec` set
    // to the chosen page and `exists` telling whether it was there.
    ResultCode ChooseHtmlFile(CFileSp& spec, bool& exists, const char* defaultName,
                              const char* defaultExtension, const SaveFilter& filter,
                              plat::Window owner);
    // Centres the dialog; for a confirmed name, false (keep the dialog open)
    // after telling the user when its data folder exists or cannot be
    // probed.
    static bool RealPixDialogHook(plat::Window dialog, plat::SaveHookEvent event,
                                  const std::string& chosenPath);

    // The documents (realpix_documents.cpp).
    // Writes the text and `count` carriage returns; 24 after "Unable to
    // write to the file. Aborting." when any write fails or comes up short.
    ResultCode WriteLine(CFile& file, int32_t count, const char* text);
    ResultCode WriteTimeline(const CFileSpArray* imageList);
    ResultCode WritePage();
    ResultCode WritePointer();

    // The pictures (realpix_images.cpp): each listed file decoded as JPEG
    // and written fitted into the box as imageSpec's folder's image<i>.jpg.
    ResultCode WriteImages(const CFileSpArray* imageList);

    // Where the pictures come from instead, when set: the i-th picture of
    // the list, fitted into the box, handed out through `fitted` (deleted
    // by the export, also on failure); 0 or a failure as ReadFittedImage.
    // glimmerly-tool exports every kind of picture this way.
    using FittedReader = std::function<ResultCode(uint32_t index, const CFileSp& spec, CImage** fitted)>;
    FittedReader fittedReader;

    bool ok = false;
    CFileSp htmlSpec;
    CFileSp folderSpec;
    CFileSp imageSpec;
    CFileSp pointerSpec;
    CFileSp timelineSpec;
    char title[kRealPixTextCapacity];
    char author[kRealPixTextCapacity];
    char copyright[kRealPixTextCapacity];
    char url[kRealPixTextCapacity];
    char backgroundColor[kRealPixColourCapacity];
    int32_t maxFps = 15;
    int32_t preroll = 12000;
    int32_t startTime = 0;
    int32_t slideDuration = 3000;
    int32_t bitrate = 30000;
    int32_t exportWidth = 300;
    int32_t exportHeight = 200;

private:
    // Takes the wait cursor down, then shows the message: every failure
    // ends the export.
    void ReportFailure(const char* text);
    // Creates the file (creator code, type "TEXT"), opens it and writes the
    // lines; "Unable to create the <kind> file. " or "Unable to open the
    // <kind> file. " and 24 when that fails, else the close's result.
    ResultCode WriteDocument(const CFileSp& spec, const char* creator, const char* fileKind,
                             const RealPixLines& lines);

    CBusyCursor* busyCursor = nullptr;
};

// The data folder of a page: its drive, folder and base name followed by
// " data" (/Shows/Trip.htm gives /Shows/Trip data).
std::string RealPixDataFolderPath(const std::string& pagePath);
