#pragma once

#include <cstdint>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "foundation/file.h"

// What a scan costs the decoder: its blocks (every MCU of the scan),
// weighted by the coefficients it covers when arithmetic-coded, plus what
// each row of MCUs costs by itself (it dominates in a picture a few blocks
// wide).
uint64_t JpegScanWork(uint64_t mcusPerRow, uint64_t mcuRows, uint64_t blocksInMcu, bool arithmetic,
                      int spectralStart, int spectralEnd);

// The scans of a file and their work, read from the scan headers alone.
struct CJpegScript {
    int scans = 0;
    uint64_t work = 0;
};

// Walks the markers of `file` from its start to its end marker (or its
// end), adding up the scans and their work as the decoder's progress
// monitor would; stops once the scans pass maxScans or the work maxWork.
// `frame` has its header read. The file's position is put back. A multi-
// scan file is checked so before the decoder allocates its coefficient
// buffer for scans it would refuse anyway.
void ReadJpegScript(CFile& file, const jpeg_decompress_struct& frame, int maxScans, uint64_t maxWork,
                    CJpegScript& script);
