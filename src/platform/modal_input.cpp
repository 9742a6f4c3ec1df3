/*
 * Sorts aimed input from the rest, then drops it unless its target is the innermost window; a null
 * innermost drops all of it.
 */
#include "platform/modal_input.h"

namespace plat {

bool IsAimedInput(MsgType type) {
    return type == MsgType::KeyDown || type == MsgType::LButtonDown || type == MsgType::RButtonDown ||
           type == MsgType::Command;
}

bool DroppedBehindModal(const Message& message, Window target, Window innermost) {
    if (!IsAimedInput(message.type)) {
        return false;
    }
    return innermost == nullptr || target != innermost;
}

}  // namespace plat
