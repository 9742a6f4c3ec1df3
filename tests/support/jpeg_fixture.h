#pragma once

// Encodes JPEG fixtures with libjpeg for tests, fuzz seeds and benchmarks.
// Pixels are packed rows, top row first: 1 byte per pixel for grayscale,
// R, G, B for colour, C, M, Y, K for CMYK.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

enum class JpegKind { Gray, Rgb, Cmyk };

struct JpegOptions {
    int quality = 90;
    bool progressive = false;
    // MCU rows between restart markers; 0 for none.
    int restartRows = 0;
    // 4:4:4 instead of the library's default 4:2:0 for colour.
    bool fullChroma = false;
    // Arithmetic instead of Huffman entropy coding.
    bool arithmetic = false;
    // Sequential, but one scan per component (not interleaved), so that the
    // decoder keeps the whole picture's coefficients as for a progressive file.
    bool scanPerComponent = false;
    // Sampling factors of the first colour component (the others stay at
    // 1 x 1): 4:2:2 is 2 x 1, 4:4:0 is 1 x 2, 4:1:1 is 4 x 1. 0 keeps what
    // the settings above give.
    int lumaH = 0;
    int lumaV = 0;
};

// Bytes of a JPEG stream; empty when the encoder refused the input.
std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, JpegKind kind,
                                const JpegOptions& options = JpegOptions());
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                JpegKind kind, const JpegOptions& options = JpegOptions());
bool WriteJpegFile(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                   int height, JpegKind kind, const JpegOptions& options = JpegOptions());

// Bytes per pixel of a kind: 1, 3 or 4.
int JpegKindComponents(JpegKind kind);

// A width x height RGB picture with colour gradients, fine stripes and a
// little noise, so that the encoder has detail to work on.
std::vector<uint8_t> MakeColourfulRgb(int width, int height, uint32_t seed = 1);
// The same size filled with one value per component.
std::vector<uint8_t> MakeSolid(int width, int height, JpegKind kind,
                               const std::vector<uint8_t>& value);

// Writes bytes to a file, replacing it; false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace testing_support
