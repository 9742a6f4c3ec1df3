// glimmerly-tool compose: one picture composed into a black screen-sized
// image exactly as the player composes a slide (centred at its own size, or
// fitted with --fit), written as PNG or binary PPM by OUTPUT's extension.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/png_writer.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/imported_picture.h"
#include "picture/rows_ready.h"
#include "picture/slide_composer.h"
#include "foundation/result_text.h"
#include "readers/importer.h"
#include "size_option.h"
#include "tool_backend.h"
#include "tool_command.h"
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

// OUTPUT as a file open for writing: made new, or an existing file
// truncated.
ResultCode OpenOutput(CFile& file) {
    ResultCode result = file.Create("", "");
    if (result != resOK && result != resFileExists) {
        return result;
    }
    return file.Open(kOpenWrite);
}

ResultCode WriteBytes(CFile& file, const void* bytes, size_t size) {
    uint32_t count = static_cast<uint32_t>(size);
    const ResultCode result = file.Write(count, bytes);
    return result != resOK ? result : (count == size ? resOK : resFailed);
}

// Binary PPM, in runs of rows; with `ready`, each row once it is published.
ResultCode WritePpm(CFile& file, const CImage& image, CRowsReady* ready) {
    constexpr int32_t kRowsPerWrite = 32;
    const std::string header = "P6\n" + std::to_string(image.width) + " " +
                               std::to_string(image.height) + "\n255\n";
    ResultCode result = WriteBytes(file, header.data(), header.size());
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> rgb(rowBytes * kRowsPerWrite);
    for (int32_t top = 0; result == resOK && top < image.height; top += kRowsPerWrite) {
        const int32_t rows = std::min(kRowsPerWrite, image.height - top);
        for (int32_t r = 0; r < rows; ++r) {
            if (ready != nullptr && !ready->WaitFor(top + r + 1)) {
                return resCancelled;
            }
            const uint8_t* row = image.data + static_cast<size_t>(top + r) * image.rowBytes;
            uint8_t* out = rgb.data() + static_cast<size_t>(r) * rowBytes;
            for (int32_t x = 0; x < image.width; ++x) {
                out[x * 3 + 0] = row[x * 4 + 2];
                out[x * 3 + 1] = row[x * 4 + 1];
                out[x * 3 + 2] = row[x * 4 + 0];
            }
        }
        result = WriteBytes(file, rgb.data(), rowBytes * static_cast<size_t>(rows));
    }
    return result;
}

// The screen image into OUTPUT, as PNG or PPM, each row once it is published
// in `ready`.
ResultCode WriteScreen(const std::string& path, const CImage& screen, bool png, CRowsReady* ready) {
    CFileSp spec;
    const ResultCode named = spec.Set(path.c_str());
    if (named != resOK) {
        return named;
    }
    CFile file(spec);
    ResultCode result = OpenOutput(file);
    if (result == resOK) {
        result = png ? WritePngImage(file, screen, PngFourthByte::kDropped, ready) : WritePpm(file, screen, ready);
    }
    const ResultCode closed = file.IsOpen() ? file.Close() : resOK;
    return result != resOK ? result : closed;
}

// OUTPUT is written on a thread of its own while the picture is composed,
// each row once it is final: compressing or converting overlaps decoding.
// The file is opened only once a first row came, so that a picture that
// cannot be shown leaves no file.
class CScreenWriterThread {
public:
    CScreenWriterThread(const std::string& path, const CImage& screen, bool png)
        : worker_([this, &path, &screen, png] {
              if (ready_.WaitFor(1)) {
                  started_ = true;
                  written_ = WriteScreen(path, screen, png, &ready_);
              }
          }) {}
    ~CScreenWriterThread() { Finish(false); }

    CRowsReady* Rows() { return &ready_; }
    // With `composed` every row is final; otherwise none comes any more.
    // Waits for the writing to end: true when the file was written whole.
    bool Finish(bool composed) {
        if (composed) {
            ready_.Publish(INT32_MAX);
        }
        ready_.Close();
        if (worker_.joinable()) {
            worker_.join();
        }
        return started_ && written_ == resOK;
    }
    // Why the writing failed (after Finish).
    ResultCode Failure() const { return started_ ? written_ : resCancelled; }

private:
    CRowsReady ready_;
    bool started_ = false;
    ResultCode written_ = resFailed;
    std::thread worker_;
};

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
    if (!screen.valid) {
        ToolSay(kTool, "cannot show " + files[0] + ": " + ResultText(resNoMemory));
        return 1;
    }
    // Every way of composing paints the whole screen image, black included.
    CScreenWriterThread writer(output, screen, png);
    int status = 0;
    ResultCode result = resOK;
    if (CSlideComposer::Handles(input)) {
        // The player's own readers need no platform backend: the same
        // composing as a slide's, without the start of a toolkit.
        CSlideComposer composer;
        composer.rowsReady = writer.Rows();
        result = composer.Compose(screen, input, fit);
    } else {
        result = ComposeThroughImporter(screen, input, fit, &status);
    }
    const bool written = writer.Finish(result == resOK && status == 0);
    if (status != 0) {
        return status;
    }
    if (result != resOK) {
        ToolSay(kTool, "cannot show " + files[0] + ": " + ResultText(result));
        return 1;
    }
    if (!written) {
        ToolSay(kTool, "cannot write " + output + ": " + ResultText(writer.Failure()));
        return 1;
    }
    return 0;
}

}  // namespace
