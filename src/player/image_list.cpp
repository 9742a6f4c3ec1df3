#include "player/image_list.h"

#include "foundation/app_folder.h"
#include "platform/platform.h"
#include "readers/importer.h"

void AddShowExtensions(CFolderScanner& scanner, bool withImporter) {
    scanner.AddExtension(".bmp");
    scanner.AddExtension(".jpg");
    if (withImporter) {
        for (const char* extension : {".pct", ".gif", ".pbs", ".png", ".sgi", ".tif"}) {
            scanner.AddExtension(extension);
        }
    }
}

ResultCode ScanProgramFolder(CFileSpArray* list) {
    CFolderScanner scanner(list);
    if (!scanner.ok) {
        return resNoMemory;
    }
    AddShowExtensions(scanner, IsQuickTimeAvailable());
    // Whatever MakeAppFolderSpec returns, the scan goes on; a folder it could
    // not name must not leave the current folder in its place.
    CFileSp folder;
    folder.path[0] = '\0';
    MakeAppFolderSpec("", folder);
    return scanner.Scan(folder.path);
}
