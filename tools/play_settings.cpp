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
    hadFile_ = false;
    original_.clear();
    // A pipe or a folder under the name is no settings file: the show starts
    // from the defaults.
    if (folder_.empty() ||
        ReadFileBytes((folder_ + "/" + kSettingsName).c_str(), kMaxSettingsBytes, original_) != resOK) {
        return;
    }
    hadFile_ = true;
    WriteNewFileBytes((runFolder + "/" + kSettingsName).c_str(), original_.data(), original_.size());
}

bool CPlaySettings::CopyOut(const std::string& runFolder, std::string& problem) const {
    std::vector<uint8_t> now;
    if (folder_.empty() ||
        ReadFileBytes((runFolder + "/" + kSettingsName).c_str(), kMaxSettingsBytes, now) != resOK ||
        (hadFile_ && now == original_)) {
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
