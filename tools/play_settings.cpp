#include "play_settings.h"

#include "foundation/file_bytes.h"
#include "foundation/result_text.h"
#include "prefs/prefs.h"

namespace {

constexpr const char* kSettingsName = "prefs.dat";
// The player reads 148 bytes of it; a larger file is still carried whole up
// to this much.
constexpr uint64_t kMaxSettingsBytes = 64 * 1024;

}  // namespace

void CPlaySettings::CopyIn(const std::string& runFolder) {
    placed_ = false;
    original_.clear();
    if (folder_.empty()) {
        return;
    }
    // A pipe or a folder under the name is no settings file, and neither is
    // one whose "Remember settings" is off: the player would not take it.
    std::vector<uint8_t> own;
    const bool counts =
        ReadFileBytes((folder_ + "/" + kSettingsName).c_str(), kMaxSettingsBytes, own) == resOK &&
        own.size() >= kPrefsFileSize && own[kPrefsRememberOffset] != 0;
    if (counts) {
        original_ = std::move(own);
    } else if (!fallback_.empty()) {
        original_ = fallback_;
    } else {
        return;
    }
    placed_ = WriteNewFileBytes((runFolder + "/" + kSettingsName).c_str(), original_.data(), original_.size()) ==
              resOK;
}

bool CPlaySettings::CopyOut(const std::string& runFolder, std::string& problem) const {
    std::vector<uint8_t> now;
    if (folder_.empty() ||
        ReadFileBytes((runFolder + "/" + kSettingsName).c_str(), kMaxSettingsBytes, now) != resOK ||
        (placed_ && now == original_)) {
        return true;
    }
    const std::string target = folder_ + "/" + kSettingsName;
    const ResultCode written = CPrefs::WritePrefsFile(target.c_str(), now.data(), now.size());
    if (written != resOK) {
        problem = "cannot keep the settings in " + target + ": " + ResultText(written);
        return false;
    }
    return true;
}

std::vector<uint8_t> FittedSettingsImage() {
    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.upScaleSmall = 1;
    prefs.rememberSettings = 1;
    uint8_t image[kPrefsFileSize];
    prefs.StoreImage(image);
    return std::vector<uint8_t>(image, image + kPrefsFileSize);
}
