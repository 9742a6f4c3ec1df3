#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "platform/platform.h"

// The class library's window onto the input devices: polls whether a key or
// mouse button is down at this moment, so long work can notice a held key
// without processing messages. Every query answers false while input is
// disabled (MousePosition aside).
class CAppUtils : public CBaseObject {
public:
    static constexpr int kNameSize = 34;

    // Copies the name (cut to 33 characters) and records the instance.
    CAppUtils(const char* name, void* instance);
    ~CAppUtils() override;

    virtual bool InputEnabled();
    virtual bool PrimaryButtonDown();
    virtual bool ButtonStillDown();
    virtual bool AnyButtonDown();
    virtual bool ButtonEventPending();
    virtual plat::WinPoint MousePosition(plat::WinPoint* point);
    // Caps Lock (20) answers its toggle state; every other key whether it is down.
    virtual bool KeyDown(int virtualKey);
    virtual bool ShiftDown();
    virtual bool ControlDown();
    virtual bool AltDown();
    virtual bool CommandDown();
    virtual bool CapsLockOn();
    virtual bool SpaceDown();
    virtual bool EscapeDown();
    virtual bool RightArrowDown();
    virtual bool LeftArrowDown();
    virtual bool UpArrowDown();
    virtual bool DownArrowDown();
    virtual bool AbortRequested();

    void SetInputEnabled(bool enabled) { inputEnabled = enabled ? 1 : 0; }
    const char* Name() const { return name; }
    bool Alive() const { return alive != 0; }

    uint8_t reserved = 0;

private:
    uint8_t inputEnabled = 1;
    uint8_t alive = 1;
    char name[kNameSize] = {};
};

extern CAppUtils* gAppUtils;

// The instance handed to the last CAppUtils constructed (the program path
// itself comes from plat::ProgramPath).
void* RecordedInstance();

// Wait cursor on, gBusyCursorShown = 1.
void ShowWaitCursor();
// Arrow cursor on, gBusyCursorShown = 0; returns the cursor it replaced.
plat::CursorKind ShowArrowCursor();
bool IsWaitCursorShown();

extern uint8_t gBusyCursorShown;
