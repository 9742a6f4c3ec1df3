#pragma once

#include "foundation/file_sp_array.h"
#include "foundation/result_codes.h"
#include "player/compare_file_sps.h"
#include "player/folder_scanner.h"

// The program folder as a source of the image list (the other, the
// pictures embedded in the program file, is CEmbeddedPictures).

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
