#pragma once

// Dialog units to pixels, from the dialog font's average character size:
// a horizontal unit is a quarter of the average character width, a vertical
// unit an eighth of the character height.

#include <QFont>

namespace qtb {

struct DialogBaseUnits {
    int x = 6;    // average character width, pixels
    int y = 13;   // character height, pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
int DluToPixelsX(int units, const DialogBaseUnits& base);
int DluToPixelsY(int units, const DialogBaseUnits& base);

// The font dialogs are laid out in: the system's user-interface font at a
// size close to the one the templates were made for.
QFont DialogFont(int templatePoints);

}  // namespace qtb
