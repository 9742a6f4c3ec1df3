// glimmerly-tool compose: one picture composed into a black screen-sized
// image exactly as the player composes a slide (centred at its own size, or
// fitted with --fit), written as PNG or binary PPM by OUTPUT's extension.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "platform/qt/qt_backend.h"
#include "player/player.h"
#include "readers/bmp_reader.h"
#include "readers/importer.h"
#include "readers/jpeg_reader.h"
#include "tool_command.h"

namespace {

constexpr int32_t kMaxScreenSide = 16384;

bool ParseScreen(const std::string& text, int32_t* width, int32_t* height) {
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || (*end != 'x' && *end != 'X')) {
        return false;
    }
    const char* rest = end + 1;
    long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') {
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Packed R, G, B rows of the image's pixels (bytes B, G, R, X in memory).
std::vector<uint8_t> RgbRows(const CImage& image) {
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    size_t out = 0;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.data + static_cast<size_t>(y) * image.rowBytes;
        for (int32_t x = 0; x < image.width; ++x) {
            rgb[out++] = row[x * 4 + 2];
            rgb[out++] = row[x * 4 + 1];
            rgb[out++] = row[x * 4 + 0];
        }
    }
    return rgb;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool wrote = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && wrote;
}

std::vector<uint8_t> EncodePpm(const CImage& image) {
    const std::string header = "P6\n" + std::to_string(image.width) + " " +
                               std::to_string(image.height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    const std::vector<uint8_t> rgb = RgbRows(image);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return bytes;
}

// ---- A minimal PNG: 8-bit RGB, no filtering, stored (uncompressed)
// deflate blocks, so no compression library is needed.

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutBe32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z{0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBe32(z, b << 16 | a);
    return z;
}

std::vector<uint8_t> EncodePng(const CImage& image) {
    const std::vector<uint8_t> rgb = RgbRows(image);
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(image.width));
    PutBe32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

int RunCompose(const std::vector<std::string>& args);

ToolCommand gCompose("compose", "[--fit] --screen WxH INPUT OUTPUT",
                     "composes INPUT into a black WxH screen as the player shows it",
                     "The picture is centred at its own size (its middle shows when it is larger\n"
                     "than the screen), or fitted to the screen with its shape kept when --fit is\n"
                     "given, as the player does with \"Up scale small images to fit screen\". OUTPUT\n"
                     "is written as PNG or binary PPM by its extension (.png or .ppm). Needs no display.\n",
                     RunCompose);

int Usage() { return ToolUsageError(gCompose); }

int RunCompose(const std::vector<std::string>& args) {
    bool fit = false;
    int32_t width = 0, height = 0;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fit") {
            fit = true;
        } else if (args[i] == "--screen" && i + 1 < args.size()) {
            if (!ParseScreen(args[++i], &width, &height)) {
                std::fprintf(stderr, "glimmerly-tool compose: bad screen size '%s'\n", args[i].c_str());
                return 2;
            }
        } else {
            files.push_back(args[i]);
        }
    }
    if (width == 0 || files.size() != 2) {
        return Usage();
    }
    const std::string& output = files[1];
    const bool png = EndsWith(output, ".png");
    if (!png && !EndsWith(output, ".ppm")) {
        std::fprintf(stderr, "glimmerly-tool compose: OUTPUT must end in .png or .ppm\n");
        return 2;
    }

    // Nothing is ever shown: the importer and the cursor calls need a
    // backend, not a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    static char qtName[] = "glimmerly-tool";
    static char* qtArgv[] = {qtName, nullptr};
    std::unique_ptr<plat::Backend> backend = CreateQtBackend(qtArgc, qtArgv);
    if (backend == nullptr) {
        std::fprintf(stderr, "glimmerly-tool compose: no platform backend\n");
        return 1;
    }
    StartQuickTime();

    int status = 0;
    {
        CFileSp input;
        if (input.Set(files[0].c_str()) != resOK) {
            std::fprintf(stderr, "glimmerly-tool compose: cannot name %s\n", files[0].c_str());
            status = 1;
        } else if (!CJpegReader::IsJpegFile(input) && !CBmpReader::IsBmpFile(input) &&
                   !IsQuickTimeAvailable()) {
            // The player would put up a message box here; a tool just says so.
            std::fprintf(stderr, "glimmerly-tool compose: unable to load the image: %s\n",
                         input.GetBaseName().c_str());
            status = 1;
        } else {
            CImage screen{CImCreation(width, height)};
            CPlayer player;
            player.prefs.upScaleSmall = fit ? 1 : 0;
            ResultCode result = screen.valid ? resOK : resNoMemory;
            if (result == resOK) {
                screen.Fill(kImBlack);
                result = player.ShowImage(&screen, input);
            }
            if (result != resOK) {
                std::fprintf(stderr, "glimmerly-tool compose: cannot show %s: result %d\n",
                             files[0].c_str(), static_cast<int>(result));
                status = 1;
            } else if (!WriteAll(output, png ? EncodePng(screen) : EncodePpm(screen))) {
                std::fprintf(stderr, "glimmerly-tool compose: cannot write %s\n", output.c_str());
                status = 1;
            }
        }
    }
    StopQuickTime();
    return status;
}

}  // namespace
