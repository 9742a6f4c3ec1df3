/*
 * Turns the user's inputs into a list of pictures: a lone folder is walked, sorted and rid of
 * duplicates, anything else is taken one by one in the order given. The walk runs on canonical
 * folder paths and carries the label and the order path alongside, so messages keep the user's
 * wording while duplicates are found by real location. A subfolder that cannot be opened only adds
 * a note; an unreadable top folder, or a folder among several inputs, fails the whole call.
 */
#include "picture_gathering.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "picture_kind.h"
#include "picture_order.h"

namespace fs = std::filesystem;

namespace {

// Deeper than any photo collection; a guard against a tree that never ends.
constexpr int kMaxDepth = 64;

bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Makes the path absolute with its links resolved. An empty string stands for failure, such as a
// path that does not exist, and callers test for it.
std::string Canonical(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(fs::u8path(path), error);
    return error ? std::string() : canonical.u8string();
}

// A bare name such as "a.jpg" has an empty parent, which means the current folder.
std::string ParentOf(const std::string& path) {
    const fs::path parent = fs::u8path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.u8string();
}

// What the whole recursion shares. The visited set starts out with the top folder, so a link back
// to it is not walked again; the two pointers lead to the gathering's own lists.
struct FolderWalk {
    std::set<std::string> visited;  // canonical folders
    std::vector<GatheredPicture>* pictures;
    std::vector<std::string>* notes;
    bool recursive;
};

// The folder in real must be canonical: the paths of plain entries are made by joining names to it
// and then need no resolving. The label and below grow in step: under the given folder "pics", the
// file "a/b.jpg" gets the label "pics/a/b.jpg" and the order path "a/b.jpg".
void Walk(FolderWalk& walk, const std::string& real, const std::string& label, const std::string& below,
          int depth) {
    std::error_code error;
    fs::directory_iterator entries(fs::u8path(real), error);
    if (error) {
        walk.notes->push_back(label + ": cannot be read: " + error.message() + "; left out");
        return;
    }
    // What readdir tells of each entry is enough for most: only links are
    // followed, with a call of their own.
    struct Entry {
        std::string name;
        bool link;
        fs::file_type type;
    };
    std::vector<Entry> found;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().u8string();
        if (Hidden(name)) continue;
        std::error_code typeError;
        const bool link = entry.is_symlink(typeError);
        fs::file_type type = fs::file_type::unknown;
        if (!link) {
            type = entry.is_directory(typeError)      ? fs::file_type::directory
                   : entry.is_regular_file(typeError) ? fs::file_type::regular
                                                      : fs::file_type::unknown;
        }
        found.push_back(Entry{name, link, type});
    }
    // A directory lists its entries in no set order. Sorting settles which of two links to the
    // same folder is walked, and so which label its pictures get.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return CompareNatural(a.name, b.name) < 0;
    });
    for (const Entry& entry : found) {
        const std::string& name = entry.name;
        const std::string path = JoinPath(real, name);
        const std::string shownLabel = JoinPath(label, name);
        const std::string shownBelow = below.empty() ? name : below + "/" + name;
        fs::file_type type = entry.type;
        if (entry.link) {
            // Any failure counts as not_found; error keeps the reason for the note further down,
            // so it must not be overwritten in between.
            const fs::file_status status = fs::status(fs::u8path(path), error);
            type = error ? fs::file_type::not_found : status.type();
        }
        if (type == fs::file_type::directory) {
            if (!walk.recursive) continue;
            const std::string canonical = entry.link ? Canonical(path) : path;
            if (canonical.empty() || !walk.visited.insert(canonical).second) continue;  // a loop, or seen before
            // The top folder is depth 0, so the deepest one walked is depth 63.
            if (depth + 1 >= kMaxDepth) {
                walk.notes->push_back(shownLabel + ": folders nested too deep; left out");
                continue;
            }
            Walk(walk, canonical, shownLabel, shownBelow, depth + 1);
            continue;
        }
        // Tested before the failure below, so a broken link gets a note only when its name is a
        // picture's.
        if (PictureKindOf(name) == PictureKind::None) continue;
        if (type == fs::file_type::not_found) {
            const bool dangling = entry.link && error == std::errc::no_such_file_or_directory;
            walk.notes->push_back(shownLabel + ": cannot be read: " +
                                  (dangling ? std::string("a link to nothing") : error.message()) + "; left out");
            continue;
        }
        if (type != fs::file_type::regular) continue;
        // A folder's own files have their canonical path already.
        const std::string canonical = entry.link ? Canonical(path) : path;
        walk.pictures->push_back(GatheredPicture{canonical.empty() ? path : canonical, shownLabel, shownBelow});
    }
}

bool IsFolderPath(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::u8path(path), error);
}

}  // namespace

// An empty folder gives the bare name, and a folder ending in '/' gets no second slash: "/" and
// "a" give "/a".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool CPictureGathering::GatherFolder(const std::string& given, bool recursive, std::string& problem) {
    const std::string real = Canonical(given);
    std::error_code error;
    // Opened once before any member is set, so a failure leaves the gathering as it was.
    fs::directory_iterator probe(fs::u8path(real.empty() ? given : real), error);
    if (real.empty() || error) {
        problem = "cannot read the folder " + given + ": " + (error ? error.message() : std::string("it is gone"));
        return false;
    }
    settingsFolder_ = real;
    fromFolder_ = true;
    FolderWalk walk{{real}, &pictures_, &notes_, recursive};
    Walk(walk, real, given, std::string(), 0);
    // A picture reached twice through links counts once, where it comes first.
    std::vector<GatheredPicture> kept;
    std::set<std::string> seen;
    // With "a.jpg" and a link "z.jpg" to it, both hold the same path; after this sort "a.jpg" is
    // met first and stays.
    std::stable_sort(pictures_.begin(), pictures_.end(), [](const GatheredPicture& a, const GatheredPicture& b) {
        return ComparePaths(a.orderPath, b.orderPath, PictureOrder::Natural) < 0;
    });
    for (GatheredPicture& picture : pictures_) {
        if (seen.insert(picture.path).second) kept.push_back(std::move(picture));
    }
    pictures_ = std::move(kept);
    return true;
}

void CPictureGathering::GatherPicture(const std::string& given) {
    const std::string canonical = Canonical(given);
    // The first picture that exists decides. The parent is that of the path as given, so for a
    // link it is the link's folder and not its target's.
    if (settingsFolder_.empty() && !canonical.empty()) {
        settingsFolder_ = Canonical(ParentOf(given));
    }
    // What cannot be found is the check's to report.
    pictures_.push_back(GatheredPicture{canonical.empty() ? given : canonical, given, given});
}

int CPictureGathering::Gather(const std::vector<std::string>& inputs, bool recursive, std::string& problem) {
    if (inputs.size() == 1 && IsFolderPath(inputs[0])) {
        return GatherFolder(inputs[0], recursive, problem) ? 0 : 1;
    }
    // All inputs are looked at before one is added, so a refusal leaves no half-filled list.
    for (const std::string& input : inputs) {
        if (IsFolderPath(input)) {
            problem = "one folder, or pictures: " + input + " is a folder";
            return 2;
        }
    }
    for (const std::string& input : inputs) {
        GatherPicture(input);
    }
    return 0;
}
