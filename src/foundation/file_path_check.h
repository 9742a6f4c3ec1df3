#pragma once

#include <cstring>

#include "foundation/file_sp.h"

// Callers edit spec.path in place; never hand the system an unterminated name.
inline bool Terminated(const CFileSp& spec) {
    return std::memchr(spec.path, '\0', sizeof(spec.path)) != nullptr;
}
