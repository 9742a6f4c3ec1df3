/*
 * Keeps a window's client pixels in a backing image and shows them from there: PutRows and
 * FillBacking change the image first, then repaint the clipped part at once, and paintEvent copies
 * from it. resizeEvent creates the image and carries the old picture over, so until the first
 * resize it is null and both writers clip to nothing. Key and left or right button presses go to
 * the backend together with window_; once that is null, keys fall through to Qt and presses are
 * dropped.
 */
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cstring>

#include "platform/qt/qt_backend_impl.h"

namespace qtb {

QtSurface::QtSurface(QtBackend* backend, QtWindow* window, QWidget* parent)
    : QWidget(parent), backend_(backend), window_(window) {
    // Every pixel comes from the backing image: no background, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

int QtSurface::PutRows(int32_t x, int32_t y, int32_t columns, int32_t rows, const uint8_t* pixels,
                       int32_t stride) {
    const QRect wanted(x, y, columns, rows);
    const QRect clip = wanted.intersected(backing_.rect());
    if (!clip.isEmpty()) {
        // Pixels cut off at the left: with x = -3 the clip starts at 0, so skip is 3 and a source
        // row is read from byte offset 12. The 64-bit sums keep row times stride from overflowing.
        const int64_t skip = static_cast<int64_t>(clip.left()) - x;
        for (int row = clip.top(); row <= clip.bottom(); ++row) {
            const uint8_t* from = pixels + static_cast<int64_t>(row - y) * stride + skip * 4;
            uint32_t* to = reinterpret_cast<uint32_t*>(backing_.scanLine(row)) + clip.left();
            std::memcpy(to, from, static_cast<size_t>(clip.width()) * 4);
            // The fourth byte means nothing to the program; Qt wants it opaque.
            for (int i = 0; i < clip.width(); ++i) {
                to[i] |= 0xFF000000u;
            }
        }
        if (isVisible()) {
            // Synchronous: painted and flushed to the window system before
            // returning, so a row-by-row reveal shows as it happens.
            repaint(clip);
        }
    }
    // The full count even where rows were clipped away, so the caller cannot tell clipping from
    // the result.
    return rows;
}

void QtSurface::RepaintTopRow() {
    if (isVisible() && !backing_.isNull()) {
        repaint(QRect(0, 0, backing_.width(), 1));
    }
}

void QtSurface::FillBacking(const QRect& rect, QRgb colour) {
    const QRect clip = rect.intersected(backing_.rect());
    if (clip.isEmpty()) {
        return;
    }
    QPainter painter(&backing_);
    painter.fillRect(clip, QColor::fromRgb(colour));
    painter.end();
    if (isVisible()) {
        repaint(clip);
    }
}

bool QtSurface::event(QEvent* event) {
    if (window_ != nullptr) {
        if (event->type() == QEvent::KeyPress) {
            // Taken before the focus chain sees Tab.
            backend_->OnKeyPress(window_, static_cast<QKeyEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            backend_->OnKeyRelease(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void QtSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::black);
    // Where the widget is larger than the image, the black filled above stays.
    painter.drawImage(area.topLeft(), backing_, area.intersected(backing_.rect()));
}

void QtSurface::resizeEvent(QResizeEvent* event) {
    const QSize size = event->size();
    if (size == backing_.size()) {
        return;
    }
    // At least 1 by 1, so the image is not null after a resize to nothing.
    QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::black);
    if (!backing_.isNull()) {
        QPainter painter(&grown);
        // Growing leaves black at the right and bottom; shrinking cuts the picture there for good.
        painter.drawImage(0, 0, backing_);
    }
    backing_ = grown;
}

void QtSurface::mousePressEvent(QMouseEvent* event) {
    if (window_ == nullptr) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        backend_->OnButton(window_, false, point);
    } else if (event->button() == Qt::RightButton) {
        backend_->OnButton(window_, true, point);
    }
}

}  // namespace qtb
