#pragma once

// The widgets a top-level window is made of: the frameless host (a real
// window covering the visible part of the emulated one) and the frame that
// draws the caption around the client area.

#include <QWidget>

#include "platform/qt/qt_backend_impl.h"

namespace qtb {

class QtHost : public QWidget {
public:
    QtHost(QtBackend* backend, QtWindow* window);
    void Detach() { window_ = nullptr; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QtBackend* backend_;
    QtWindow* window_;
};

class QtFrame : public QWidget {
public:
    QtFrame(QtWindow* window, QWidget* parent);
    void Detach() { window_ = nullptr; }
    // Height of the caption band (between the top frame and the menu bar).
    void SetCaptionHeight(int height) { captionHeight_ = height; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QtWindow* window_;
    int captionHeight_ = 0;
};

}  // namespace qtb
