#include "player/image_list.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/app_folder.h"
#include "foundation/file.h"
#include "foundation/temp_spec.h"
#include "platform/platform.h"
#include "readers/importer.h"

namespace {

constexpr const char* kEmbeddedType = "RT_RCDATA";

// Names a fresh temporary ".jpg" file and writes the bytes to it. False only
// when no name could be had; write failures leave an incomplete file, which
// is still listed (showing it then fails like any damaged picture).
bool WriteTempJpeg(const uint8_t* bytes, size_t size, CFileSp& spec) {
    spec.path[0] = '\0';
    if (MakeTempSpec(spec) != resOK) {
        return false;
    }
    const size_t length = std::strlen(spec.path);
    if (length + 4 >= sizeof(spec.path)) {
        return false;
    }
    std::memcpy(spec.path + length, ".jpg", 5);

    CFile file(spec);
    // An earlier run may have left this name behind: the create then fails
    // and the open below truncates and rewrites it.
    file.Create("ostv", "JPEG");
    if (file.Open(kOpenWrite) != resOK) {
        return true;
    }
    if (size <= UINT32_MAX) {
        uint32_t count = static_cast<uint32_t>(size);
        file.Write(count, bytes);
    }
    file.Close();
    return true;
}

}  // namespace

ResultCode LoadEmbeddedImages(CFileSpArray* list) {
    if (list == nullptr) {
        return resOK;
    }
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    for (int id = 0; id < INT_MAX && plat::FindEmbeddedResource(kEmbeddedType, id, &bytes, &size); ++id) {
        if (bytes == nullptr) {
            continue;  // found but nothing to read: left out
        }
        CFileSp spec;
        spec.status = resOK;
        if (!WriteTempJpeg(bytes, size, spec)) {
            continue;
        }
        list->Append(spec);  // a list that cannot grow drops the image
    }
    return resOK;
}

ResultCode ScanProgramFolder(CFileSpArray* list) {
    CFolderScanner scanner(list);
    if (!scanner.ok) {
        return resNoMemory;
    }
    scanner.AddExtension(".bmp");
    scanner.AddExtension(".jpg");
    if (IsQuickTimeAvailable()) {
        for (const char* extension : {".pct", ".gif", ".pbs", ".png", ".sgi", ".tif"}) {
            scanner.AddExtension(extension);
        }
    }
    // Whatever MakeAppFolderSpec returns, the scan goes on; a folder it could
    // not name must not leave the current folder in its place.
    CFileSp folder;
    folder.path[0] = '\0';
    MakeAppFolderSpec("", folder);
    return scanner.Scan(folder.path);
}
