// The three text files of a RealPix export: the HTML page, the pointer file
// realpix.rpm and the timeline realpix.rp. Lines end with carriage returns
// only, one or two after each line as the format's readers expect.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "export/realpix_export.h"
#include "foundation/file_sp_array.h"

namespace {

// WriteLine sends this byte after the text, once for each return asked for, and adds no line feed.
constexpr uint8_t kCarriageReturn = 13;

// The codes a Mac would give these files; carried and ignored here.
constexpr const char* kPageCreator = "MOSS";
constexpr const char* kRealPixCreator = "PNst";
constexpr const char* kTextType = "TEXT";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Measures first and then writes, so text of any length fits without a fixed buffer. The first
// vsnprintf uses up its argument list, which is why the second pass needs the copy made
// beforehand. An empty result or a formatting error (a negative length) gives an empty string.
std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (length > 0) {
        // One extra character makes room for the terminating zero vsnprintf writes; the second
        // resize takes it off again, so size() is the text alone.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

}  // namespace

// CFile::Write takes the byte count by reference and reports back through it, so a write counts as
// good only when the code is resOK and the count is unchanged. A count of 2 leaves a blank line
// after the text, and 0 would join it to the next line.
ResultCode CRealPixExport::WriteLine(CFile& file, int32_t count, const char* text) {
    const size_t length = std::strlen(text);
    uint32_t written = static_cast<uint32_t>(length);
    if (length > UINT32_MAX || file.Write(written, text) != resOK || written != length) {
        ReportFailure("Unable to write to the file. Aborting.");
        return resCancelled;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Set afresh on each turn because Write may change it.
        uint32_t one = 1;
        if (file.Write(one, &kCarriageReturn) != resOK || one != 1) {
            ReportFailure("Unable to write to the file. Aborting.");
            return resCancelled;
        }
    }
    return resOK;
}

ResultCode CRealPixExport::WriteDocument(const CFileSp& spec, const char* creator,
                                         const char* fileKind, const RealPixLines& lines) {
    CFile file(spec);
    // A spec that could not be set may still name another place, so its status is tested before
    // anything is created. The kind ("html", "rpm" or "rp") is used only in the messages.
    if (spec.status != resOK || file.Create(creator, kTextType) != resOK) {
        ReportFailure(Format("Unable to create the %s file. ", fileKind).c_str());
        return resCancelled;
    }
    if (file.Open(kOpenReadWrite) != resOK) {
        ReportFailure(Format("Unable to open the %s file. ", fileKind).c_str());
        return resCancelled;
    }
    // WriteLine has already shown its message by the time it fails, so the loop just stops and no
    // second alert appears.
    for (const auto& line : lines) {
        if (WriteLine(file, line.second, line.first.c_str()) != resOK) {
            return resCancelled;
        }
    }
    return file.Close();
}

// Needs folderSpec and htmlSpec set, as Run does before calling it. Both EMBED tags play the same
// pointer file and share the console name _master, which ties the control panel to the image
// window. Their addresses hold only the data folder's name, so page and folder can be moved
// together.
ResultCode CRealPixExport::WritePage() {
    // Points into the buffer DataFolderName reuses; both Format calls copy the name out before
    // anything else could overwrite it.
    const char* folder = DataFolderName();
    const RealPixLines lines = {
        {"<HTML>", 2},
        {"<HEAD>", 1},
        {"<META NAME=\"GENERATOR\" Content=\"Ostravine Album\">", 1},
        {"<META HTTP-EQUIV=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">", 1},
        {"<TITLE>Document Title</TITLE>", 1},
        {"</HEAD>", 2},
        {"<BODY bgcolor=\"000000\">", 2},
        {"<br>", 1},
        {"<center>", 1},
        {Format("<EMBED align=center SRC=\"%s/realpix.rpm\"  WIDTH=%d HEIGHT=%d "
                "CONTROLS=ImageWindow CONSOLE=_master>",
                folder, exportWidth, exportHeight),
         1},
        {"</center>", 2},
        {"<br>", 1},
        {"<center>", 1},
        {Format("<EMBED align=center WIDTH=%d HEIGHT=36 SRC=\"%s/realpix.rpm\" "
                "CONTROLS=ControlPanel CONSOLE=_master>",
                exportWidth, folder),
         1},
        {"</center>", 2},
        {"</BODY>", 1},
        {"</HTML>", 1},
    };
    return WriteDocument(htmlSpec, kPageCreator, "html", lines);
}

ResultCode CRealPixExport::WritePointer() {
    // Relative: the timeline lies beside the pointer file.
    const RealPixLines lines = {{"file://realpix.rp", 1}};
    return WriteDocument(pointerSpec, kRealPixCreator, "rpm", lines);
}

// With the defaults (start 0, step 3000) and three pictures, the fade-in starts at 0, the
// crossfades to pictures 2 and 3 at 3000 and 6000, and the fade-out at 9000; it lasts 3000 and so
// ends at the stated duration, (3 + 1) * 3000 = 12000. A null list counts as an empty one, as it
// does in WriteImages.
ResultCode CRealPixExport::WriteTimeline(const CFileSpArray* imageList) {
    const int64_t count = imageList != nullptr ? imageList->Count() : 0;
    const int64_t start = startTime;
    const int64_t step = slideDuration;
    // 64-bit: a long list cannot wrap the times around.
    RealPixLines lines = {
        {"<imfl>", 2},
        {Format("<head\ttitle=\"%s\"", title), 1},
        {Format("author=\"%s\"", author), 1},
        {Format("copyright=\"%s\"", copyright), 1},
        {Format("url=\"%s\"", url), 1},
        {Format("BGCOLOR=\"%s\"", backgroundColor), 1},
        {Format("maxfps=\"%d\"", maxFps), 1},
        {Format("preroll=\"%d\"", preroll), 1},
        {Format("duration=\"%lld\"", static_cast<long long>((count + 1) * step)), 1},
        {Format("bitrate=\"%d\"", bitrate), 1},
        {Format("width=\"%d\"\theight=\"%d\"/>", exportWidth, exportHeight), 2},
    };
    // Handles count from 1, file names from 0.
    for (int64_t i = 0; i < count; ++i) {
        // The names must match those WriteImages gives its files: handle 1 is image0.jpg, handle 2
        // is image1.jpg.
        lines.push_back({Format("<image handle=\"%lld\" name=\"image%lld.jpg\"/>",
                                static_cast<long long>(i + 1), static_cast<long long>(i)),
                         1});
    }
    lines.push_back({"<fill start=\"0\" duration=\"0000\" color=\"#000000\"/>", 2});
    lines.push_back({Format("<fadein  start=\"%d\"  duration=\"%d\" target=\"1\" />", startTime,
                            slideDuration),
                     2});
    // Targets are handles, not file numbers. It begins at 2 because the fade-in has already
    // brought in picture 1, so a single picture gets no crossfade.
    for (int64_t target = 2; target <= count; ++target) {
        lines.push_back({Format("<crossfade  start=\"%lld\"  duration=\"%d\" target=\"%lld\" />",
                                static_cast<long long>(start + (target - 1) * step), slideDuration,
                                static_cast<long long>(target)),
                         1});
    }
    // One step after the last picture began to appear. An empty list gets the same time as a
    // single picture.
    const int64_t fadeOut = count >= 1 ? start + count * step : start + step;
    lines.push_back({Format("<fadeout  start=\"%lld\" duration=\"%d\" color=\"#000000\"/>",
                            static_cast<long long>(fadeOut), slideDuration),
                     2});
    lines.push_back({"</imfl>", 1});
    return WriteDocument(timelineSpec, kRealPixCreator, "rp", lines);
}
