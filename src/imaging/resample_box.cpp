/*
 * Shrinks a picture by block averaging when both sides shrink at least twofold, and passes the
 * remaining ratios to the bilinear or nearest scaler.
 */
#include "imaging/box_reducer.h"
#include "imaging/resample.h"

bool ResampleBox(const CImNavigator& source, CImNavigator& destination) {
    const int32_t sc = source.columns;
    const int32_t sr = source.rows;
    const int32_t dc = destination.columns;
    const int32_t dr = destination.rows;
    // Integer division sets the limit: 199 to 100 gives 1 and goes bilinear, 200 to 100 gives 2
    // and stays.
    if (dc > 0 && dr > 0 && (sc / dc <= 1 || sr / dr <= 1)) {
        return ResampleBilinear(source, destination);
    }
    if (!CBoxReducer::Averages(sc, sr, dc, dr)) {
        return ResampleNearestGrow(source, destination);
    }
    CBoxReducer reducer;
    reducer.Begin(sc, sr, dc, dr);
    for (int32_t i = 0; i < dr; ++i) {
        reducer.ReduceRow(source.RowAt(reducer.BandTop(i)), source.rowBytes, destination.PixelRow(i));
    }
    return true;
}
