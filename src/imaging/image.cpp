/*
 * Forwards construction to the grid base and answers the subscription calls with plain success.
 */
#include "imaging/image.h"

CImage::CImage(const CSgCreationT<CImVector>& creation) : CSpoolGridT<CImVector>(creation) {}

bool CImage::Subscribe(CBaseObject*) {
    return true;
}

bool CImage::Unsubscribe(CBaseObject*) {
    return true;
}

bool CImage::Refresh() {
    return true;
}
