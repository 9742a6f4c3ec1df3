#include "prefs/prefs.h"

#include <cstring>

#include "foundation/app_folder.h"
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
    CFile file(spec);
    file.Delete();  // there may be none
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
    if (result != resOK) {
        return result;
    }
    file.Close();
    return resOK;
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
