#include "picture_kind.h"

#include <cstring>

namespace {

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PictureKind PictureKindOf(const std::string& path) {
    struct Entry {
        const char* extension;
        PictureKind kind;
    };
    static const Entry kKinds[] = {
        {"jpg", PictureKind::Jpeg}, {"jpeg", PictureKind::Jpeg}, {"jpe", PictureKind::Jpeg},
        {"jfif", PictureKind::Jpeg}, {"bmp", PictureKind::Bmp},   {"png", PictureKind::Imported},
        {"gif", PictureKind::Imported}, {"tif", PictureKind::Imported}, {"tiff", PictureKind::Imported},
    };
    const std::string extension = LowerExtension(FileNameOf(path));
    for (const Entry& entry : kKinds) {
        if (extension == entry.extension) {
            return entry.kind;
        }
    }
    return PictureKind::None;
}
