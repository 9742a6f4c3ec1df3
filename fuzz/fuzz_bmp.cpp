// Runs CBmpReader over arbitrary files the way the show does: header, an
// image of the reported size, every row. The band size and a first skip are
// taken from the input's length so that banded reads get their share.

#include <cstdint>

#include "foundation/file_sp.h"
#include "fuzz_input_file.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "readers/bmp_reader.h"

namespace {

// Bigger pictures are skipped: the reader's own buffers do not grow with the
// picture, only the caller's image does.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_support::InputFilePath("input.bmp");
    if (path.empty() || !fuzz_support::WriteInput(path, data, size)) {
        return 0;
    }
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return 0;
    }
    {
        CBmpReader headerOnly(spec, 0);
        (void)headerOnly.ReadHeader(true);
    }

    int32_t band = static_cast<int32_t>(size % 5 == 0 ? 0 : size % 13);
    CBmpReader reader(spec, band);
    if (reader.ReadHeader(false) != resOK) {
        return 0;
    }
    if (static_cast<uint64_t>(reader.width) * static_cast<uint64_t>(reader.height) > kMaxPixels) {
        return 0;
    }
    CImage image(CImCreation(reader.width, reader.height));
    if (!image.valid) {
        return 0;
    }
    CImNavigator navigator(&image);
    if (!navigator.IsUsable()) {
        return 0;
    }
    if (size % 3 == 0) {
        (void)reader.SkipRows(static_cast<int32_t>(size % 7));
    }
    while (reader.rowsDone < reader.height) {
        int32_t before = reader.rowsDone;
        if (reader.ReadRows(navigator.RowAt(reader.rowsDone), navigator.rowBytes) != resOK ||
            reader.rowsDone == before) {
            break;
        }
    }
    return 0;
}
