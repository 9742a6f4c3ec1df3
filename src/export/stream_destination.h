#pragma once

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "readers/stream_descriptor.h"

// Bytes handed to the write function per full buffer.
constexpr size_t kStreamDestinationBufferSize = 4096;

// libjpeg destination manager that hands the compressed bytes to a
// CStreamDescriptor. The library record comes first so that the
// compressor's `dest` pointer is this record.
struct CStreamDestination {
    jpeg_destination_mgr manager;
    CStreamDescriptor* descriptor;
    JOCTET* buffer;
};

// Installs the destination on a compressor: the record comes from the
// compressor's permanent pool on first use and is reused afterwards; the
// buffer comes from the image pool on each start. The descriptor is held by
// address and must outlive the compression. Each full buffer is one write of
// kStreamDestinationBufferSize bytes without flushing; the end of the stream
// writes the rest and flushes. A write that comes back with fewer bytes than
// it was given raises JERR_FILE_WRITE.
void UseStreamDestination(j_compress_ptr compressor, CStreamDescriptor* descriptor);
