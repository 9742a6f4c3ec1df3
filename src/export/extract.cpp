/*
 * Lets the user choose a destination and copies the program's embedded images there as numbered
 * files. ExtractEmbeddedImages runs the dialog and shows the closing error message,
 * WriteEmbeddedImages walks the ids, and WriteResourceFile writes a single image through CFile. A
 * failed image does not stop the walk: the first failed path is remembered and the rest are still
 * tried.
 */
#include "export/extract.h"

#include <climits>
#include <string>

#include "foundation/busy_cursor.h"
#include "foundation/error_alert.h"
#include "foundation/file.h"
#include "foundation/get_put_file.h"
#include "foundation/path_parts.h"

namespace {

constexpr const char* kEmbeddedType = "RT_RCDATA";
constexpr const char* kExtractExtension = "JPG";
constexpr const char* kExtractFilterDescription = "JPEG files: *.*";
constexpr const char* kExtractFilterPattern = "*.*";

// Writes image0, image1, ... beside the chosen name, with its extension,
// under the wait cursor. Returns the path of the first image that could not
// be written, empty when all were.
std::string WriteEmbeddedImages(const PathParts& chosen) {
    CBusyCursor busy;
    std::string firstUnwritten;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The lookup both fetches the bytes and ends the loop: with ids 0, 1, 2 and 4 present, the
    // walk stops at 3 and 4 is not written. The INT_MAX bound keeps ++id from overflowing.
    for (int id = 0; id < INT_MAX && plat::FindEmbeddedResource(kEmbeddedType, id, &data, &size);
         ++id) {
        if (data == nullptr || size == 0) {
            continue;  // nothing to write: a gap in the numbering
        }
        const std::string path =
            MakePath(chosen.drive, chosen.folder, "image" + std::to_string(id), chosen.extension);
        CFileSp target;
        ResultCode written = target.Set(path.c_str());
        // A path that CFileSp refuses counts as an unwritten image, just like a failed write.
        if (written == resOK) {
            written = WriteResourceFile(data, size, target);
        }
        if (written != resOK && firstUnwritten.empty()) {
            firstUnwritten = path;
        }
    }
    return firstUnwritten;
}

}  // namespace

ResultCode WriteResourceFile(const uint8_t* data, size_t size, const CFileSp& spec) {
    // CFile counts in 32 bits: without the size check, 4294967296 bytes would be cast to a count
    // of 0.
    if (data == nullptr || size > UINT32_MAX) {
        return resBadParameter;
    }
    CFile file(spec);
    // An existing file of that name is opened and overwritten all the same.
    ResultCode result = file.Create("jpg", "ostv");
    if (result != resOK && result != resFileExists) {
        return result;
    }
    result = file.Open(kOpenWrite);
    if (result != resOK) {
        return result;
    }
    uint32_t count = static_cast<uint32_t>(size);
    result = file.Write(count, data);
    // Write hands back in count what it really wrote, so a short write that reports success is
    // still caught here.
    if (result == resOK && count != size) {
        result = resDiskFull;
    }
    // The file is closed after a failed write too, and the write's code takes precedence over the
    // close's.
    const ResultCode closed = file.Close();
    return result != resOK ? result : closed;
}

ResultCode ExtractEmbeddedImages(plat::Window owner) {
    CGetPutFile getPut;
    CFileSp spec;
    bool cancelled = false;
    bool exists = false;
    const SaveFilter filter{{kExtractFilterDescription, kExtractFilterPattern}};
    const ResultCode result =
        getPut.PutFile(spec, cancelled, exists, kExtractExtension, filter, owner);
    // A dialog failure is treated like a cancel and shows no message here.
    if (result != resOK || cancelled) {
        return resCancelled;
    }
    // Of the chosen path the drive, folder and extension are used; the base name is replaced by
    // the numbered one.
    const std::string firstUnwritten = WriteEmbeddedImages(SplitPath(spec.path));
    if (!firstUnwritten.empty()) {
        const std::string text = "Unable to write the file: " + firstUnwritten;
        ShowErrorAlert(text.c_str());
        return resCancelled;
    }
    return resOK;
}
