/*
 * Turns template units into pixels: BaseUnitsOf measures a font, the two conversions scale by it,
 * and WidthFactorToFit tells the caller how far to stretch base.x before placing anything.
 */
#include "platform/qt/qt_dialog_units.h"

#include <QApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace qtb {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetricsF metrics(font);
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogBaseUnits base;
    base.x = std::round(metrics.horizontalAdvance(kLetters) / 52.0);
    base.y = static_cast<int>(std::ceil(metrics.height()));
    if (base.x < 1) base.x = 1;
    if (base.y < 1) base.y = 1;
    return base;
}

namespace {

// With base.x 6, 50 horizontal units give 50 * 6 / 4 = 75 pixels.
int Scale(int units, double base, int divisor) {
    // Rounded to the nearest pixel, halves away from zero.
    return static_cast<int>(std::lround(units * base / divisor));
}

}  // namespace

int DluToPixelsX(int units, const DialogBaseUnits& base) { return Scale(units, base.x, 4); }
int DluToPixelsY(int units, const DialogBaseUnits& base) { return Scale(units, base.y, 8); }

double WidthFactorToFit(const std::vector<std::pair<int, int>>& fits) {
    double factor = 1.0;
    for (const auto& [needed, given] : fits) {
        // A control with no width is skipped, which also avoids dividing by zero. Needs of 50 in
        // 40 and 90 in 80 give 1.25, the larger ratio.
        if (given > 0 && needed > given) {
            factor = std::max(factor, static_cast<double>(needed) / given);
        }
    }
    return std::min(factor, 1.5);
}

QFont DialogFont(int templatePoints) {
    QFont font = QApplication::font();
    if (templatePoints > 0) {
        font.setPointSizeF(templatePoints + 1.0);
    }
    return font;
}

}  // namespace qtb
