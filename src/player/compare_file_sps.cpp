/*
 * Orders file records by path, ignoring ASCII case, and sorts a list of them in place through a
 * qsort adapter around the same comparison.
 */
#include "player/compare_file_sps.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int8_t FoldedByte(char c) {
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
    }
    // Going through uint8_t gives the same order whether char is signed or not: 0xE9 becomes -23,
    // below 'a' at 97.
    return static_cast<int8_t>(static_cast<uint8_t>(c));
}

int CompareRecords(const void* a, const void* b) {
    return CompareFileSps(*static_cast<const CFileSp*>(a), *static_cast<const CFileSp*>(b));
}

}  // namespace

int CompareFileSps(const CFileSp& a, const CFileSp& b) {
    // The bounded length keeps the scan inside the array even if the path fills it without a
    // terminator.
    size_t lengthA = strnlen(a.path, sizeof(a.path));
    size_t lengthB = strnlen(b.path, sizeof(b.path));
    if (lengthA == 0 || lengthB == 0) {
        return 0;
    }
    size_t shorter = lengthA < lengthB ? lengthA : lengthB;
    for (size_t i = 0; i < shorter; ++i) {
        int8_t x = FoldedByte(a.path[i]);
        int8_t y = FoldedByte(b.path[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (lengthA == lengthB) {
        return 0;
    }
    return lengthA < lengthB ? -1 : 1;
}

void SortFileSps(CFileSpArray& list) {
    if (list.Count() == 0 || !list.valid) {
        return;
    }
    std::qsort(list.data, list.Count(), list.elementSize, CompareRecords);
}
