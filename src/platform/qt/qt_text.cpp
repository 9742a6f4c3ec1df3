// Text in the program's font, drawn by Qt into a caller's 32-bit buffer.

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/qt/qt_backend_impl.h"

namespace qtb {

namespace {

constexpr int32_t kMaxTextPixels = 1024;

// The font the dialogs use, at the asked pixel size.
QFont TextFont(int32_t pixelHeight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelHeight);
    return font;
}

QString Line(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool QtBackend::MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) {
    if (pixelHeight < 1 || pixelHeight > kMaxTextPixels || width == nullptr || height == nullptr) {
        return false;
    }
    const QFontMetrics metrics(TextFont(pixelHeight));
    *width = metrics.horizontalAdvance(Line(text));
    *height = metrics.height();
    return true;
}

bool QtBackend::RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                           int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) {
    if (pixelHeight < 1 || pixelHeight > kMaxTextPixels || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
        return false;
    }
    // The buffer's bytes B, G, R, X are Qt's RGB32 on this little-endian
    // machine; the painter clips to it.
    QImage image(pixels, width, height, stride, QImage::Format_RGB32);
    QPainter painter(&image);
    if (!painter.isActive()) {
        return false;
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QFont font = TextFont(pixelHeight);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(static_cast<QRgb>(colour & 0xFFFFFFu)));
    painter.drawText(x, y + QFontMetrics(font).ascent(), Line(text));
    return painter.end();
}

}  // namespace qtb
