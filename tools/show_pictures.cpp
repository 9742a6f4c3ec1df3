#include "show_pictures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/file_sp.h"
#include "player/compare_file_sps.h"
#include "tool_desktop.h"

namespace {

std::string Joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        return folder + name;
    }
    return folder + "/" + name;
}

// The file name part of a path given on this system's command line.
std::string NameOf(const std::string& path) {
    const size_t cut = path.find_last_of(
#ifdef _WIN32
        "/\\:"
#else
        "/"
#endif
    );
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool GatherFolder(const std::string& folder, std::vector<ShowPicture>& pictures, std::vector<std::string>& warnings,
                  std::string& problem) {
    std::vector<std::string> names;
    if (!ListPlainFiles(folder, names)) {
        problem = "cannot read the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct Found {
        CFileSp spec;
        ShowPicture picture;
    };
    std::vector<Found> found;
    for (const std::string& name : names) {
        const PictureKind kind = PictureKindOf(name);
        const std::string path = Joined(folder, name);
        if (kind == PictureKind::None) {
            continue;  // what is no picture by its name
        }
        Found item;
        if (item.spec.Set(path.c_str()) != resOK) {
            warnings.push_back(path + ": the path is too long; left out");
            continue;
        }
        item.picture = ShowPicture{path, name, kind};
        found.push_back(std::move(item));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return CompareFileSps(a.spec, b.spec) < 0; });
    for (Found& item : found) {
        pictures.push_back(std::move(item.picture));
    }
    return true;
}

void GatherPicture(const std::string& path, std::vector<ShowPicture>& pictures, std::vector<std::string>& warnings) {
    bool plain = false;
    if (!PlainFileStatus(path, plain)) {
        warnings.push_back("cannot read " + path + ": " + std::strerror(errno) + "; left out");
        return;
    }
    const std::string name = NameOf(path);
    const PictureKind kind = PictureKindOf(name);
    if (!plain || kind == PictureKind::None) {
        warnings.push_back(path + " is not a picture (JPEG, BMP, PNG, GIF or TIFF); left out");
        return;
    }
    pictures.push_back(ShowPicture{path, name, kind});
}

}  // namespace

int GatherShowPictures(const std::vector<std::string>& inputs, std::vector<ShowPicture>& pictures,
                       std::vector<std::string>& warnings, std::string& problem) {
    if (inputs.size() == 1 && IsFolder(inputs[0])) {
        return GatherFolder(inputs[0], pictures, warnings, problem) ? 0 : 1;
    }
    for (const std::string& input : inputs) {
        if (IsFolder(input)) {
            problem = "one folder, or pictures: " + input + " is a folder";
            return 2;
        }
    }
    for (const std::string& input : inputs) {
        GatherPicture(input, pictures, warnings);
    }
    return 0;
}
