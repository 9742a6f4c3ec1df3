#include "play_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_bytes.h"
#include "prefs/prefs.h"

namespace {

constexpr const char* kSettingsName = "prefs.dat";
// The player reads 148 bytes of it; a larger file is still carried whole up
// to this much.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Reads a regular file of the private folder without following a link.
bool ReadPrivate(int folderFd, std::vector<uint8_t>& bytes) {
    const int fd = openat(folderFd, kSettingsName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<uint64_t>(info.st_size) <= kMaxSettingsBytes;
    bytes.clear();
    uint8_t buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
        ok = bytes.size() <= kMaxSettingsBytes;
    }
    ::close(fd);
    return ok;
}

}  // namespace

void CPlaySettings::CopyIn(const CPrivateFolder& privateFolder) {
    placed_ = false;
    original_.clear();
    if (folder_.empty()) {
        return;
    }
    std::vector<uint8_t> own;
    const bool counts = ReadFile(folder_ + "/" + kSettingsName, kMaxSettingsBytes, own) &&
                        own.size() >= kPrefsFileSize && own[kPrefsRememberOffset] != 0;
    if (counts) {
        original_ = std::move(own);
    } else if (!fallback_.empty()) {
        original_ = fallback_;
    } else {
        return;
    }
    const int fd = openat(privateFolder.Fd(), kSettingsName,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    placed_ = WriteAll(fd, original_.data(), original_.size());
    ::close(fd);
}

bool CPlaySettings::CopyOut(const CPrivateFolder& privateFolder, std::string& problem) const {
    std::vector<uint8_t> now;
    if (folder_.empty() || !ReadPrivate(privateFolder.Fd(), now) || (placed_ && now == original_)) {
        return true;
    }
    const std::string target = folder_ + "/" + kSettingsName;
    std::string temp = folder_ + "/.prefs.dat.XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        problem = "cannot keep the settings in " + target + ": " + std::strerror(errno);
        return false;
    }
    // The mode an ordinary new file gets here.
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = WriteAll(fd, now.data(), now.size()) && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        problem = "cannot keep the settings in " + target + ": " + std::strerror(errno);
        unlink(temp.c_str());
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
