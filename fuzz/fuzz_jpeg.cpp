// Runs CJpegReader over arbitrary files the way the show does: header, an
// image of the reported size, every row, then the end of the stream. A
// header-only pass, banded reads (band size from the input's length) and
// the centred slide's crop of the middle columns with the rows above it
// passed over get their share.

#include <cstdint>

#include "foundation/file_sp.h"
#include "fuzz_input_file.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "readers/jpeg_reader.h"

namespace {

// Decoding cost grows with the picture whatever the file holds (missing data
// decodes as flat blocks), so big claims are skipped to keep inputs quick:
// a 16 x 65500 arithmetic-coded claim of a megapixel took 30 ms a run, and
// the fuzzer's corpus fills with such inputs.
constexpr uint64_t kMaxPixels = 512ull * 512;
constexpr long kWorkMemoryLimit = 16L * 1024 * 1024;
// Small free allowances keep lying headers and thousands of scans cheap
// (the limits themselves are still exercised).
constexpr uint64_t kFreeBlocks = 1u << 11;
constexpr uint64_t kFreeWork = 1u << 16;

void Limit(CJpegReader& reader) {
    reader.workMemoryLimit = kWorkMemoryLimit;
    reader.freeBlocks = kFreeBlocks;
    reader.freeWork = kFreeWork;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_support::InputFilePath("input.jpg");
    if (path.empty() || !fuzz_support::WriteInput(path, data, size)) {
        return 0;
    }
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return 0;
    }
    if (size % 4 == 1) {
        CJpegReader headerOnly(spec);
        Limit(headerOnly);
        (void)headerOnly.ReadHeader(true);
        return 0;
    }

    CJpegReader reader(spec);
    Limit(reader);
    reader.rowsPerBand = static_cast<int32_t>(size % 3 == 0 ? 0 : size % 17);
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
    if (size % 5 == 2) {
        int32_t left = reader.width / 3;
        int32_t columns = reader.width / 3 > 0 ? reader.width / 3 : 1;
        (void)reader.CropColumns(left, columns);
        (void)reader.SkipRows(reader.height / 3);
    }
    while (reader.rowsDone < reader.height) {
        if (reader.ReadRows(navigator.RowAt(reader.rowsDone), navigator.rowBytes) != resOK) {
            break;
        }
    }
    (void)reader.EndDecompression();
    return 0;
}
