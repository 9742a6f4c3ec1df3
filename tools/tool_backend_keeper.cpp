/*
 * Keeps the one backend of the tool, made on the first request and held with its importer until
 * the release at the end.
 */
#include "tool_backend.h"

#include "readers/importer.h"
#include "tool_report.h"

namespace {

struct Keeper {
    std::unique_ptr<plat::Backend> backend;
    bool tried = false;
    bool importerStarted = false;
};

Keeper& TheKeeper() {
    static Keeper keeper;
    return keeper;
}

}  // namespace

plat::Backend* ToolBackend() {
    Keeper& keeper = TheKeeper();
    if (!keeper.tried) {
        // Set before the attempt, so a failed creation is not repeated and later calls return
        // null.
        keeper.tried = true;
        keeper.backend = CreateToolBackend(ToolReportsInBox());
        if (keeper.backend) {
            keeper.importerStarted = StartQuickTime();
        }
    }
    if (keeper.backend) {
        // Installed again on each call, because a ToolDesktop may have put itself in place and
        // left null behind.
        plat::InstallBackend(keeper.backend.get());
    }
    return keeper.backend.get();
}

void ReleaseToolBackend() {
    Keeper& keeper = TheKeeper();
    // The importer stops while its backend is still installed. `tried` stays true, so no new
    // backend is made after this.
    if (keeper.importerStarted) {
        StopQuickTime();
        keeper.importerStarted = false;
    }
    if (keeper.backend) {
        plat::InstallBackend(nullptr);
        keeper.backend.reset();
    }
}
