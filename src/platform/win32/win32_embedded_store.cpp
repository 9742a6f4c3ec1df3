// The embedded store of the Windows program: RT_RCDATA resources with
// integer ids in the program file, found, loaded and locked through the
// resource API. The bytes are copied out, so they outlive the module handle.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_store.h"
#include "platform/wide_text.h"

namespace plat {

namespace {

// Nothing bigger is copied into memory.
constexpr uint64_t kMaxTotal = 512ull * 1024 * 1024;
constexpr int kMaxId = 999999999;

struct Collector {
    HMODULE module = nullptr;
    std::vector<int> ids;
};

BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    auto* collector = reinterpret_cast<Collector*>(param);
    // Named resources are not pictures of the show.
    if (IS_INTRESOURCE(name)) {
        collector->ids.push_back(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    }
    return TRUE;
}

// A resource type or name: an integer id or a string.
class ResourceKey {
public:
    explicit ResourceKey(LPCWSTR key) {
        if (IS_INTRESOURCE(key)) {
            id_ = static_cast<WORD>(reinterpret_cast<uintptr_t>(key));
        } else {
            text_ = key;
        }
    }
    LPCWSTR Get() const { return text_.empty() ? MAKEINTRESOURCEW(id_) : text_.c_str(); }

private:
    WORD id_ = 0;
    std::wstring text_;
};

struct KeptResource {
    ResourceKey type;
    ResourceKey name;
    WORD language;
    std::vector<uint8_t> bytes;
};

struct KeepContext {
    HMODULE module;
    std::vector<KeptResource>* kept;
    LPCWSTR type;
    LPCWSTR name;
};

BOOL CALLBACK KeepLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    auto* context = reinterpret_cast<KeepContext*>(param);
    HRSRC found = FindResourceExW(module, type, name, language);
    if (found == nullptr) return TRUE;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bytes == nullptr) return TRUE;
    context->kept->push_back({ResourceKey(type), ResourceKey(name), language,
                              std::vector<uint8_t>(bytes, bytes + size)});
    return TRUE;
}

BOOL CALLBACK KeepName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    EnumResourceLanguagesW(module, type, name, KeepLanguage, param);
    return TRUE;
}

BOOL CALLBACK KeepType(HMODULE module, LPWSTR type, LONG_PTR param) {
    if (IS_INTRESOURCE(type) && reinterpret_cast<uintptr_t>(type) == 10) {
        return TRUE;  // the pictures: replaced
    }
    EnumResourceNamesW(module, type, KeepName, param);
    return TRUE;
}

void KeepOthers(HMODULE module, std::vector<KeptResource>& kept) {
    KeepContext context{module, &kept, nullptr, nullptr};
    EnumResourceTypesW(module, KeepType, reinterpret_cast<LONG_PTR>(&context));
}

class ModuleCloser {
public:
    explicit ModuleCloser(HMODULE module) : module_(module) {}
    ~ModuleCloser() { if (module_ != nullptr) FreeLibrary(module_); }

private:
    HMODULE module_;
};

}  // namespace

bool EmbeddedStore::LocateArchive(const std::string&, uint64_t*, uint64_t*) {
    return false;  // no archive is appended to a Windows program
}

EmbeddedStore::EmbeddedStore(const std::string& programPath) {
    // As a data file: nothing of the module runs, and any PE file will do.
    const std::wstring wide = SystemPath(programPath);
    HMODULE module = wide.empty() ? nullptr
                                  : LoadLibraryExW(wide.c_str(), nullptr,
                                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        return;
    }
    ModuleCloser closer(module);
    Collector collector;
    collector.module = module;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(10) /* RT_RCDATA */, CollectId,
                       reinterpret_cast<LONG_PTR>(&collector));
    uint64_t total = 0;
    for (int id : collector.ids) {
        if (id < 0 || id > kMaxId) continue;
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
        if (found == nullptr) continue;
        DWORD size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (bytes == nullptr && size != 0) continue;
        if (size > kMaxTotal - total) continue;
        total += size;
        const auto* first = static_cast<const uint8_t*>(bytes);
        blobs_.emplace(BlobKey("RT_RCDATA", id), std::vector<uint8_t>(first, first + size));
    }
}

bool EmbeddedStore::WriteResources(const std::string& path,
                                   const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs,
                                   uint32_t* systemError) {
    auto fail = [systemError](DWORD error) {
        if (systemError != nullptr) *systemError = error;
        return false;
    };
    for (const auto& blob : blobs) {
        // An empty resource cannot be stored: writing zero bytes deletes.
        if (blob.first < 0 || blob.first > 0xFFFF || blob.second.empty() ||
            blob.second.size() > 0xFFFFFFFFu) {
            return fail(ERROR_INVALID_PARAMETER);
        }
    }
    // Every resource that is not a picture (icons, version, manifest) is kept;
    // the pictures are replaced as a whole, so a re-packed show holds only
    // the new ones.
    const std::wstring wide = SystemPath(path);
    if (wide.empty()) return fail(ERROR_INVALID_NAME);
    std::vector<KeptResource> kept;
    {
        HMODULE module = LoadLibraryExW(wide.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module == nullptr) return fail(GetLastError());
        KeepOthers(module, kept);
        FreeLibrary(module);
    }
    HANDLE update = BeginUpdateResourceW(wide.c_str(), TRUE);
    if (update == nullptr) return fail(GetLastError());
    auto add = [update](LPCWSTR type, LPCWSTR name, WORD language, const std::vector<uint8_t>& bytes) {
        return UpdateResourceW(update, type, name, language, const_cast<uint8_t*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())) != FALSE;
    };
    for (const KeptResource& resource : kept) {
        if (!add(resource.type.Get(), resource.name.Get(), resource.language, resource.bytes)) {
            DWORD error = GetLastError();
            EndUpdateResourceW(update, TRUE);
            return fail(error);
        }
    }
    const WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    for (const auto& blob : blobs) {
        if (!add(MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(blob.first), language, blob.second)) {
            DWORD error = GetLastError();
            EndUpdateResourceW(update, TRUE);
            return fail(error);
        }
    }
    if (!EndUpdateResourceW(update, FALSE)) return fail(GetLastError());
    return true;
}

}  // namespace plat
