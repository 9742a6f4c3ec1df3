#pragma once

// The image importer on Qt's image plugins (QImageReader). Works under any
// backend: it makes a core application object of its own when none exists.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Importer> CreateQtImporter();
