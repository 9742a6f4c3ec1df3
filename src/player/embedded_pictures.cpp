#include "player/embedded_pictures.h"

#include <climits>
#include <cstdint>

#include "foundation/file.h"
#include "foundation/run_temp_folder.h"
#include "foundation/temp_spec.h"
#include "platform/platform.h"

namespace {

constexpr const char* kEmbeddedType = "RT_RCDATA";
constexpr int kMaxEmbeddedPictures = 0x10000;
// Names tried for one picture whose name turned out to be taken.
constexpr int kNameAttempts = 16;
// No result code has this value.
constexpr ResultCode kNotYet = INT32_MIN;

// How many ids in a row, from 0, the program file carries.
int EmbeddedCount() {
    int count = 0;
    while (count < kMaxEmbeddedPictures &&
           plat::FindEmbeddedResource(kEmbeddedType, count, nullptr, nullptr)) {
        ++count;
    }
    return count;
}

// A new file at spec.path holding exactly the bytes, or nothing.
ResultCode WriteNewFile(const CFileSp& spec, const uint8_t* bytes, size_t size) {
    if (size > UINT32_MAX) {
        return resNoMemory;
    }
    CFile file(spec);
    ResultCode result = file.CreateOpen("ostv", "JPEG");
    if (result != resOK) {
        return result;
    }
    uint32_t count = static_cast<uint32_t>(size);
    result = file.Write(count, bytes);
    if (result == resOK && count != size) {
        result = resIOError;
    }
    const ResultCode closed = file.CloseUnflushed();
    if (result == resOK) {
        result = closed;
    }
    if (result != resOK) {
        file.Delete();  // a full disk leaves no truncated picture
    }
    return result;
}

}  // namespace

ResultCode CEmbeddedPictures::List(CFileSpArray& list) {
    const int count = EmbeddedCount();
    if (count == 0) {
        return resOK;
    }
    CFileSp spec;
    spec.status = resOK;
    // Nothing can be written where the private folder is refused.
    ResultCode result = NextTempName(".jpg", spec);
    if (result != resOK) {
        return result;
    }
    // One growth for the whole set (a list that cannot grow keeps its own way).
    list.Reserve(list.Count() + static_cast<uint32_t>(count));
    named_.reserve(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id) {
        if (id > 0 && NextTempName(".jpg", spec) != resOK) {
            break;
        }
        if (list.Append(spec) != resOK) {
            break;  // the rest are dropped
        }
        named_.emplace(spec.path, static_cast<uint16_t>(id));
    }
    return resOK;
}

void CEmbeddedPictures::Arrange(const CFileSpArray& list) {
    ids_.assign(list.Count(), -1);
    written_.assign(list.Count(), kNotYet);
    for (uint32_t i = 0; i < list.Count(); ++i) {
        auto found = named_.find(list.At(i).path);
        if (found != named_.end()) {
            ids_[i] = found->second;
        }
    }
    named_.clear();
}

ResultCode CEmbeddedPictures::Write(CFileSpArray& list, uint32_t index) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!plat::FindEmbeddedResource(kEmbeddedType, ids_[index], &bytes, &size) || bytes == nullptr) {
        return resNotFound;
    }
    ResultCode result = resFileExists;
    for (int attempt = 0; attempt < kNameAttempts && result == resFileExists; ++attempt) {
        if (attempt > 0 && NextTempName(".jpg", list.At(index)) != resOK) {
            break;
        }
        result = WriteNewFile(list.At(index), bytes, size);
    }
    return result;
}

ResultCode CEmbeddedPictures::Unpack(CFileSpArray& list, uint32_t index) {
    if (index >= ids_.size() || index >= list.Count() || ids_[index] < 0) {
        return resOK;
    }
    if (written_[index] == kNotYet) {
        written_[index] = Write(list, index);
    }
    return written_[index];
}

ResultCode CEmbeddedPictures::UnpackAll(CFileSpArray& list) {
    ResultCode first = resOK;
    for (uint32_t i = 0; i < ids_.size(); ++i) {
        const ResultCode result = Unpack(list, i);
        if (first == resOK) {
            first = result;
        }
    }
    return first;
}

ResultCode CEmbeddedPictures::UnpackFirst(CFileSpArray& list) {
    ResultCode first = resOK;
    for (uint32_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] < 0) {
            continue;
        }
        const ResultCode result = Unpack(list, i);
        if (result == resOK) {
            return resOK;
        }
        if (first == resOK) {
            first = result;
        }
    }
    return first;
}
