#pragma once

#include "foundation/base_object.h"

template <typename T>
class CDeleter;

// Scope guard over a pointer variable: when it ends while armed and the
// variable is not null, it deletes the object and nulls the variable.
// Clearing `armed` hands the object over to the variable's owner.
template <typename T>
class CDeleter<T*> : public CBaseObject {
public:
    explicit CDeleter(T** target) : variable(target) {}
    ~CDeleter() override {
        if (armed && variable != nullptr && *variable != nullptr) {
            delete *variable;
            *variable = nullptr;
        }
    }

    CDeleter(const CDeleter&) = delete;
    CDeleter& operator=(const CDeleter&) = delete;

    void Disarm() { armed = false; }

    T** variable;
    bool armed = true;
};
