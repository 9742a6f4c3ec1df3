// glimmerly-tool web: a show for today's browsers. Writes OUTPUT.html, one
// page with its style and script inline, and beside it the folder
// "<base> files" with the pictures fitted into the box as JPEG files. The
// page plays them as the player plays a show and asks for nothing else, so
// that the two play from a disk or any static web host as they are.

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "export/web_show_page.h"
#include "foundation/batch_runner.h"
#include "foundation/file.h"
#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/path_parts.h"
#include "picture_reencoder.h"
#include "prefs/prefs_dialog.h"
#include "progress_line.h"
#include "show_options.h"
#include "show_pictures.h"
#include "size_option.h"
#include "tool_command.h"
#include "tool_desktop.h"
#include "tool_report.h"
#include "web_picture.h"

namespace {

constexpr const char* kTool = "glimmerly-tool web";
constexpr int32_t kDefaultBoxWidth = 1920;
constexpr int32_t kDefaultBoxHeight = 1080;
constexpr int32_t kLargestBoxSide = 16384;
constexpr float kLongestSeconds = 3600.0f;

struct WebOptions {
    int32_t boxWidth = kDefaultBoxWidth;
    int32_t boxHeight = kDefaultBoxHeight;
    WebShowTiming timing;
    ShowOptions show;                   // --order and --recursive
    std::vector<std::string> operands;  // OUTPUT, then the inputs
};

// One picture to make: where from, under which name in the folder.
struct WebJob {
    CheckedPicture picture;
    std::string name;  // the picture's own file name, as "Show file names" draws it
    std::string fileName;
    CFileSp target;
};

// Anything of that name, a dangling link too.
bool Exists(const char* path) { return EntryExists(path); }

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& option, std::string& value) {
    const std::string& arg = args[i];
    if (arg.rfind(option + "=", 0) == 0) {
        value = arg.substr(option.size() + 1);
        return true;
    }
    if (arg != option) {
        return false;
    }
    value = i + 1 < args.size() ? args[++i] : std::string();
    return true;
}

bool ParseSecondsOption(const std::string& option, const std::string& value, float& out) {
    if (!ParseSeconds(out, value.c_str(), 0.0f, kLongestSeconds) || value.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(kLongestSeconds));
        ToolSay(kTool, option + " takes seconds from 0 to " + text + ", not '" + value + "'");
        return false;
    }
    return true;
}

// False after a message on stderr.
bool ParseOptions(const std::vector<std::string>& args, WebOptions& options) {
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--names") {
            options.timing.showFileNames = true;
        } else if (TakeValue(args, i, "--size", value)) {
            if (!ParseSizeOption(value, 2, kLargestBoxSide, &options.boxWidth, &options.boxHeight)) {
                ToolSay(kTool, "--size takes WxH, each from 2 to " + std::to_string(kLargestBoxSide) + ", not '" +
                                   value + "'");
                return false;
            }
        } else if (TakeValue(args, i, "--seconds", value)) {
            if (!ParseSecondsOption("--seconds", value, options.timing.secondsPerImage)) return false;
        } else if (TakeValue(args, i, "--fade", value)) {
            if (!ParseSecondsOption("--fade", value, options.timing.fadeSeconds)) return false;
        } else if (arg == "--recursive" || arg == "--order" || arg.rfind("--order=", 0) == 0) {
            // The options every command that makes a show takes.
            std::vector<std::string> showArgs{arg};
            if (arg == "--order" && i + 1 < args.size()) showArgs.push_back(args[++i]);
            if (!ParseShowOptions(kTool, showArgs, kOrderOptions, options.show)) return false;
        } else {
            ToolSay(kTool, "unknown option " + arg);
            return false;
        }
    }
    return true;
}

// The picture's name in the folder: its own name as a JPEG file, numbered
// when another picture has it already (letter case aside, as some systems
// and hosts ignore it).
std::string UniqueFileName(const std::string& name, std::set<std::string>& taken) {
    const size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    if (stem.empty()) stem = "picture";
    std::string unique = stem + ".jpg";
    for (int n = 2; taken.count(Lower(unique)) != 0; ++n) {
        unique = stem + " (" + std::to_string(n) + ").jpg";
    }
    taken.insert(Lower(unique));
    return unique;
}

// Removes what a failed run made: its pictures, the folder, the page's
// scratch file.
void Undo(const std::vector<CFileSp>& made, const CFileSp& folder) {
    for (const CFileSp& spec : made) {
        CFile file(spec);
        (void)file.Delete();
    }
    CFile folderFile(folder);
    (void)folderFile.DeleteFolder();
}

// Writes the page beside its final name and moves it over that name, so
// that a page already there is replaced whole or not at all.
bool WritePage(const CFileSp& pageSpec, const std::string& text, std::string& problem) {
    const ResultCode result = ReplaceFileBytes(pageSpec.path, text.data(), text.size());
    if (result != resOK) {
        problem = std::string("cannot write the page ") + pageSpec.path + " (" + WhyNotWritten(result) + ")";
        return false;
    }
    return true;
}

