#pragma once

#include <cstdint>

#include "foundation/base_object.h"

// Puts the wait cursor up for its scope unless it was up already; on every
// way out it brings the arrow back only if it raised the wait cursor itself.
class CBusyCursor : public CBaseObject {
public:
    CBusyCursor();
    ~CBusyCursor() override;

    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

    uint8_t wasShown = 0;
};
