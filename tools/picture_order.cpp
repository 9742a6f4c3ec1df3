/*
 * Compares names and paths and derives from that the order pictures are shown in. Paths are
 * compared component by component, with the plain or the natural name comparison, and ShowOrder
 * sorts indices by the result, adding the date and random orders. The comparisons give -1, 0 or 1
 * and fall back on the raw bytes when all else is equal, so two different strings never compare as
 * equal.
 */
#include "picture_order.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Unsigned, so that bytes from 0x80 up, as in UTF-8 names, sort after ASCII even where char is
// signed.
unsigned char Folded(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Sign(int value) { return (value > 0) - (value < 0); }

int CompareBytes(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }

// Empty parts are dropped: "/a//b/" gives "a" and "b". The byte comparison closing ComparePaths
// tells such spellings apart.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

bool ParsePictureOrder(const std::string& text, PictureOrder& order) {
    struct Entry {
        const char* name;
        PictureOrder order;
    };
    static const Entry kOrders[] = {{"name", PictureOrder::Name},
                                    {"natural", PictureOrder::Natural},
                                    {"date", PictureOrder::Date},
                                    {"random", PictureOrder::Random}};
    for (const Entry& entry : kOrders) {
        if (text == entry.name) {
            order = entry.order;
            return true;
        }
    }
    return false;
}

// Digits get no special treatment: "img10" comes before "img9", since '1' is below '9'. Names
// equal but for case are settled by their bytes, "A" before "a".
int CompareNames(const std::string& a, const std::string& b) {
    const size_t shorter = std::min(a.size(), b.size());
    for (size_t i = 0; i < shorter; ++i) {
        if (Folded(a[i]) != Folded(b[i])) {
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return CompareBytes(a, b);
}

int CompareNatural(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the runs' values: without leading zeros the longer run
            // is the larger number, else the first differing digit decides.
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            // The last digit stays even when it is a zero, so "000" shrinks to "0" and not to an
            // empty run.
            size_t startA = i;
            size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            // For "img9" and "img010" the trimmed runs are "9" and "10", and the lengths 1 and 2
            // settle it. No number is built, so a run of any length cannot overflow.
            if (lengthA != lengthB) {
                return lengthA < lengthB ? -1 : 1;
            }
            const int digits = a.compare(startA, lengthA, b, startB, lengthB);
            if (digits != 0) {
                return Sign(digits);
            }
            i = endA;
            j = endB;
            continue;
        }
        if (Folded(a[i]) != Folded(b[j])) {
            return Folded(a[i]) < Folded(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // The string with text left over comes later: "a" before "a1". Both can also end together at
    // different lengths, as "a01" and "a1" do; the bytes then put "a01" first.
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    // Equal but for case or leading zeros: a fixed order all the same.
    return CompareBytes(a, b);
}

// Compared as whole strings, "a-b/x" would come before "a/x", because '-' is below '/'. By
// components "a" precedes "a-b", and a folder's pictures stay together.
int ComparePaths(const std::string& a, const std::string& b, PictureOrder order) {
    const std::vector<std::string> left = Components(a);
    const std::vector<std::string> right = Components(b);
    const size_t shorter = std::min(left.size(), right.size());
    for (size_t k = 0; k < shorter; ++k) {
        const int result =
            order == PictureOrder::Name ? CompareNames(left[k], right[k]) : CompareNatural(left[k], right[k]);
        if (result != 0) {
            return result;
        }
    }
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return CompareBytes(a, b);
}

// The result holds positions in keys, the picture shown first in front. With the same standard
// library, the same seed and number of keys give the same random order again.
std::vector<size_t> ShowOrder(const std::vector<OrderKey>& keys, PictureOrder order, uint32_t seed) {
    std::vector<size_t> indices(keys.size());
    std::iota(indices.begin(), indices.end(), size_t{0});
    if (order == PictureOrder::Random) {
        std::mt19937 generator(seed);
        std::shuffle(indices.begin(), indices.end(), generator);
        return indices;
    }
    std::stable_sort(indices.begin(), indices.end(), [&](size_t x, size_t y) {
        // Equal times fall through to the paths, compared naturally for Date, so pictures with the
        // same time keep a fixed order.
        if (order == PictureOrder::Date && keys[x].time != keys[y].time) {
            return keys[x].time < keys[y].time;
        }
        return ComparePaths(keys[x].path, keys[y].path, order) < 0;
    });
    return indices;
}
