/*
 * Gives an image a temporary origin for the length of a scope; with a null image both ends do
 * nothing.
 */
#include "imaging/st_saver.h"

#include "imaging/image.h"

CSgStSaver::CSgStSaver(CImage* target, ImPoint newOrigin, bool resetBounds) : image(target) {
    if (image == nullptr) {
        return;
    }
    savedOrigin = image->Origin();
    savedBounds = image->Bounds();
    image->SetOrigin(newOrigin);
    if (resetBounds) {
        image->SetBounds(image->Extent());
    }
}

CSgStSaver::~CSgStSaver() {
    if (image == nullptr) {
        return;
    }
    // The image must still exist here, since only a plain pointer is held.
    image->SetOrigin(savedOrigin);
    image->SetBounds(savedBounds);
}
