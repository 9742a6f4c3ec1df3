#pragma once

// A catalogue of hostile and damaged files, made byte by byte: pictures
// whose headers claim far more than their bytes hold (huge frames, thousands
// of empty progressive scans, arithmetic coding, padding that buys size),
// bitmap arrays with lying chains, importer files with huge claims, settings
// files with wild values and program files with damaged appended archives.
// fuzz/hostile_files writes them out, as a corpus for glimmerly-tool compose
// and as a second seed corpus for each fuzz target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct HostileFile {
    std::string name;  // with the extension the program picks its reader by
    std::vector<uint8_t> bytes;
};

std::vector<HostileFile> HostileJpegFiles();
std::vector<HostileFile> HostileBmpFiles();
// PNG, GIF and TIFF files for the importer.
std::vector<HostileFile> HostileImportFiles();
// 148-byte settings images and near misses.
std::vector<HostileFile> HostilePrefsFiles();
// Program files with an appended archive of pictures, damaged in many ways.
std::vector<HostileFile> HostileStoreFiles();

// The CRC-32 of zip and PNG.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// A program file: `prefix` bytes standing for the program, then a zip
// archive of stored entries (name, bytes), its offsets counted from the
// archive's own start.
std::vector<uint8_t> ProgramWithArchive(const std::vector<uint8_t>& prefix,
                                        const std::vector<HostileFile>& entries);

}  // namespace testing_support
