#pragma once

#include <cstddef>

#include "foundation/result_codes.h"

// The few things about paths and the working folder that differ between
// systems. The program writes paths with "/" on every system (Windows takes
// it as well as "\"); a full Windows path starts with its drive, "C:/", or
// with "//" for a network name.

// True when `path` does not depend on the working folder.
bool IsAbsolutePath(const char* path);
// How many leading characters of an absolute path are its root ("/", "C:/",
// or "//" before a network name), which ".." never climbs above.
size_t RootLength(const char* path);
// Turns the system's own separators into "/" in place.
void UseProgramSeparators(char* path);
// The working folder, with "/" separators; false when it cannot be named in
// `capacity` bytes.
bool CurrentFolder(char* out, size_t capacity);
// Makes `path` the working folder; the mapped error on failure.
ResultCode EnterFolder(const char* path);
