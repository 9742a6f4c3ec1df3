// Runs the importer path over arbitrary files the way the show does for a
// picture that is neither JPEG nor BMP: the Qt image importer (offscreen)
// reads the natural size, the picture is drawn into an offscreen buffer and
// composed into a small screen image, centred or fitted. The file is named
// .png, .gif or .tif by its first bytes (by the first byte's value when they
// are none of those), and fitted when its length is odd. Pictures larger
// than kMaxPixels have their size read only: drawing costs their buffer
// whatever the file holds, and a few claims of 8192 x 8192 among the seeds
// made the whole run crawl.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/file_sp.h"
#include "fuzz_input_file.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "platform/qt/qt_backend.h"
#include "player/player.h"
#include "readers/importer.h"

namespace {

constexpr int64_t kMaxPixels = 512 * 512;

bool StartOnce() {
    static bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz_importer";
        static char* argv[] = {name, nullptr};
        // Kept for the whole run: the backend owns the application object.
        static std::unique_ptr<plat::Backend> backend = CreateQtBackend(argc, argv);
        return backend != nullptr && StartQuickTime();
    }();
    return started;
}

// The importer takes the format from the extension alone.
const char* LeafFor(const uint8_t* data, size_t size) {
    static const char* const kLeaves[] = {"input.png", "input.gif", "input.tif"};
    if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return kLeaves[0];
    if (size >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') return kLeaves[1];
    if (size >= 2 && ((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) return kLeaves[2];
    return kLeaves[size > 0 ? data[0] % 3 : 0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!StartOnce()) {
        return 0;
    }
    const char* leaf = LeafFor(data, size);
    const bool fit = (size & 1) != 0;
    // One folder per process, one file name per extension.
    const std::string& any = fuzz_support::InputFilePath("input.png");
    if (any.empty()) {
        return 0;
    }
    const std::string path = any.substr(0, any.rfind('/') + 1) + leaf;
    if (!fuzz_support::WriteInput(path, data, size)) {
        return 0;
    }
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return 0;
    }
    plat::WinRect bounds;
    if (!GetQuickTimeBounds(bounds, spec.path) ||
        static_cast<int64_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top) > kMaxPixels) {
        if (path != any) {
            unlink(path.c_str());
        }
        return 0;
    }
    CImage screen{CImCreation(64, 48)};
    if (!screen.valid) {
        return 0;
    }
    screen.Fill(kImBlack);
    CPlayer player;
    player.prefs.upScaleSmall = fit ? 1 : 0;
    (void)player.ShowImage(&screen, spec);
    if (path != any) {
        unlink(path.c_str());  // only the first name is removed at exit
    }
    return 0;
}
