// Feeds arbitrary bytes to the settings file path: the input becomes
// prefs.dat beside a pretend program, is read, taken or defaulted the way
// the player does, and saved again. The saved file must be exactly the
// record's 148-byte image and a read must agree with the input's bytes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/virtual/virtual_desktop.h"
#include "prefs/prefs.h"

namespace {

std::string gFolder;
std::string gStartFolder;

// The settings code enters the program's folder; libFuzzer's own relative
// paths need the folder it started in.
void RestoreWorkingDirectory() {
    if (!gStartFolder.empty() && chdir(gStartFolder.c_str()) != 0) {
        std::abort();
    }
}

void RemoveScratch() {
    RestoreWorkingDirectory();
    std::remove((gFolder + "/prefs.dat").c_str());
    rmdir(gFolder.c_str());
}

// A scratch folder on a memory file system when there is one: every input
// is saved and synced.
bool SetUpOnce() {
    static bool ready = false;
    static plat::VirtualDesktop desk;
    if (ready) {
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string bases[] = {"/dev/shm", tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp"};
    for (const std::string& base : bases) {
        std::string pattern = base + "/glimmerly-fuzz-prefs-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            gFolder = pattern;
            break;
        }
    }
    if (gFolder.empty()) {
        return false;
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr) {
        return false;
    }
    gStartFolder = cwd;
    std::atexit(RemoveScratch);
    desk.SetProgramPath(gFolder + "/glimmerly");
    plat::InstallBackend(&desk);
    ready = true;
    return true;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool wrote = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && wrote;
}

size_t ReadBack(const std::string& path, uint8_t* out, size_t capacity) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    size_t got = std::fread(out, 1, capacity, file);
    std::fclose(file);
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SetUpOnce()) {
        return 0;
    }
    const std::string prefsPath = gFolder + "/prefs.dat";
    // A lone 0xFF byte stands for no file at all.
    if (size > 0 && data[0] == 0xFF && size == 1) {
        std::remove(prefsPath.c_str());
    } else if (!WriteInput(prefsPath, data, size)) {
        return 0;
    }

    CPrefs prefs;
    uint8_t scratch[kPrefsFileSize];
    std::memset(scratch, 0xA5, sizeof(scratch));
    ResultCode result = prefs.ReadFromFile(scratch);
    if (result == resOK) {
        if (size < kPrefsFileSize || std::memcmp(scratch, data, kPrefsFileSize) != 0) {
            __builtin_trap();  // success must mean the input's first 148 bytes
        }
    } else if (result != resIOError && result != resFileNotFound) {
        __builtin_trap();
    } else if (result == resIOError && size >= kPrefsFileSize) {
        __builtin_trap();
    }

    if (result == resOK && CPrefs::ImageRemembers(scratch)) {
        prefs.LoadImage(scratch);
    } else {
        prefs.ApplyDefaults();
    }
    // Touch the settings the way the show does; any bits are allowed.
    volatile float pace = prefs.secondsPerImage * 1000.0f + prefs.fadeSeconds;
    (void)pace;

    ResultCode saved = prefs.WriteToFile();
    RestoreWorkingDirectory();
    if (saved != resOK) {
        return 0;
    }
    uint8_t expected[kPrefsFileSize];
    prefs.StoreImage(expected);
    uint8_t written[kPrefsFileSize + 1];
    if (ReadBack(prefsPath, written, sizeof(written)) != kPrefsFileSize ||
        std::memcmp(written, expected, kPrefsFileSize) != 0) {
        __builtin_trap();  // the save must be exactly the record's image
    }
    return 0;
}
