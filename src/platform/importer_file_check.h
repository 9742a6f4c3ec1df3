#pragma once

// What a PNG or TIFF file claims to hold, checked against its size before an
// image library sees it: the libraries allocate what a chunk or a strip
// announces (a 141-byte PNG whose text chunk claims 2 GB cost 2 GB), so a
// claim the file cannot hold refuses the file instead.

#include <string>

namespace plat {

enum class ImportedKind { kPng, kTiff, kOther };

// True when every chunk of a PNG (but the image data, which may be cut
// short: it is read as it comes) and every tag, strip and tile of a TIFF's
// first directory fits inside the file. Other kinds pass unchecked. False
// when the file cannot be read.
bool ImportedFileHoldsItsClaims(const std::string& path, ImportedKind kind);

}  // namespace plat