int RunWeb(const std::vector<std::string>& args);

ToolCommand gWeb(
    "web", "[--size WxH] [--seconds S] [--fade S] [--names] [--order ORDER] [--recursive] OUTPUT.html FOLDER | PICTURE...",
    "writes OUTPUT.html and the folder \"OUTPUT files\": a show that plays in a web browser",
    "The page plays the pictures as the player plays a show: full window on black,\n"
    "each picture centred and fitted, revealed row by row from the top over the fade,\n"
    "one pass, then an end page with \"Play again\". Keys: space pause and continue,\n"
    "down arrow or a click next, up arrow previous, left and right arrows slower and\n"
    "faster by 2 seconds, 0-9 seconds per picture, home first, f full screen, ? the\n"
    "keys, esc leaves full screen; on touch screens a tap or a swipe to the left is\n"
    "next, a swipe to the right previous.\n"
    "\n"
    "The pictures are the FOLDER's in show order (--order, natural by default), or\n"
    "the PICTUREs in the order given unless --order is given (JPEG, BMP, PNG, GIF,\n"
    "TIFF); each is checked as play checks it, and what cannot be shown is left out\n"
    "with a line each. Each is written into the folder \"<base> files\" beside the\n"
    "page under its own name as a JPEG file (quality 85), upright, scaled down to\n"
    "fit --size (1920x1080 unless given) and never enlarged. The page\n"
    "has its script and style inside and loads nothing but those pictures, so the\n"
    "page and the folder play from a disk or any web host as they are. An existing\n"
    "folder of that name is refused; the page replaces a file of its name.\n"
    "\n"
    "--size WxH    the box the pictures are scaled down to fit (1920x1080 unless given)\n"
    "--seconds S   seconds per picture (5 unless given); the reveal counts into them,\n"
    "              and a picture stepped to gets them whole\n"
    "--fade S      length of the row-by-row reveal (2 unless given; 0 shows at once)\n"
    "--names       draws each picture's file name in the lower left, as the player's\n"
    "              \"Show file names\" does\n"
    "--order ORDER natural, name, date or random; --recursive the folders below too\n"
    "              (see glimmerly-tool play --help)\n",
    RunWeb);

// Where the show goes: the page and the folder beside it.
struct WebTarget {
    CFileSp page;
    CFileSp folder;
    std::string base;        // the page's name without its extension: its title
    std::string folderName;  // "<base> files"
};

bool HasPageExtension(const std::string& path) {
    const std::string lower = Lower(path);
    const auto endsWith = [&](const std::string& suffix) {
        return lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".html") || endsWith(".htm");
}

// The page (".html" added to a bare name) and its folder, which must not
// exist yet. 0, or the exit status after a message.
int NameTarget(const std::string& output, WebTarget& target) {
    std::string pagePath = AbsolutePath(output);
    if (pagePath.empty() || pagePath.back() == '/' || IsFolder(pagePath)) {
        ToolSay(kTool, "cannot name the page " + output);
        return 2;
    }
    if (!HasPageExtension(pagePath)) {
        pagePath += ".html";
    }
    const PathParts parts = SplitPath(pagePath.c_str());
    target.base = parts.base;
    target.folderName = parts.base + " files";
    if (parts.base.empty() || target.page.Set(pagePath.c_str()) != resOK ||
        target.folder.Set((parts.folder + target.folderName).c_str()) != resOK) {
        ToolSay(kTool, "cannot name the page " + output);
        return 2;
    }
    if (Exists(target.folder.path)) {
        ToolSay(kTool, std::string(target.folder.path) + " exists already; remove it or name another page");
        return 1;
    }
    return 0;
}

// The show's pictures, with a line for each left out. 0, or the exit
// status after a message.
int Gather(const WebOptions& options, std::vector<CheckedPicture>& pictures) {
    std::string problem;
    const std::vector<std::string> inputs(options.operands.begin() + 1, options.operands.end());
    CShowPictures chosen;
    const int gathered = chosen.Choose(inputs, options.show, problem);
    if (gathered != 0) {
        ToolSay(kTool, problem);
        return gathered == 2 ? ToolUsageError(gWeb) : 1;
    }
    for (const std::string& warning : chosen.LeftOut("; left out")) {
        ToolSay(kTool, warning);
    }
    pictures = chosen.Shown();
    if (pictures.empty()) {
        ToolSay(kTool, "no pictures to show");
        return 1;
    }
    return 0;
}

