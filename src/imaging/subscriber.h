#pragma once

#include "foundation/base_object.h"
#include "foundation/mem_block.h"

// Base of the pixel grids. The three hooks exist for the shape of the class
// tree; in this system they do nothing and report success.
class CSubscriber : public CMemBlock {
public:
    explicit CSubscriber(uint32_t bytes) : CMemBlock(bytes) {}
    ~CSubscriber() override = default;

    virtual bool Subscribe(CBaseObject* publisher);
    virtual bool Unsubscribe(CBaseObject* publisher);
    virtual bool Refresh();
};
