#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"
#include "platform/platform.h"

// The Extract command: asks for a destination with the save dialog (owned by
// `owner`) and writes every embedded image, byte for byte as stored, into its
// folder as image0, image1, ... with the chosen name's extension ("JPG" when
// the user typed none). The first missing id ends the list; an empty image
// leaves a gap in the numbering. Images that cannot be written are skipped, and
// afterwards one message names the first of them. resOK when everything was
// written (or there was nothing), resCancelled when the user cancelled, the
// dialog failed, or a failure was shown.
ResultCode ExtractEmbeddedImages(plat::Window owner);

// Writes one image to the file `spec` names, replacing what an existing file
// held. resOK, or the first failure: resBadParameter for no data or more than 4
// GiB, the file's own codes otherwise.
ResultCode WriteResourceFile(const uint8_t* data, size_t size, const CFileSp& spec);
