/*
 * Draws the icon into a static buffer on the first call and registers that same buffer on every
 * call.
 */
#include "app/program_icon.h"

#include "app/resources.h"
#include "platform/platform.h"

void RegisterProgramIcon() {
    static uint32_t pixels[kProgramIconSize * kProgramIconSize];
    static bool drawn = false;
    if (!drawn) {
        DrawProgramIcon(pixels, kProgramIconSize);
        drawn = true;
    }
    plat::RegisterIcon(kProgramIconId, kProgramIconSize, kProgramIconSize, pixels);
}
