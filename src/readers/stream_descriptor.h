#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

// The bridge between libjpeg's source and destination managers and a CFile:
// a function and the object it works on. A reader fills in `read`, a writer
// `write`; `context` is handed back to the function untouched.
//
// read:  `count` holds the room in `buffer` on entry and the bytes delivered
//        on return (0 at the end of the data or after a failed read).
// write: `count` holds the bytes to write on entry and the bytes written on
//        return; `flush` asks for the data to reach the disk.
using CStreamReadProc = ResultCode (*)(uint8_t* buffer, uint32_t* count, void* context);
using CStreamWriteProc = ResultCode (*)(const uint8_t* buffer, uint32_t* count, bool flush,
                                        void* context);

struct CStreamDescriptor {
    CStreamReadProc read = nullptr;
    CStreamWriteProc write = nullptr;
    void* context = nullptr;
};
