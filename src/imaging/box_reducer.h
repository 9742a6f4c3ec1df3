#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "foundation/mem_block.h"
#include "imaging/im_vector.h"

// The box average of ResampleBox, one destination row at a time: row i
// averages the BandRows() source rows from BandTop(i) on, and needs nothing
// else of the source. The whole-picture routine runs it over the source's
// rows; a reader can instead hand it each band as it decodes it, so that no
// whole picture is ever held. Both give the same pixels.
class CBoxReducer : public CBaseObject {
public:
    CBoxReducer() = default;
    ~CBoxReducer() override;

    CBoxReducer(const CBoxReducer&) = delete;
    CBoxReducer& operator=(const CBoxReducer&) = delete;

    // True when ResampleBox averages blocks for these sizes (both quotients
    // at least 2, the destination more than one pixel each way); it hands
    // the other reductions on to the bilinear and nearest routines.
    static bool Averages(int32_t sourceColumns, int32_t sourceRows, int32_t destinationColumns,
                         int32_t destinationRows);

    // Sets up the steps and the block size for these sizes; they must pass
    // Averages. Keeps its work storage from earlier runs when large enough.
    void Begin(int32_t sourceColumns, int32_t sourceRows, int32_t destinationColumns,
               int32_t destinationRows);

    // First source row of destination row i, and the rows of every band.
    int32_t BandTop(int32_t i) const { return static_cast<int32_t>((i * stepY) >> 16); }
    int32_t BandRows() const { return fy; }

    // Destination row from the band whose top source row is at bandTop
    // (BandRows() rows, `stride` bytes apart, sourceColumns pixels each).
    void ReduceRow(const uint8_t* bandTop, intptr_t stride, CImVector* destinationRow);

    // The same row a source row at a time, for a reader whose rows are best
    // used as they come: AddRow for the band's rows in turn (k from 0 to
    // BandRows() - 1; a null row is black), then EmitRow. Only when TakesRows.
    bool TakesRows() const;
    void AddRow(const uint8_t* row, int32_t k);
    void EmitRow(CImVector* destinationRow) const;

private:
    void ReduceByColumns(const uint8_t* bandTop, intptr_t stride, CImVector* destinationRow);
    void ReduceDirect(const uint8_t* bandTop, intptr_t stride, CImVector* destinationRow) const;
    void ReduceLarge(const uint8_t* bandTop, intptr_t stride, CImVector* destinationRow) const;

    int32_t sourceColumns = 0;
    int32_t destinationColumns = 0;
    int32_t fx = 0;
    int32_t fy = 0;
    uint64_t stepX = 0;
    uint64_t stepY = 0;
    uint32_t scale = 0;
    // One 64-bit sum per source column; null when it could not be had (the
    // slower direct sums are taken then).
    CMemBlock* columnSums = nullptr;
};
