/*
 * Default hooks that ignore the publisher and return true.
 */
#include "imaging/subscriber.h"

bool CSubscriber::Subscribe(CBaseObject*) {
    return true;
}

bool CSubscriber::Unsubscribe(CBaseObject*) {
    return true;
}

bool CSubscriber::Refresh() {
    return true;
}
