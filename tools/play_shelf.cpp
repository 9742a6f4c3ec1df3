#include "play_shelf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "picture_kind.h"
#include "player/folder_scanner.h"
#include "player/image_list.h"
#include "shelf_files.h"
#include "tool_desktop.h"

namespace {

// The longest private folder path the tool makes is far below this; a link
// name longer than the rest would give a path the player cannot name.
constexpr size_t kPrivateFolderRoom = 64;

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The player's own test of a name, with every extension the importer adds.
class CShowNames {
public:
    CShowNames() : scanner_(nullptr) { AddShowExtensions(scanner_, true); }
    bool Accepts(const std::string& name) const { return scanner_.Accepts(name.c_str()); }

private:
    CFolderScanner scanner_;
};

bool CopyProgram(const std::string& from, const std::string& to, std::string& problem) {
    std::vector<uint8_t> program;
    const ResultCode read = ReadFileBytes(from.c_str(), SIZE_MAX, program);
    if (read != resOK) {
        problem = "cannot read the player " + from + ": " + ResultText(read);
        return false;
    }
    const ResultCode written = WriteNewFileBytes(to.c_str(), program.data(), program.size(), true);
    if (written != resOK) {
        problem = "cannot copy the player into the temporary folder: " + ResultText(written);
        return false;
    }
    return true;
}

}  // namespace

std::string CPlayShelf::ShownName(const std::string& fileName) {
    static const CShowNames names;
    if (names.Accepts(fileName)) {
        return fileName;
    }
    struct Alias {
        const char* extension;
        const char* shown;
    };
    static const Alias kAliases[] = {{"jpeg", "jpg"}, {"jpe", "jpg"}, {"jfif", "jpg"}, {"tiff", "tif"}};
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    const std::string extension = fileName.substr(dot + 1);
    for (const Alias& alias : kAliases) {
        if (Lower(extension) != alias.extension) continue;
        std::string shown = alias.shown;
        if (extension[0] >= 'A' && extension[0] <= 'Z') {
            for (char& c : shown) c = static_cast<char>(c - 'a' + 'A');
        }
        const std::string name = fileName.substr(0, dot + 1) + shown;
        return names.Accepts(name) ? name : std::string();
    }
    return std::string();
}

void CPlayShelf::Add(const std::string& source, const std::string& name) {
    std::string unique = name;
    const size_t dot = name.rfind('.');
    for (int n = 2; taken_.count(unique) != 0; ++n) {
        unique = name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
    }
    if (unique.size() + kPrivateFolderRoom >= kFileSpNameLimit) {
        warnings_.push_back(source + ": the name is too long for the player; left out");
        return;
    }
    taken_.insert(unique);
    items_.push_back(Item{source, unique});
}

bool CPlayShelf::CollectFolder(const std::string& folder, std::string& problem) {
    std::string real;
    std::vector<std::string> names;
    if (!RealPath(folder, real) || !ListPlainFiles(real, names)) {
        problem = "cannot read the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    settingsFolder_ = real;
    // Names the player lists as they are come first, so that they keep
    // their names when an alias would give the same one.
    std::vector<std::pair<bool, std::string>> candidates;
    for (const std::string& name : names) {
        const std::string shown = ShownName(name);
        if (shown.empty()) {
            continue;  // what the player does not list
        }
        candidates.emplace_back(shown != name, name);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& candidate : candidates) {
        Add(real + "/" + candidate.second, ShownName(candidate.second));
    }
    return true;
}

void CPlayShelf::CollectPicture(const std::string& picture) {
    bool plain = false;
    if (!PlainFileStatus(picture, plain)) {
        warnings_.push_back("cannot read " + picture + ": " + std::strerror(errno) + "; left out");
        return;
    }
    const std::string shown = ShownName(FileNameOf(picture));
    std::string real;
    if (!plain || shown.empty()) {
        warnings_.push_back(picture + " is not a picture the player shows; left out");
        return;
    }
    if (!RealPath(picture, real)) {
        warnings_.push_back("cannot read " + picture + ": " + std::strerror(errno) + "; left out");
        return;
    }
    if (settingsFolder_.empty() && !RealPath(FolderOf(picture), settingsFolder_)) {
        settingsFolder_.clear();
    }
    Add(real, shown);
}

int CPlayShelf::Collect(const std::vector<std::string>& inputs, std::string& problem) {
    if (inputs.size() == 1 && IsFolder(inputs[0])) {
        return CollectFolder(inputs[0], problem) ? 0 : 1;
    }
    for (const std::string& input : inputs) {
        if (IsFolder(input)) {
            problem = "one folder, or pictures: " + input + " is a folder";
            return 2;
        }
    }
    for (const std::string& input : inputs) {
        CollectPicture(input);
    }
    return 0;
}

bool CPlayShelf::Stock(const std::string& folder, const std::string& player, std::string& program,
                       std::string& problem) const {
    const std::string copy = folder + "/" + kPlayerCopyName;
    if (!CopyProgram(player, copy, problem)) {
        return false;
    }
    for (const Item& item : items_) {
        if (!ShelvePicture(item.source, folder + "/" + item.name, problem)) {
            return false;
        }
    }
    program = copy;
    return true;
}
