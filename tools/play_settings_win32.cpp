// The played folder's settings file on Windows: read and written through the
// runtime's wide calls, put back beside the folder's prefs.dat under a name
// of the tool's own and renamed over it in one step.

#include "play_settings.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "file_bytes.h"
#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace {

constexpr const char* kSettingsName = "prefs.dat";
// The player reads 148 bytes of it; a larger file is still carried whole up
// to this much.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kNameAttempts = 100;

// A new file of exactly these bytes, written to the disk; nothing already at
// the name is taken over. False with errno set.
bool WriteNew(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::wstring wide = plat::SystemPath(path);
    int fd = -1;
    if (wide.empty()) {
        errno = ENOENT;
        return false;
    }
    if (_wsopen_s(&fd, wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) != 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && _commit(fd) == 0;
    const int problem = errno;
    ok = _close(fd) == 0 && ok;
    if (!ok) {
        _wunlink(wide.c_str());
        errno = problem != 0 ? problem : EIO;
    }
    return ok;
}

}  // namespace

void CPlaySettings::CopyIn(const CPrivateFolder& privateFolder) {
    hadFile_ = false;
    original_.clear();
    if (folder_.empty() || !ReadFile(folder_ + "/" + kSettingsName, kMaxSettingsBytes, original_)) {
        return;
    }
    hadFile_ = true;
    WriteNew(privateFolder.Path() + "/" + kSettingsName, original_);
}

bool CPlaySettings::CopyOut(const CPrivateFolder& privateFolder, std::string& problem) const {
    std::vector<uint8_t> now;
    // The private folder holds only what the tool and the player put there.
    if (folder_.empty() || privateFolder.Path().empty() ||
        !ReadFile(privateFolder.Path() + "/" + kSettingsName, kMaxSettingsBytes, now) ||
        (hadFile_ && now == original_)) {
        return true;
    }
    const std::string target = folder_ + "/" + kSettingsName;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string temp =
            folder_ + "/.prefs.dat." + std::to_string(_getpid()) + "-" + std::to_string(counter++);
        if (!WriteNew(temp, now)) {
            if (errno == EEXIST) continue;
            problem = "cannot keep the settings in " + target + ": " + std::strerror(errno);
            return false;
        }
        uint32_t error = 0;
        if (!plat::ReplaceFileByRename(temp, target, &error)) {
            _wunlink(plat::SystemPath(temp).c_str());
            problem = "cannot keep the settings in " + target + " (system error " + std::to_string(error) + ")";
            return false;
        }
        return true;
    }
    problem = "cannot keep the settings in " + target + ": " + std::strerror(EEXIST);
    return false;
}
