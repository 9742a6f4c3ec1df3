/*
 * Forms temporary names from one counter that both public functions draw on, so a number used by
 * either does not come round again until 65536 names have been formed. MakeTempSpec tries its
 * names on disk until one can be created, while NextTempName only forms one.
 */
#include "foundation/temp_spec.h"

#include <cstdio>

#include "foundation/file.h"
#include "foundation/run_temp_folder.h"

namespace {

// Counts down for every name formed; the names carry its low 16 bits.
uint32_t gTempCounter = 0xFFFFFFFFu;

constexpr uint32_t kTempNameCount = 0x10000;

// The next name of the counter in `folder`, `extension` after it.
ResultCode FormTempName(const char* folder, const char* extension, CFileSp& spec) {
    // The number is used up even when the name then does not fit. After 0xFFFF0000 ("axi0000")
    // comes 0xFFFEFFFF, so the names start again at "axiFFFF".
    const uint32_t unique = gTempCounter--;
    const int written = std::snprintf(spec.path, sizeof(spec.path), "%s/axi%04X.TMP%s", folder,
                                      static_cast<unsigned>(unique & 0xFFFFu), extension);
    // snprintf returns the length it wanted to write, so a value equal to the buffer size already
    // means the name was cut.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(spec.path)) {
        return resBadPath;
    }
    return resOK;
}

}  // namespace

ResultCode MakeTempSpec(CFileSp& spec) {
    char folder[kFileSpPathCapacity];
    ResultCode result = RunTempFolder(folder, sizeof(folder));
    if (result != resOK) {
        return result;
    }
    for (uint32_t attempt = 0; attempt < kTempNameCount; ++attempt) {
        result = FormTempName(folder, "", spec);
        if (result != resOK) {
            return result;
        }
        CFile probe(spec);
        result = probe.Create("", "");
        if (result == resOK) {
            probe.Delete();
            return resOK;
        }
        if (result != resFileExists) {
            return result;
        }
    }
    return resFileExists;
}

ResultCode NextTempName(const char* extension, CFileSp& spec) {
    char folder[kFileSpPathCapacity];
    const ResultCode result = RunTempFolder(folder, sizeof(folder));
    if (result != resOK) {
        return result;
    }
    return FormTempName(folder, extension != nullptr ? extension : "", spec);
}
