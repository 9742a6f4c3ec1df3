#include "pictures_folder.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "foundation/file_bytes.h"

namespace {

// A user-dirs.dirs is a few lines.
constexpr uint64_t kMaxUserDirsBytes = 64 * 1024;

// The value of XDG_PICTURES_DIR="..." in user-dirs.dirs: "$HOME/..." or an
// absolute path; empty when the file says nothing usable.
std::string FromUserDirs(const std::string& file, const std::string& home) {
    // Read through the file layer: a pipe under the name never stalls the tool.
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(file.c_str(), kMaxUserDirsBytes, bytes) != resOK) {
        return std::string();
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            return home + value.substr(5);
        }
        if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    return std::string();
}

}  // namespace

std::string UserPicturesFolder() {
    const char* homeValue = std::getenv("HOME");
    if (homeValue == nullptr || homeValue[0] != '/') {
        return std::string();
    }
    const std::string home = homeValue;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configFolder = config != nullptr && config[0] == '/' ? config : home + "/.config";
    const std::string configured = FromUserDirs(configFolder + "/user-dirs.dirs", home);
    return configured.empty() ? home + "/Pictures" : configured;
}
