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

// At most this many names are tried for one picture; each is free when
// tried, so only a run that has made 65536 of them meets taken ones.
constexpr uint32_t kNameAttempts = 0x10000;

// Creates a fresh temporary ".jpg" file, exclusively: a file of that name is
// never reused, so nothing another picture was written to is overwritten.
ResultCode CreateTempJpeg(CFileSp& spec) {
    for (uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        spec.path[0] = '\0';
        ResultCode result = MakeTempSpec(spec);
        if (result != resOK) {
            return result;
        }
        const size_t length = std::strlen(spec.path);
        if (length + 4 >= sizeof(spec.path)) {
            return resBadPath;
        }
        std::memcpy(spec.path + length, ".jpg", 5);
        CFile file(spec);
        result = file.Create("ostv", "JPEG");
        if (result != resFileExists) {
            return result;
        }
    }
    return resFileExists;
}

// Writes the bytes to a new temporary ".jpg" file named in `spec`. True only
// when every byte reached the file; otherwise nothing of it remains, so a
// full or tiny temporary file system leaves no truncated picture to list.
bool WriteTempJpeg(const uint8_t* bytes, size_t size, CFileSp& spec) {
    if (size > UINT32_MAX || CreateTempJpeg(spec) != resOK) {
        return false;
    }
    CFile file(spec);
    bool whole = file.Open(kOpenWrite) == resOK;
    if (whole) {
        uint32_t count = static_cast<uint32_t>(size);
        whole = file.Write(count, bytes) == resOK && count == size;
        // A disk that fills up may say so only when the data goes out.
        whole = whole && file.Flush() == resOK;
        whole = file.Close() == resOK && whole;
    }
    if (!whole) {
        file.Delete();
    }
    return whole;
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
        if (list->Append(spec) != resOK) {
            CFile(spec).Delete();  // a list that cannot grow drops the image
        }
    }
    return resOK;
}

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
