/*
 * Writes numbered blobs into a fresh zip file through libzip, uncompressed, as entries named
 * RT_RCDATA/ plus the number. The loop merely registers the buffers; libzip reads them in
 * zip_close, so `blobs` must stay unchanged until then, and a false result there means the file
 * was not written.
 */
#include <zip.h>

#include "support/player_show.h"

namespace testing_support {

bool WriteEmbeddedStore(const std::string& path,
                        const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        return false;
    }
    for (const auto& blob : blobs) {
        zip_source_t* source = zip_source_buffer(archive, blob.second.data(), blob.second.size(), 0);
        if (source == nullptr) {
            zip_discard(archive);
            return false;
        }
        const std::string name = "RT_RCDATA/" + std::to_string(blob.first);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A successful add hands the source to the archive; after a failed one it still
            // belongs to this function.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

}  // namespace testing_support
