#pragma once

// The image importer on the Windows Imaging Component (IWICImagingFactory):
// GIF, PNG and TIFF files. The decoder is chosen by the file's extension,
// and only that one is asked.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Importer> CreateWin32Importer();
