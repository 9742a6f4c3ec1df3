/*
 * Keeps two lists in CGrowArray's byte slots: file records and four-byte extension codes. Each
 * Append fills its slot only after AppendSlot succeeds. Records are constructed and destroyed by
 * hand, since the slots are plain bytes.
 */
#include "foundation/file_sp_array.h"

#include <cstring>
#include <new>

CFileSpArray::CFileSpArray(uint32_t initialCapacity, uint32_t step, float factor)
    : CGrowArray(sizeof(CFileSp), initialCapacity, step, factor) {}

CFileSpArray::~CFileSpArray() {
    for (uint32_t i = 0; i < count; ++i) {
        At(i).~CFileSp();
    }
    count = 0;
}

ResultCode CFileSpArray::Append(const CFileSp& fileSp) {
    uint8_t* slot = nullptr;
    ResultCode result = AppendSlot(&slot);
    if (result != resOK) {
        return result;
    }
    new (slot) CFileSp(fileSp);
    return resOK;
}

CExtensionArray::CExtensionArray(uint32_t initialCapacity, uint32_t step, float factor)
    : CGrowArray(4, initialCapacity, step, factor) {}

ResultCode CExtensionArray::Append(const char* extension) {
    // The zeros pad short extensions: ".ps" is stored as ".PS" and a 0 byte, while ".jpeg" is cut
    // to ".JPE".
    char code[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && extension != nullptr && extension[i] != '\0'; ++i) {
        char c = extension[i];
        code[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    uint8_t* slot = nullptr;
    ResultCode result = AppendSlot(&slot);
    if (result != resOK) {
        return result;
    }
    std::memcpy(slot, code, 4);
    return resOK;
}

// Compares bytes without folding case, so `code` must come upper-cased and zero-padded, as Append
// stores it.
bool CExtensionArray::Contains(const char code[4]) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (std::memcmp(At(i), code, 4) == 0) {
            return true;
        }
    }
    return false;
}
