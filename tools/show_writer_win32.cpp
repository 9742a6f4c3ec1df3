// Shows on Windows: a copy of the player whose RT_RCDATA resources 0, 1, ...
// hold the pictures, written with BeginUpdateResourceW/UpdateResourceW/
// EndUpdateResourceW into a copy beside OUTPUT, which then takes OUTPUT's
// name.

#include "show_writer.h"

#include <io.h>
#include <process.h>

#include <cstdint>
#include <utility>

#include "foundation/file_bytes.h"
#include "foundation/result_text.h"
#include "platform/embedded_store.h"
#include "platform/system_paths.h"
#include "platform/wide_text.h"

bool WriteShow(const std::string& output, const std::string& player,
               const std::vector<std::vector<uint8_t>>& pictures, std::string& problem) {
    std::vector<uint8_t> program;
    const ResultCode read = ReadFileBytes(player.c_str(), SIZE_MAX, program);
    if (read != resOK) {
        problem = "cannot read the player " + player + ": " + ResultText(read);
        return false;
    }
    std::vector<std::pair<int, std::vector<uint8_t>>> resources;
    for (size_t id = 0; id < pictures.size(); ++id) {
        resources.emplace_back(static_cast<int>(id), pictures[id]);
    }
    const std::string temp = output + "." + std::to_string(_getpid()) + ".new";
    // A new file or nothing: nothing already at the name is taken over.
    const ResultCode copied = WriteNewFileBytes(temp.c_str(), program.data(), program.size());
    if (copied != resOK) {
        problem = "cannot create " + temp + ": " + ResultText(copied);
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
