#pragma once

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "readers/stream_descriptor.h"

// Bytes asked of the read function per refill.
constexpr size_t kStreamSourceBufferSize = 4096;

// libjpeg source manager fed through a CStreamDescriptor. The library record
// comes first so that the decompressor's `src` pointer is this record.
struct CStreamSource {
    jpeg_source_mgr manager;
    CStreamDescriptor* descriptor;
    JOCTET* buffer;
    boolean startOfFile;
    // The read function has come back empty: later refills supply the end
    // marker without asking again.
    boolean atEnd;
};

// Installs the source on a decompressor: the record and its buffer come from
// the decompressor's permanent pool on first use and are reused afterwards.
// The descriptor is held by address and must outlive the decompression.
// Running out of data inserts an end-of-image marker after a (silent)
// warning; a stream that yields no byte at all is the fatal "Empty input
// file" error. Skipping past the end stops at that marker.
void UseStreamSource(j_decompress_ptr decompressor, CStreamDescriptor* descriptor);
