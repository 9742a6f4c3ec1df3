#pragma once

#include "foundation/file_sp_array.h"
#include "foundation/result_codes.h"
#include "player/compare_file_sps.h"
#include "player/folder_scanner.h"

// The two sources of the image list.

// Writes each embedded image (type "RT_RCDATA", ids 0, 1, 2, ... up to the
// first missing id) to a new temporary ".jpg" file and lists that file.
// Always 0: an image that cannot be written out whole is left out, and
// nothing of it remains on disk, without a report.
ResultCode LoadEmbeddedImages(CFileSpArray* list);

// Gives the scanner the extensions a show lists: ".bmp" and ".jpg", and with
// the importer also ".pct", ".gif", ".pbs", ".png", ".sgi" and ".tif". An
// extension that cannot be added is left out.
void AddShowExtensions(CFolderScanner& scanner, bool withImporter);

// Lists the accepted image files of the program's folder: ".bmp" and ".jpg",
// and with the importer also ".pct", ".gif", ".pbs", ".png", ".sgi" and
// ".tif". Leaves the program's folder current. 0 (nothing listed when Esc is
// held), 6 when the folder cannot be made current, 9 when the list cannot
// grow.
ResultCode ScanProgramFolder(CFileSpArray* list);
