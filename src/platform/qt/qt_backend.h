#pragma once

// The desktop backend on Qt 6 Widgets. main() of the player and of
// glimmerly-tool makes one before anything else touches the platform layer:
//
//     std::unique_ptr<plat::Backend> backend = CreateQtBackend(argc, argv);
//
// It creates the application object (argc and argv must outlive it, as
// main()'s do), installs the Qt image importer and installs the backend;
// destroying it uninstalls it. Null when no display can be opened.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Backend> CreateQtBackend(int& argc, char** argv);
