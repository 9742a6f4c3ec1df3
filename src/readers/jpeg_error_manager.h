#pragma once

// clang-format off
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

// libjpeg's standard error manager with two changes: a fatal error jumps
// back to `recoveryPoint` instead of ending the process, and messages,
// warnings included, go nowhere. The library record comes first so that the
// error exit finds the jump buffer from the decompressor's `err` pointer.
//
// Whoever calls setjmp on recoveryPoint must keep every object with a
// destructor out of that frame: longjmp does not run destructors.
struct CJpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf recoveryPoint;
};

// Fills in the library defaults, then the two replacements; the result is
// what goes into the (de)compressor's `err` before it is created.
jpeg_error_mgr* InstallJpegErrorManager(CJpegErrorManager* errorManager);

// True when the last fatal error was the library running out of memory, so that
// callers can report resNoMemory rather than a bad image.
bool IsJpegMemoryError(const CJpegErrorManager* errorManager);
