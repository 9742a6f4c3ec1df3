// Shows on Windows: a copy of the player whose RT_RCDATA resources 0, 1, ...
// hold the pictures, written with BeginUpdateResourceW/UpdateResourceW/
// EndUpdateResourceW into a copy beside OUTPUT, which then takes OUTPUT's
// name.

#include "show_writer.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "file_bytes.h"
#include "platform/embedded_store.h"
#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace {

// Writes a new file of exactly these bytes; nothing already at the name is
// taken over.
bool CopyTo(const std::vector<uint8_t>& bytes, const std::string& path, std::string& problem) {
    int fd = -1;
    const std::wstring wide = plat::SystemPath(path);
    if (wide.empty() ||
        _wsopen_s(&fd, wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) != 0) {
        problem = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool wrote = WriteAll(fd, bytes.data(), bytes.size());
    const bool closed = _close(fd) == 0;
    if (!wrote || !closed) {
        problem = "cannot write " + path;
        _wunlink(wide.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteShow(const std::string& output, const std::string& player,
               const std::vector<std::vector<uint8_t>>& pictures, std::string& problem) {
    std::vector<uint8_t> program;
    if (!ReadFile(player, UINT64_MAX >> 1, program)) {
        problem = "cannot read the player " + player + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::pair<int, std::vector<uint8_t>>> resources;
    for (size_t id = 0; id < pictures.size(); ++id) {
        resources.emplace_back(static_cast<int>(id), pictures[id]);
    }
    const std::string temp = output + "." + std::to_string(_getpid()) + ".new";
    if (!CopyTo(program, temp, problem)) {
        return false;
    }
    // The old pictures of a player that is itself a show are replaced whole.
    uint32_t systemError = 0;
    if (!plat::EmbeddedStore::WriteResources(temp, resources, &systemError)) {
        problem = "cannot write the pictures into " + output + " (system error " +
                  std::to_string(systemError) + ")";
        _wunlink(plat::SystemPath(temp).c_str());
        return false;
    }
    if (!plat::ReplaceFileByRename(temp, output, &systemError)) {
        problem = "cannot create " + output + " (system error " + std::to_string(systemError) + ")";
        _wunlink(plat::SystemPath(temp).c_str());
        return false;
    }
    return true;
}
