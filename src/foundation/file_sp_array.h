#pragma once

#include <cstdint>

#include "foundation/file_sp.h"
#include "foundation/grow_array.h"

// The image list: CFileSp records one after another in the block. Records
// are plain values (a vtable word and data, no pointers into themselves), so
// growing and sorting move them bytewise.
class CFileSpArray : public CGrowArray {
public:
    CFileSpArray(uint32_t capacity, uint32_t growStep, float growFactor);
    ~CFileSpArray() override;

    // Copies the record's data into a new last slot: 0, or 9 when the list
    // cannot grow (the list is then unchanged).
    ResultCode Append(const CFileSp& fileSp);

    // index must be below Count().
    CFileSp& At(uint32_t index) { return *reinterpret_cast<CFileSp*>(SlotAt(index)); }
    const CFileSp& At(uint32_t index) const { return *reinterpret_cast<const CFileSp*>(SlotAt(index)); }
    CFileSp& operator[](uint32_t index) { return At(index); }
    const CFileSp& operator[](uint32_t index) const { return At(index); }
};

// Accepted file extensions: the first four bytes of each, upper-cased
// (".BMP"), stored as four bytes without a terminator.
class CExtensionArray : public CGrowArray {
public:
    CExtensionArray(uint32_t capacity = 4, uint32_t growStep = 4, float growFactor = 1.0f);
    ~CExtensionArray() override = default;

    // Takes the first four characters of `extension` (padded with 0 bytes
    // when shorter), ASCII upper case. 0, or 9 when it cannot grow.
    ResultCode Append(const char* extension);
    // True when the four bytes at `code` equal one of the entries.
    bool Contains(const char code[4]) const;
    const char* At(uint32_t index) const { return reinterpret_cast<const char*>(SlotAt(index)); }
};
