#include "pictures_folder.h"

#include "platform/system_paths.h"

// On Windows: the shell's Pictures folder.
std::string UserPicturesFolder() {
    std::string folder;
    if (!plat::UserPicturesFolderPath(folder)) {
        return std::string();
    }
    return folder;
}
