#pragma once

#include "imaging/im_rect.h"
#include "imaging/platform_data.h"
#include "platform/platform.h"

// Puts the part of the image's `source` rectangle that lies in its extent on
// the context, with source's top-left at destination's top-left; nothing is
// stretched. A backend that draws fewer rows than asked gets the rest row by
// row.
void DrawImage(CImPlatformData& platformData, plat::DrawContext context, const ImRect& source,
               const ImRect& destination);
