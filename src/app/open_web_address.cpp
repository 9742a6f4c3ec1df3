/*
 * Refuses a null address, then turns the platform's yes or no into a result code.
 */
#include "app/open_web_address.h"

#include "platform/platform.h"

ResultCode OpenWebAddress(const char* address) {
    if (address == nullptr) {
        return resNotFound;
    }
    return plat::OpenWebAddress(address) ? resOK : resNotFound;
}
