// Writes hostile and damaged files (see tests/support/hostile_files.h).
// Usage: hostile_files KIND <output-folder> [max-bytes]
//   KIND: jpeg, bmp, importer, prefs, store, heavy (large flat pictures of
//   every kind, whole, cut and damaged), first (the pictures of jpeg, bmp
//   and importer together, as glimmerly-tool compose takes them), or
//   compose (first and heavy).
//   max-bytes leaves out bigger files (seed corpora stay quick to mutate).

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "heavy_pictures.h"
#include "support/hostile_files.h"
#include "support/jpeg_fixture.h"

using testing_support::HostileFile;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: hostile_files jpeg|bmp|importer|prefs|store|heavy|first|compose <output-folder> [max-bytes]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        return Usage();
    }
    const std::string kind = argv[1];
    const std::string out = argv[2];
    const unsigned long long maxBytes = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : ~0ull;

    std::vector<HostileFile> files;
    auto take = [&files](std::vector<HostileFile> more) {
        for (HostileFile& file : more) files.push_back(std::move(file));
    };
    const bool first = kind == "first" || kind == "compose";
    if (kind == "jpeg" || first) take(testing_support::HostileJpegFiles());
    if (kind == "bmp" || first) take(testing_support::HostileBmpFiles());
    if (kind == "importer" || first) take(testing_support::HostileImportFiles());
    if (kind == "heavy" || kind == "compose") take(testing_support::HeavyPictureFiles());
    if (kind == "prefs") take(testing_support::HostilePrefsFiles());
    if (kind == "store") take(testing_support::HostileStoreFiles());
    if (files.empty()) {
        return Usage();
    }

    mkdir(out.c_str(), 0755);
    int written = 0;
    for (const HostileFile& file : files) {
        if (file.bytes.size() > maxBytes) continue;
        if (!testing_support::WriteBytes(out + "/" + file.name, file.bytes)) {
            std::fprintf(stderr, "hostile_files: cannot write %s\n", file.name.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("hostile_files: %d %s files in %s\n", written, kind.c_str(), out.c_str());
    return 0;
}
