/*
 * When scopes nest, the outermost raises the wait cursor and inner ones leave it.
 */
#include "foundation/busy_cursor.h"

#include "foundation/app_utils.h"

CBusyCursor::CBusyCursor() {
    wasShown = IsWaitCursorShown() ? 1 : 0;
    if (wasShown == 0) {
        ShowWaitCursor();
    }
}

CBusyCursor::~CBusyCursor() {
    if (wasShown == 0) {
        ShowArrowCursor();
    }
}
