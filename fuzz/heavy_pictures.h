#pragma once

// A second corpus for the importer and the readers: pictures of every kind
// that claim 8192 x 8192 (or a few other large sizes) in a few hundred
// kilobytes of compressed flat rows: PNG and TIFF at 8 and 16 bits and with
// float samples, interlaced PNG, deflate TIFF in one strip and in many, a
// flat GIF, progressive and baseline JPEG; each also cut short in two
// places and with a damaged byte in its middle.

#include <vector>

#include "support/hostile_files.h"

namespace testing_support {

std::vector<HostileFile> HeavyPictureFiles();

}  // namespace testing_support
