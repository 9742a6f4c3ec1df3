#include "prefs/prefs.h"

#include <cstring>

#include "foundation/app_folder.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"

namespace {

constexpr const char* kPrefsFileName = "prefs.dat";
constexpr const char* kPrefsNewFileName = "prefs.dat.new";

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
    CFileSp beside;
    if (MakeAppFolderSpec(kPrefsFileName, spec) != resOK ||
        MakeAppFolderSpec(kPrefsNewFileName, beside) != resOK) {
        return resFailed;
    }
    // The new image is written beside the old file and takes its name only
    // once complete: a full disk or a quota keeps the remembered settings.
    CFile file(beside);
    file.Delete();  // left by a write that was cut off, if any
    ResultCode result = WriteImage(file);
    if (result == resOK) {
        result = file.MoveOver(spec);
    }
    if (result != resOK) {
        file.Delete();
    }
    return result;
}

ResultCode CPrefs::WriteImage(CFile& file) const {
    ResultCode result = file.Create("dat", "ostv");
    if (result != resOK) {
        return result;
    }
    result = file.Open(kOpenWrite);
    if (result != resOK) {
        return result;
    }
    uint8_t image[kPrefsFileSize];
    StoreImage(image);
    uint32_t count = kPrefsFileSize;
    result = file.Write(count, image);
    if (result == resOK && count != kPrefsFileSize) {
        result = resIOError;
    }
    if (result == resOK) {
        result = file.Flush();  // a full disk may say so only here
    }
    const ResultCode closed = file.Close();
    return result != resOK ? result : closed;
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
