#include "readers/jpeg_error_manager.h"

#include <jerror.h>

namespace {

[[noreturn]] void JumpToRecoveryPoint(j_common_ptr info) {
    auto* errorManager = reinterpret_cast<CJpegErrorManager*>(info->err);
    std::longjmp(errorManager->recoveryPoint, 1);
}

void DiscardMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(CJpegErrorManager* errorManager) {
    jpeg_error_mgr* manager = jpeg_std_error(&errorManager->manager);
    manager->error_exit = JumpToRecoveryPoint;
    manager->output_message = DiscardMessage;
    return manager;
}

bool IsJpegMemoryError(const CJpegErrorManager* errorManager) {
    int code = errorManager->manager.msg_code;
    // Without backing store, a virtual array above the memory ceiling ends
    // in JERR_NO_BACKING_STORE: the same shortage seen from another side.
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE;
}
