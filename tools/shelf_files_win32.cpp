// The shelf on Windows: the pictures go into the run's folder as hard links
// where the system can make them, else as copies (Windows lets only
// privileged users make symbolic links). Names through the runtime's wide
// calls.

#include "shelf_files.h"

#include <cstdint>

#include "platform/system_paths.h"

const char kPlayerCopyName[] = "glimmerly.exe";

bool ShelvePicture(const std::string& source, const std::string& target, std::string& problem) {
    uint32_t error = 0;
    if (!plat::LinkOrCopyFile(source, target, &error)) {
        problem = "cannot put " + source + " into the temporary folder (system error " + std::to_string(error) + ")";
        return false;
    }
    return true;
}
