/*
 * Turns Qt's events on a frameless top-level widget into backend calls, and paints a window's
 * border and caption band. QtHost passes activation, keys and close requests on for its QtWindow
 * as long as that pointer is set. QtFrame reads the title from its QtWindow at each paint, so a
 * changed title shows at the next repaint.
 */
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "platform/qt/qt_widgets.h"

namespace qtb {

QtHost::QtHost(QtBackend* backend, QtWindow* window)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), backend_(backend), window_(window) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

// Activation goes on to QWidget after the backend has seen it, while key events stop here by
// returning true. With window_ null everything takes QWidget's default path.
bool QtHost::event(QEvent* event) {
    if (window_ != nullptr) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            backend_->OnActivate(window_, true);
            break;
        case QEvent::WindowDeactivate:
            backend_->OnActivate(window_, false);
            break;
        case QEvent::KeyPress:
            // No client has the focus: the keys belong to the window itself.
            backend_->OnKeyPress(window_, static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::KeyRelease:
            backend_->OnKeyRelease(static_cast<QKeyEvent*>(event));
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void QtHost::closeEvent(QCloseEvent* event) {
    // The window system's close goes through the window procedure.
    event->ignore();
    if (window_ != nullptr) {
        backend_->OnCloseRequest(window_);
    }
}

QtFrame::QtFrame(QtWindow* window, QWidget* parent) : QWidget(parent), window_(window) {
    // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole
    // rectangle itself; that is why its full fill comes before any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    if (captionHeight_ <= 0) {
        return;
    }
    const QRect band(kFrame, kFrame, width() - 2 * kFrame, captionHeight_);
    painter.fillRect(band, pal.color(QPalette::Highlight));
    if (window_ == nullptr || window_->title.empty()) {
        return;
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(window_->title));
}

}  // namespace qtb
