#pragma once

// Whole-file reads and complete writes for the tool's commands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole regular file of at most `limit` bytes. False with errno set
// (EFBIG over the limit, EISDIR for a folder, EINVAL for anything else that
// is not a regular file).
bool ReadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes);

// Writes all `size` bytes to `fd`, retrying short writes; false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t size);
