// The lookup in the embedded store, the same on every system: each system's
// constructor fills blobs_ under BlobKey names.

#include "platform/embedded_store.h"

namespace plat {

std::string EmbeddedStore::BlobKey(const char* type, int id) { return std::string(type) + "/" + std::to_string(id); }

bool EmbeddedStore::Find(const char* type, int id, const uint8_t** data, size_t* size) const {
    if (type == nullptr || id < 0) return false;
    auto found = blobs_.find(BlobKey(type, id));
    if (found == blobs_.end()) return false;
    static const uint8_t kEmpty = 0;
    if (data != nullptr) *data = found->second.empty() ? &kEmpty : found->second.data();
    if (size != nullptr) *size = found->second.size();
    return true;
}

}  // namespace plat
