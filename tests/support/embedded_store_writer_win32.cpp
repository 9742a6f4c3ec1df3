#include <filesystem>
#include <system_error>

#include "platform/embedded_store.h"
#include "platform/system_paths.h"
#include "support/player_show.h"

namespace testing_support {

// On Windows the store is the resources of a program file: the running test
// program is copied to `path` and given the pictures as RT_RCDATA resources.
bool WriteEmbeddedStore(const std::string& path,
                        const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs) {
    std::string self;
    if (!plat::RunningProgramPath(self)) {
        return false;
    }
    std::error_code error;
    std::filesystem::copy_file(self, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        return false;
    }
    return plat::EmbeddedStore::WriteResources(path, blobs, nullptr);
}

}  // namespace testing_support
