/*
 * Places pictures as symbolic links; an existing target is an error, and a relative source
 * resolves from the link's folder.
 */
#include "shelf_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

const char kPlayerCopyName[] = "glimmerly";

bool ShelvePicture(const std::string& source, const std::string& target, std::string& problem) {
    if (symlink(source.c_str(), target.c_str()) != 0) {
        problem = "cannot link " + source + " into the temporary folder: " + std::strerror(errno);
        return false;
    }
    return true;
}
