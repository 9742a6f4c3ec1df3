/*
 * Settles which pictures a show plays and under which names, so that the player's sorting by name
 * gives the show's order. Collect takes the checked pictures from CShowPictures and has PlaceName
 * build each name from a padded number and an extension that fits the content, with ShownName
 * telling which names the player lists. No picture is copied here: the items only record source,
 * name and orientation. CopyPlayerInto stands apart and writes the player's copy into the run
 * folder.
 */
#include "play_shelf.h"

#include <cstdint>

#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "show_pictures.h"
#include "player/folder_scanner.h"
#include "player/image_list.h"
#include "shelf_files.h"

namespace {

// The longest private folder path the tool makes is far below this; a name
// longer than the rest would give a path the player cannot name.
constexpr size_t kPrivateFolderRoom = 64;

// ASCII letters only, whatever the locale; the bytes of other characters pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The player's own test of a name, with every extension the importer adds.
class CShowNames {
public:
    CShowNames() : scanner_(nullptr) { AddShowExtensions(scanner_, true); }
    bool Accepts(const std::string& name) const { return scanner_.Accepts(name.c_str()); }

private:
    CFolderScanner scanner_;
};

// Cuts at the last dot only: "a.b.jpg" gives "a.b". A dot in first place belongs to the name, so
// ".hidden" stays whole.
std::string BaseOf(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// The extension the player reads a JPEG or BMP picture by, when its name
// says another type.
const char* ExtensionForContent(const CheckedPicture& picture) {
    if (picture.kind == PictureKind::Jpeg) return "jpg";
    if (picture.kind == PictureKind::Bmp) return "bmp";
    return nullptr;
}

// Pads but never cuts: 7 at width 2 gives "07", 120 stays "120". The test keeps the unsigned
// subtraction from wrapping.
std::string Digits(size_t value, size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

}  // namespace

std::string CPlayShelf::ShownName(const std::string& fileName) {
    // Built on the first call and shared by all later ones.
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
        // The first letter decides for the whole extension: both "JPEG" and "Jpeg" become "JPG".
        // It exists, because the extension has just matched an alias.
        if (extension[0] >= 'A' && extension[0] <= 'Z') {
            for (char& c : shown) c = static_cast<char>(c - 'a' + 'A');
        }
        const std::string name = fileName.substr(0, dot + 1) + shown;
        // The new name must pass the player's test as well; an alias alone does not make a file
        // shown.
        return names.Accepts(name) ? name : std::string();
    }
    return std::string();
}

std::string CPlayShelf::PlaceName(size_t place, size_t count, const CheckedPicture& picture) {
    const std::string fileName = FileNameOf(picture.label);
    std::string name;
    // Tested first because a turned picture's file holds JPEG whatever it was before: a turned
    // "scan.tif" becomes "scan.jpg".
    if (picture.Turned()) {
        name = BaseOf(fileName) + ".jpg";  // written upright as JPEG
    } else if (PictureKindOf(fileName) == picture.kind && !ShownName(fileName).empty()) {
        name = ShownName(fileName);
    } else if (const char* extension = ExtensionForContent(picture)) {
        // Name and content disagree, or the player does not list the name: a BMP called "x.png"
        // becomes "x.bmp".
        name = BaseOf(fileName) + "." + extension;
    } else {
        // An importer's picture has no extension to put in, so it keeps its name.
        name = fileName;
    }
    // Places count from 1 and share the width of the total, or "10" would sort before "2": place 6
    // of 12 gives "07 ", of 100 "007 ".
    return Digits(place + 1, std::to_string(count).size()) + " " + name;
}

int CPlayShelf::Collect(const std::vector<std::string>& inputs, const ShowOptions& options, std::string& problem) {
    CShowPictures pictures;
    const int chosen = pictures.Choose(inputs, options, problem);
    if (chosen != 0) {
        return chosen;
    }
    settingsFolder_ = pictures.SettingsFolder();
    warnings_ = pictures.LeftOut("; left out");
    const std::vector<CheckedPicture>& shown = pictures.Shown();
    for (size_t place = 0; place < shown.size(); ++place) {
        const CheckedPicture& picture = shown[place];
        const std::string name = PlaceName(place, shown.size(), picture);
        // A picture left out here keeps its number, so the names may go from "06" to "08"; the
        // order still holds.
        if (name.size() + kPrivateFolderRoom >= kFileSpNameLimit) {
            warnings_.push_back(picture.label + ": the name is too long for the player; left out");
            continue;
        }
        items_.push_back(Item{picture.path, name, picture.kind, picture.exif.orientation});
    }
    return 0;
}

bool CopyPlayerInto(const std::string& folder, const std::string& player, std::string& program,
                    std::string& problem) {
    std::vector<uint8_t> bytes;
    const ResultCode read = ReadFileBytes(player.c_str(), SIZE_MAX, bytes);
    if (read != resOK) {
        problem = "cannot read the player " + player + ": " + ResultText(read);
        return false;
    }
    const std::string copy = folder + "/" + kPlayerCopyName;
    const ResultCode written = WriteNewFileBytes(copy.c_str(), bytes.data(), bytes.size(), true);
    if (written != resOK) {
        problem = "cannot copy the player into the temporary folder: " + ResultText(written);
        return false;
    }
    // Set only once the copy is written; on failure the caller's `program` is unchanged.
    program = copy;
    return true;
}
