#pragma once

#include "imaging/lerp_pixel.h"
#include "imaging/navigator.h"

// The pixel routines behind CImage::Resample. Each maps the whole source
// navigator's rectangle onto the whole destination navigator's rectangle;
// the caller has checked both are usable and non-empty. SC, SR are the
// source's columns and rows, DC, DR the destination's.

bool ResampleCopy(const CImNavigator& source, CImNavigator& destination);
// Nearest pixel, reducing: exact 2:1 and 4:1, else floor(i x SR / DR) rows and
// error-term stepped columns.
bool ResampleHalve(const CImNavigator& source, CImNavigator& destination);
bool ResampleQuarter(const CImNavigator& source, CImNavigator& destination);
bool ResampleNearestShrink(const CImNavigator& source, CImNavigator& destination);
// Nearest pixel, enlarging: exact 1:2 and 1:4, else rows (SR - 1) x i / (DR - 1)
// and each source pixel written q or q + 1 times along a row.
bool ResampleDouble(const CImNavigator& source, CImNavigator& destination);
bool ResampleQuadruple(const CImNavigator& source, CImNavigator& destination);
bool ResampleNearestGrow(const CImNavigator& source, CImNavigator& destination);
// Box average of fx x fy blocks (mode 1 reducing).
bool ResampleBox(const CImNavigator& source, CImNavigator& destination);
// Bilinear in 16.16 fixed point (mode 1 enlarging); see resample_bilinear.h.
bool ResampleBilinear(const CImNavigator& source, CImNavigator& destination);
