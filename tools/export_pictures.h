#pragma once

// The pictures of the tool's RealPix export: every kind the player shows
// (JPEG, BMP, the importer's), decoded as the player decodes it, turned
// upright and fitted into the presentation's box, all of them before the
// export writes anything, so that a picture that fails refuses the export
// with nothing written. A fitted picture is small (300 x 200 at most).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "picture_check.h"

class CExportPictures {
public:
    // Decodes and fits every checked picture in turn. False after the first
    // one that fails, with `problem` naming it and saying why.
    bool Prepare(const std::vector<CheckedPicture>& pictures, int32_t boxWidth, int32_t boxHeight,
                 std::string& problem);

    // Hands the i-th fitted picture over (once); null when there is none.
    CImage* Take(uint32_t index);

private:
    std::vector<std::unique_ptr<CImage>> fitted_;
};
