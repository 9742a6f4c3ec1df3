#include "platform/qt/qt_dialog_units.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>

namespace qtb {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetricsF metrics(font);
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogBaseUnits base;
    base.x = static_cast<int>(std::lround(metrics.horizontalAdvance(kLetters) / 52.0));
    base.y = static_cast<int>(std::ceil(metrics.height()));
    if (base.x < 1) base.x = 1;
    if (base.y < 1) base.y = 1;
    return base;
}

namespace {

int Scale(int units, int base, int divisor) {
    // Rounded, as the window system's MulDiv does.
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

int DluToPixelsX(int units, const DialogBaseUnits& base) { return Scale(units, base.x, 4); }
int DluToPixelsY(int units, const DialogBaseUnits& base) { return Scale(units, base.y, 8); }

QFont DialogFont(int templatePoints) {
    QFont font = QApplication::font();
    if (templatePoints > 0) {
        font.setPointSizeF(templatePoints + 1.0);
    }
    return font;
}

}  // namespace qtb
