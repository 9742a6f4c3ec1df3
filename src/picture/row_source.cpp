/*
 * Adapts the JPEG and BMP readers to one row interface. The first failed read or skip sets the
 * adapter's stopped flag, which is not cleared here; from then on the reader is not called for
 * rows again.
 */
#include "picture/row_source.h"

void CRowSource::LimitColumns(int32_t& left, int32_t& count) {
    left = 0;
    count = Width();
}

ResultCode CJpegRowSource::ReadHeader() {
    // Handed over before the header is read, so that the decoder has it from its first step.
    reader.SetControl(control);
    return reader.ReadHeader(false);
}

int32_t CJpegRowSource::Read(uint8_t* destination, int32_t stride, int32_t count) {
    reader.rowsPerBand = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (stopped || reader.ReadRows(destination + static_cast<intptr_t>(i) * stride, stride) != resOK) {
            stopped = true;
            // i counts the complete rows: a failure on the fourth returns 3.
            return i;
        }
    }
    return count;
}

void CJpegRowSource::LimitColumns(int32_t& left, int32_t& count) {
    if (stopped || reader.CropColumns(left, count) != resOK) {
        // Refused (or the decoder failed): whole rows, and a failure shows
        // at the next read.
        left = reader.firstColumn;
        count = reader.rowColumns;
    }
}

bool CJpegRowSource::Skip(int32_t count, uint8_t*) {
    if (!stopped && count > 0 && reader.SkipRows(count) != resOK) {
        stopped = true;
    }
    return !stopped;
}

ResultCode CBmpRowSource::ReadHeader() { return reader.ReadHeader(false); }

int32_t CBmpRowSource::Read(uint8_t* destination, int32_t stride, int32_t count) {
    // An empty request returns before it can change the band size or stop the source.
    if (count <= 0) {
        return 0;
    }
    reader.rowsPerBand = count;
    if (stopped || reader.ReadRows(destination, stride) != resOK) {
        stopped = true;
        return 0;
    }
    return count;
}

bool CBmpRowSource::Skip(int32_t count, uint8_t*) {
    // A count of zero or less moves nothing and just reports whether the source still runs.
    if (!stopped && count > 0 && reader.SkipRows(count) != resOK) {
        stopped = true;
    }
    return !stopped;
}
