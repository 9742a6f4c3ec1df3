/*
 * Resolves a name against the folder of the program file and hands back a complete spec. The name
 * is first translated into a scratch block if it is in the portable form, then the program's
 * folder is written to spec.path and entered. Only after that does a second spec resolve the name,
 * and its fields are copied into the caller's.
 */
#include "foundation/app_folder.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/deleter.h"
#include "foundation/mem_block.h"
#include "foundation/system_error.h"
#include "foundation/system_folder.h"
#include "platform/platform.h"
#include "platform/backend.h"

ResultCode MakeAppFolderSpec(const char* name, CFileSp& spec) {
    if (name == nullptr) {
        name = "";
    }
    // "|data|a.txt": a relative path written the same on every platform.
    CMemBlock* translated = nullptr;
    // Frees the block on every return; name may point into it, so it has to live until Set is
    // done.
    CDeleter<CMemBlock*> releaseTranslated(&translated);
    if (name[0] == '|') {
        size_t length = std::strlen(name + 1);
        if (length >= 0xFFFFFFFFu) {
            return resNoMemory;
        }
        translated = new (std::nothrow) CMemBlock(static_cast<uint32_t>(length + 1));
        if (translated == nullptr || !translated->valid) {
            return resNoMemory;
        }
        char* out = reinterpret_cast<char*>(translated->data);
        // Runs to length inclusive to copy the terminator: "|data|a.txt" has length 10 after the
        // bar, so 11 bytes are written.
        for (size_t i = 0; i <= length; ++i) {
            char c = name[1 + i];
            out[i] = c == '|' ? '/' : c;
        }
        name = out;
    }

    std::string programPath;
    if (!plat::HasBackend() || !plat::ProgramPath(programPath)) {
        return resBadParameter;
    }
    UseProgramSeparators(&programPath[0]);
    size_t slash = programPath.rfind('/');
    if (programPath.empty() || !IsAbsolutePath(programPath.c_str()) || slash == std::string::npos ||
        programPath.size() >= kFileSpNameLimit) {
        return resBadParameter;
    }
    // The folder, ending with its separator.
    size_t folderLength = slash + 1;
    // The zero fill ends the string, as memcpy copies no terminator: "C:/app/show.exe" has its
    // last slash at 6, so 7 characters, "C:/app/", are kept.
    std::memset(spec.path, 0, sizeof(spec.path));
    std::memcpy(spec.path, programPath.data(), folderLength);

    ResultCode result = EnterFolder(spec.path);
    if (result != resOK) {
        return result;
    }

    CFileSp resolved;
    result = resolved.Set(name);
    if (result != resOK) {
        return result;
    }
    spec.volume = resolved.volume;
    spec.directory = resolved.directory;
    std::memcpy(spec.path, resolved.path, sizeof(spec.path));
    spec.status = resOK;
    return resOK;
}
