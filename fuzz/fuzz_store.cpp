// Runs the embedded image store over arbitrary program files: the archive
// found from its end record, every entry read and checked, and the lookups
// the image list makes. Inputs are mostly a program followed by a damaged
// archive (see the seeds).

#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "platform/embedded_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_support::InputFilePath("program");
    if (path.empty() || !fuzz_support::WriteInput(path, data, size)) {
        return 0;
    }
    uint64_t base = 0;
    uint64_t begin = 0;
    if (plat::EmbeddedStore::LocateArchive(path, &base, &begin) && (begin > size || base > begin)) {
        __builtin_trap();  // the archive must lie inside the file
    }
    plat::EmbeddedStore store(path);
    // The image list asks for ids 0, 1, 2, ... until one is missing.
    unsigned sum = 0;
    for (int id = 0; id < 64; ++id) {
        const uint8_t* blob = nullptr;
        size_t length = 0;
        if (!store.Find("RT_RCDATA", id, &blob, &length)) {
            break;
        }
        if (blob == nullptr) {
            __builtin_trap();
        }
        // Touch every byte, so that a blob pointing outside its storage shows.
        for (size_t i = 0; i < length; ++i) sum += blob[i];
    }
    (void)store.Find("RT_RCDATA", -1, nullptr, nullptr);
    (void)store.Find(nullptr, 0, nullptr, nullptr);
    static volatile unsigned sink;
    sink = sum;
    return 0;
}
