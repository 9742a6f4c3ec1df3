#pragma once

#include <cstddef>

// Characters that vary a name that must not be guessed or met by chance:
// letters and digits from the system's random source.
constexpr size_t kRandomNameLength = 6;

// Fills `out` with kRandomNameLength letters and digits and a terminator.
void RandomNameSuffix(char (&out)[kRandomNameLength + 1]);
