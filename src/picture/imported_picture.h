#pragma once

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "imaging/image.h"
#include "platform/platform.h"

// Puts a picture the image importer reads into `target` the way a slide
// shows it: fitted to the target with its shape kept (fit), or centred at
// its own size on black. The importer is handed a device context of
// `window` when one is given. 0; 1 the importer could not draw it; 2 no
// readable bounds; 9 the picture is too large or memory ran out; or the
// drawing buffer's own code. The importer must be started.
ResultCode ComposeImported(CImage& target, const CFileSp& fileSp, bool fit, plat::Window window);
