#pragma once

// Root of the class library: every class derives from it (COffscreen aside)
// so that owners can delete through a common base.
class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;

    CBaseObject(const CBaseObject&) = default;
    CBaseObject& operator=(const CBaseObject&) = default;
};
