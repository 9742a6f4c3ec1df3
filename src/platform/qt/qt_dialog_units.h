#pragma once

// Dialog units to pixels, from the dialog font's average character size:
// a horizontal unit is a quarter of the average character width, a vertical
// unit an eighth of the character height. Templates made for a narrower
// font than ours get their horizontal unit widened until the texts fit.

#include <QFont>

#include <utility>
#include <vector>

namespace qtb {

struct DialogBaseUnits {
    double x = 6;   // average character width, pixels
    int y = 13;     // character height, pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
int DluToPixelsX(int units, const DialogBaseUnits& base);
int DluToPixelsY(int units, const DialogBaseUnits& base);

// How much wider the units must get so that every text fits its control:
// `fits` holds, per control, the pixels its text needs and the pixels its
// template width gives. At least 1, at most 1.5 (the layout keeps its shape
// and stays on the screen).
double WidthFactorToFit(const std::vector<std::pair<int, int>>& fits);

// The font dialogs are laid out in: the system's user-interface font at a
// size close to the one the templates were made for.
QFont DialogFont(int templatePoints);

}  // namespace qtb
