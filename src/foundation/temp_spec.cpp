#include "foundation/temp_spec.h"

#include <cstdio>

#include "foundation/file.h"
#include "foundation/run_temp_folder.h"

namespace {

// Counts down for every name formed; the names carry its low 16 bits.
uint32_t gTempCounter = 0xFFFFFFFFu;

constexpr uint32_t kTempNameCount = 0x10000;

}  // namespace

ResultCode MakeTempSpec(CFileSp& spec) {
    char folder[kFileSpPathCapacity];
    ResultCode result = RunTempFolder(folder, sizeof(folder));
    if (result != resOK) {
        return result;
    }
    for (uint32_t attempt = 0; attempt < kTempNameCount; ++attempt) {
        uint32_t unique = gTempCounter--;
        int written = std::snprintf(spec.path, sizeof(spec.path), "%s/axi%04X.TMP", folder,
                                    static_cast<unsigned>(unique & 0xFFFFu));
        if (written < 0 || static_cast<size_t>(written) >= sizeof(spec.path)) {
            return resBadPath;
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
