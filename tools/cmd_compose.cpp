// glimmerly-tool compose: one picture composed into a black screen-sized
// image exactly as the player composes a slide (centred at its own size, or
// fitted with --fit), written as PNG or binary PPM by OUTPUT's extension.

#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tool_backend.h"
#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "png_encoder.h"
#include "picture/imported_picture.h"
#include "picture/slide_composer.h"
#include "readers/importer.h"
#include "foundation/result_text.h"
#include "size_option.h"
#include "tool_command.h"
#include "tool_paths.h"
#include "tool_report.h"

namespace {

constexpr const char* kTool = "glimmerly-tool compose";

constexpr int32_t kMaxScreenSide = 16384;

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
    FILE* file = OpenFile(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool wrote = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && wrote;
}

// Binary PPM, a row at a time.
bool WritePpm(const std::string& path, const CImage& image) {
    FILE* file = OpenFile(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const std::string header = "P6\n" + std::to_string(image.width) + " " +
                               std::to_string(image.height) + "\n255\n";
    bool wrote = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * 3);
    for (int32_t y = 0; wrote && y < image.height; ++y) {
        const uint8_t* row = image.data + static_cast<size_t>(y) * image.rowBytes;
        for (int32_t x = 0; x < image.width; ++x) {
            rgb[x * 3 + 0] = row[x * 4 + 2];
            rgb[x * 3 + 1] = row[x * 4 + 1];
            rgb[x * 3 + 2] = row[x * 4 + 0];
        }
        wrote = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    }
    return std::fclose(file) == 0 && wrote;
}

std::vector<uint8_t> EncodeScreenPng(const CImage& image) {
    return EncodePng(image.width, image.height, 3, RgbRows(image));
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

// Other types go through the importer as the player shows them, which needs
// the platform backend (no display). `status` is set when the tool ends
// here with a message of its own.
ResultCode ComposeThroughImporter(CImage& screen, const CFileSp& input, bool fit, int* status) {
    if (ToolBackend() == nullptr) {
        ToolSay(kTool, "no platform backend");
        *status = 1;
        return resFailed;
    }
    if (!IsQuickTimeAvailable()) {
        // The player would put up a message box here; a tool just says so.
        ToolSay(kTool, "unable to load the image: " + input.GetBaseName() + " (the image importer is not available)");
        *status = 1;
        return resFailed;
    }
    return ComposeImported(screen, input, fit, nullptr);
}

int RunCompose(const std::vector<std::string>& args) {
    bool fit = false;
    int32_t width = 0, height = 0;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fit") {
            fit = true;
        } else if (args[i] == "--screen" && i + 1 < args.size()) {
            if (!ParseSizeOption(args[++i], 1, kMaxScreenSide, &width, &height)) {
                ToolSay(kTool, "bad screen size '" + args[i] + "'");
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
        ToolSay(kTool, "OUTPUT must end in .png or .ppm");
        return 2;
    }

    CFileSp input;
    if (input.Set(files[0].c_str()) != resOK) {
        ToolSay(kTool, "cannot name " + files[0] + " (a path too long for the player)");
        return 1;
    }
    CImage screen{CImCreation(width, height)};
    ResultCode result = screen.valid ? resOK : resNoMemory;
    if (result == resOK) {
        screen.Fill(kImBlack);
        if (CSlideComposer::Handles(input)) {
            // The player's own readers need no platform backend: the same
            // composing as a slide's, without the start of a toolkit.
            CSlideComposer composer;
            result = composer.Compose(screen, input, fit);
        } else {
            int status = 0;
            result = ComposeThroughImporter(screen, input, fit, &status);
            if (status != 0) {
                return status;
            }
        }
    }
    if (result != resOK) {
        ToolSay(kTool, "cannot show " + files[0] + ": " + ResultText(result));
        return 1;
    }
    if (!(png ? WriteAll(output, EncodeScreenPng(screen)) : WritePpm(output, screen))) {
        ToolSay(kTool, "cannot write " + output + ": " + std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace
