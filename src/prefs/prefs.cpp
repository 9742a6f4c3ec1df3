#include "prefs/prefs.h"

#include <cstring>

#include "foundation/app_folder.h"
#include "foundation/file_bytes.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"

namespace {

constexpr const char* kPrefsFileName = "prefs.dat";

}  // namespace

CPrefs::CPrefs() : PrefsFileImage() {
    ok = true;
}

ResultCode CPrefs::ReadFromFile(uint8_t (&scratch)[kPrefsFileSize]) {
    CFileSp spec;
    if (MakeAppFolderSpec(kPrefsFileName, spec) != resOK) {
        return resFailed;
    }
    CFile file(spec);
    ResultCode result = file.Open(kOpenRead);
    if (result != resOK) {
        return result;
    }
    uint32_t count = kPrefsFileSize;
    result = file.Read(count, scratch, true);
    if (result != resOK) {
        return result;
    }
    if (count < kPrefsFileSize) {
        return resIOError;
    }
    file.Close();
    return resOK;
}

ResultCode CPrefs::WriteToFile() {
    CFileSp spec;
    if (MakeAppFolderSpec(kPrefsFileName, spec) != resOK) {
        return resFailed;
    }
    uint8_t image[kPrefsFileSize];
    StoreImage(image);
    return WritePrefsFile(spec.path, image, kPrefsFileSize);
}

ResultCode CPrefs::WritePrefsFile(const char* path, const void* bytes, size_t size) {
    // The new image is written beside the old file under a name of its own
    // and takes the file's name only once complete: a full disk or a quota
    // keeps the remembered settings, and two shows of one folder saving at
    // once never write into each other's file.
    ClearStaleReplacements(path);
    return ReplaceFileBytes(path, bytes, size);
}

void CPrefs::ClearStaleSaves() {
    CFileSp spec;
    if (MakeAppFolderSpec(kPrefsFileName, spec) == resOK) {
        ClearStaleReplacements(spec.path);
    }
}

void CPrefs::LoadImage(const uint8_t (&image)[kPrefsFileSize]) {
    std::memcpy(static_cast<PrefsFileImage*>(this), image, kPrefsFileSize);
}

void CPrefs::StoreImage(uint8_t (&image)[kPrefsFileSize]) const {
    std::memcpy(image, static_cast<const PrefsFileImage*>(this), kPrefsFileSize);
}

void CPrefs::ApplyDefaults() {
    secondsPerImage = 5.0f;
    fadeSeconds = 2.0f;
    fadeOn = 1;
    showFileNames = 0;
    upScaleSmall = 0;
    downScaleLarge = 1;
    moviesDoubleSized = 0;
    rememberSettings = 0;
}
