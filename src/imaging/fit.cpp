/*
 * Scales one picture into another with its shape kept. FitAndCopy takes the source's bounds, gets
 * a centred rectangle from FittedRect, makes it the destination's bounds and lets Resample fill
 * them. FillBorders then paints around those bounds, so it has to run after they are set.
 */
#include "imaging/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/image.h"
#include "imaging/st_saver.h"

int32_t RoundToInt(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    const double d = x;
    // Adding the half in double keeps it exact: 0.49999997f + 0.5f would round up to 1 in float.
    // The cast then truncates toward zero, so 2.5 gives 3 and -2.5 gives -3.
    const double r = d > 0 ? d + 0.5 : d - 0.5;
    // The cast is only defined inside the int32 range.
    if (r >= 2147483648.0) {
        return INT32_MAX;
    }
    if (r <= -2147483649.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(r);
}

void FitSize(ImSize& size, uint32_t sourceWidth, uint32_t sourceHeight) {
    // A source with no pixels has no shape to keep (the quotients below would
    // be infinite or undefined): it keeps the area.
    if (sourceWidth != 0 && sourceHeight != 0) {
        const float w = static_cast<float>(size.width);
        // c is the width the source would have at the area's full height. Area 200 x 50 with a
        // square source gives c = 50, so the width shrinks to 50; area 100 x 100 with a 200 x 100
        // source gives c = 200, so the height becomes 50 instead.
        const double c =
            static_cast<double>(sourceWidth) / static_cast<double>(sourceHeight) * size.height;
        if (c < static_cast<double>(w)) {
            size.width = RoundToInt(static_cast<float>(c));
        } else {
            size.height = RoundToInt(static_cast<float>(
                static_cast<double>(w) *
                (static_cast<double>(sourceHeight) / static_cast<double>(sourceWidth))));
        }
    }
    size.width = std::max(size.width, 2);
    size.height = std::max(size.height, 2);
}

ImRect FittedRect(const ImRect& area, int32_t sourceWidth, int32_t sourceHeight) {
    ImSize size{area.right - area.left, area.bottom - area.top};
    // Negative sizes become 0 first; cast directly they would turn into huge unsigned values.
    FitSize(size, static_cast<uint32_t>(std::max(sourceWidth, 0)),
            static_cast<uint32_t>(std::max(sourceHeight, 0)));
    ImRect rect{0, 0, size.height, size.width};
    CentreVertically(rect, area);
    CentreHorizontally(rect, area);
    return rect;
}

ResultCode FitAndCopy(CImage& destination, const CImage& source, bool fillBorders,
                      CImVector colour, int32_t mode) {
    if (destination.width == source.width && destination.height == source.height) {
        destination.CopyFrom(source);
        return resOK;
    }
    const ImRect from = source.Bounds();
    // The new bounds stay in place even when the resample below fails.
    destination.SetBounds(FittedRect(destination.Bounds(), from.right - from.left, from.bottom - from.top));
    if (!destination.Resample(source, mode)) {
        return resNoMemory;
    }
    if (fillBorders) {
        FillBorders(destination, colour);
    }
    return resOK;
}

void FillBorders(CImage& image, CImVector colour) {
    CImStSaver saver(&image, ImPoint{0, 0}, false);
    const ImRect b = image.Bounds();
    const ImRect bands[4] = {
        {b.top, 0, b.bottom, b.left},             // left
        {b.top, b.right, b.bottom, image.width},  // right
        {0, b.left, b.top, b.right},              // top
        {b.bottom, b.left, image.height, b.right},  // bottom
    };
    // A band without width or height makes Fill return true and write nothing, so a picture
    // touching an edge needs no special case.
    for (const ImRect& band : bands) {
        image.SetBounds(band);
        image.Fill(colour);
    }
}
