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

// Builders of importer files, whole when the claim is small: a PNG (8-bit
// unless told; grey, or colour type 6) whose data fills up to 4 KB of rows, a GIF of one
// frame of imageW x imageH in a screen of screenW x screenH, a grey TIFF of
// one uncompressed strip of stripBytes (64 bytes follow the header).
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height, uint8_t colourType = 0, uint8_t depth = 8);
// An 8 x 8 PNG (118 bytes) with a text chunk after its header claiming
// 0x7FFFFFFF bytes.
std::vector<uint8_t> TextChunkClaimingPng();
std::vector<uint8_t> ClaimingGif(uint16_t screenW, uint16_t screenH, uint16_t imageW, uint16_t imageH);
std::vector<uint8_t> ClaimingTiff(uint32_t width, uint32_t height, uint32_t stripBytes);

// The CRC-32 of zip and PNG.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// A program file: `prefix` bytes standing for the program, then a zip
// archive of stored entries (name, bytes), its offsets counted from the
// archive's own start.
std::vector<uint8_t> ProgramWithArchive(const std::vector<uint8_t>& prefix,
                                        const std::vector<HostileFile>& entries);

}  // namespace testing_support
