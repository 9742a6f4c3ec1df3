// Writes the program's icon at one size as a PNG, for the icon theme of an
// install: glimmerly-icon SIZE OUTPUT.png

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/program_icon.h"
#include "export/png_writer.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 256) {
        std::fprintf(stderr, "usage: glimmerly-icon SIZE OUTPUT.png (SIZE 1 to 256)\n");
        return 2;
    }
    // The icon's bytes are blue, green, red, alpha: an image's own layout.
    CImage icon{CImCreation(size, size)};
    CFileSp spec;
    bool ok = icon.valid && spec.Set(argv[2]) == resOK;
    if (ok) {
        std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
        DrawProgramIcon(pixels.data(), size);
        for (int y = 0; y < size; ++y) {
            std::memcpy(icon.data + static_cast<size_t>(y) * icon.rowBytes, pixels.data() + static_cast<size_t>(y) * size,
                        static_cast<size_t>(size) * 4);
        }
        // A build writes it again over the last one.
        CFile old(spec);
        (void)old.Delete();
        ok = WritePngImage(spec, icon, PngFourthByte::kAlpha) == resOK;
    }
    if (!ok) {
        std::fprintf(stderr, "glimmerly-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