// Each picture under its name in the folder; one whose path would be too
// long is left out with a line.
std::vector<WebJob> PlanJobs(const std::vector<CheckedPicture>& pictures, const CFileSp& folder) {
    std::vector<WebJob> jobs;
    std::set<std::string> taken;
    for (const CheckedPicture& picture : pictures) {
        const std::string name = FileNameOf(picture.label);
        WebJob job{picture, name, UniqueFileName(name, taken), CFileSp()};
        if (job.target.Set((std::string(folder.path) + "/" + job.fileName).c_str()) != resOK) {
            ToolSay(kTool, picture.label + ": the name is too long for the folder; left out");
            continue;
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The pictures decoded, fitted and compressed on the workers (those of the
// importer's types decoded on this thread, a few ahead) and written in show
// order: those written go into `shown`, those that cannot be read are left
// out with a line. A file that cannot be written stops the batch.
class CWebJob : public CBatchJob {
public:
    struct Slot {
        std::unique_ptr<CImage> picture;
        std::vector<uint8_t> jpeg;
        bool ready = false;
        std::string problem;
    };

    CWebJob(const std::vector<WebJob>& jobs, const WebOptions& options, const WebTarget& target,
            std::vector<CFileSp>& made, std::vector<WebShowPicture>& shown, size_t slots)
        : jobs_(jobs), options_(options), target_(target), made_(made), shown_(shown), slots_(slots),
          progress_(kTool, jobs.size()) {}

    void Begin(size_t index, size_t slot) override {
        Slot& out = slots_[slot];
        out = Slot();
        const CheckedPicture& picture = jobs_[index].picture;
        if (picture.kind == PictureKind::Imported) {
            Decode(picture, out);
        }
    }

    void Work(size_t index, size_t slot) override {
        Slot& out = slots_[slot];
        const CheckedPicture& picture = jobs_[index].picture;
        if (picture.kind != PictureKind::Imported) {
            Decode(picture, out);
        }
        if (out.picture != nullptr) {
            out.ready = EncodeWebPicture(*out.picture, out.jpeg, out.problem, picture.path);
            out.picture.reset();
        }
    }

    bool Deliver(size_t index, size_t slot) override {
        Slot out = std::move(slots_[slot]);
        slots_[slot] = Slot();
        const WebJob& job = jobs_[index];
        if (out.ready) {
            const WebPictureResult result = WriteWebPicture(job.target, out.jpeg);
            if (result.targetFailed) {
                progress_.Break();
                ToolSay(kTool, result.problem + "; nothing written");
                made_.push_back(job.target);
                failed = true;
                return false;
            }
            made_.push_back(job.target);
            shown_.push_back(WebShowPicture{RelativeAddress(target_.folderName, job.fileName), job.name});
        } else {
            progress_.Break();
            ToolSay(kTool, out.problem + "; left out");
        }
        progress_.Done(index + 1);
        return true;
    }

    bool failed = false;

private:
    void Decode(const CheckedPicture& picture, Slot& out) const {
        if (!DecodeWebPicture(picture.path, picture.kind, picture.exif.orientation, options_.boxWidth,
                              options_.boxHeight, out.picture, out.problem)) {
            out.picture.reset();
        }
    }

    const std::vector<WebJob>& jobs_;
    const WebOptions& options_;
    const WebTarget& target_;
    std::vector<CFileSp>& made_;
    std::vector<WebShowPicture>& shown_;
    std::vector<Slot> slots_;
    CProgressLine progress_;
};

// Makes the pictures in show order (CWebJob). False, after a message, when
// a file could not be written; `made` names what was.
bool MakePictures(const std::vector<WebJob>& jobs, const WebOptions& options, const WebTarget& target,
                  std::vector<CFileSp>& made, std::vector<WebShowPicture>& shown) {
    CBatchRunner runner;
    CWebJob job(jobs, options, target, made, shown, runner.SlotCount());
    (void)runner.Run(job, jobs.size());
    return !job.failed;
}

int RunWeb(const std::vector<std::string>& args) {
    WebOptions options;
    if (!ParseOptions(args, options) || options.operands.size() < 2) {
        return ToolUsageError(gWeb);
    }
    WebTarget target;
    const int named = NameTarget(options.operands[0], target);
    if (named != 0) {
        return named;
    }
    std::vector<CheckedPicture> pictures;
    const int gathered = Gather(options, pictures);
    if (gathered != 0) {
        return gathered;
    }
    // Names first, so that each picture can then be made on its own.
    const std::vector<WebJob> jobs = PlanJobs(pictures, target.folder);

    const ResultCode madeFolder = CFile(target.folder).CreateFolder();
    if (madeFolder != resOK) {
        ToolSay(kTool, std::string("cannot make the folder ") + target.folder.path + " (" +
                           WhyNotWritten(madeFolder) + ")");
        return 1;
    }
    std::vector<CFileSp> made;
    std::vector<WebShowPicture> shown;
    std::string problem;
    if (!MakePictures(jobs, options, target, made, shown)) {
        Undo(made, target.folder);
        return 1;
    }
    if (shown.empty()) {
        ToolSay(kTool, "none of the pictures could be read; nothing written");
        Undo(made, target.folder);
        return 1;
    }
    if (!WritePage(target.page, WebShowPage(target.base, shown, options.timing), problem)) {
        ToolSay(kTool, problem + "; nothing written");
        Undo(made, target.folder);
        return 1;
    }
    std::printf("%s: %s plays %zu picture%s from \"%s\"\n", kTool, target.page.path, shown.size(),
                shown.size() == 1 ? "" : "s", target.folderName.c_str());
    return 0;
}

}  // namespace
