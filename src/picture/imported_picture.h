#pragma once

#include <cstdint>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "imaging/image.h"
#include "platform/platform.h"

// Puts a picture the image importer reads into `target` the way a slide shows
// it: fitted to the target with its shape kept (fit), or centred at its own
// size on black. The importer is handed a device context of `window` when one
// is given. resOK; resFailed the importer could not draw it; resBadImage no
// readable bounds; resNoMemory the picture is too large or memory ran out; or
// the drawing buffer's own code. The importer must be started.
ResultCode ComposeImported(CImage& target, const CFileSp& fileSp, bool fit, plat::Window window);

// The picture's natural size as the importer gives it (sides as the file
// has them, zero or less included). resOK; resBadImage when the importer
// gives no bounds; resNoMemory for a side beyond 32 bits.
ResultCode ImportedPictureSize(const char* path, int32_t* width, int32_t* height);
