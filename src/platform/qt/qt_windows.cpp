// Windows: creation and destruction, rectangles, placement, showing, focus.

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QWindow>

#include <algorithm>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_widgets.h"

namespace qtb {

namespace {

// Widths of the bands between a window's outer rectangle and its client area.
struct NonClient {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Gives zeros for anything but a top-level window. The bottom stays 0 in both styles, so the
// client area reaches the window's lower edge; without a caption the sides are 0 too, and a menu
// bar takes just its own band at the top.
NonClient NonClientOf(const QtWindow* w) {
    NonClient nc;
    if (w->kind != QtWindow::Kind::TopLevel) {
        return nc;
    }
    if (w->caption) {
        nc.left = nc.right = kFrame;
        nc.top = w->hasMenuBar ? kMenuTop : kCaptionTop;
    } else if (w->hasMenuBar) {
        nc.top = kMenuTop - kCaptionTop;
    }
    return nc;
}

QRect ToQRect(const plat::WinRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The right and bottom edges are exclusive here, while QRect::right() is the last pixel inside:
// left 10 and width 5 give 15, where right() would say 14. Hence the sums.
plat::WinRect ToWinRect(const QRect& r) {
    plat::WinRect w;
    w.left = r.left();
    w.top = r.top();
    w.right = r.left() + r.width();
    w.bottom = r.top() + r.height();
    return w;
}

QIcon IconFrom(const plat::Backend::Icon* icon) {
    if (icon == nullptr) {
        return QIcon();
    }
    // B, G, R, A bytes: a little-endian ARGB32 word.
    QImage image(reinterpret_cast<const uchar*>(icon->pixels.data()), icon->width, icon->height,
                 icon->width * 4, QImage::Format_ARGB32);
    // The image above merely wraps the icon's own bytes; the copy gives the pixmap pixels that do
    // not depend on them.
    return QIcon(QPixmap::fromImage(image.copy()));
}

// Before the native window exists there is no handle, and the margins count as zero.
QMargins FrameMarginsOf(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

}  // namespace

QMenuBar* BuildMenuBar(QtBackend* backend, QtWindow* w, const QtMenu& menu, QWidget* parent);

// Builds the record and its widgets, registers them, sends Create, and shows the window last.
// Returns null for a missing procedure or a negative size, when the procedure answers Create with
// -1, and when the window is gone by the end.
plat::Window QtBackend::CreateWindow(const plat::WindowSpec& spec) {
    if (spec.proc == nullptr || spec.width < 0 || spec.height < 0) {
        return nullptr;
    }
    QtWindow* parent = Resolve(spec.parent);
    if (parent == &desktop_) {
        parent = nullptr;
    }
    auto* menu = reinterpret_cast<QtMenu*>(spec.menuBar);
    // Looked up in menus_ before it is read, so an unknown handle is not dereferenced. Such a
    // handle, or a menu that is not a bar, leaves the window without a menu bar.
    if (menu != nullptr && (menus_.count(menu) == 0 || !menu->bar)) {
        menu = nullptr;
    }

    auto* w = new QtWindow;
    w->className = spec.className;
    w->title = spec.title;
    w->proc = spec.proc;
    w->caption = spec.caption;
    w->rect.left = spec.x;
    w->rect.top = spec.y;
    w->rect.right = spec.x + spec.width;
    w->rect.bottom = spec.y + spec.height;

    QWidget* parentWidget = nullptr;
    if (spec.child && parent != nullptr) {
        parentWidget = parent->client != nullptr ? static_cast<QWidget*>(parent->client)
                                                 : parent->dialogWidget;
    }
    // Asking for a child is not enough: without a parent, or with one that has neither a surface
    // nor a dialog widget, the window becomes a top-level one.
    if (parentWidget != nullptr) {
        w->kind = QtWindow::Kind::Child;
        w->parent = parent;
        parent->children.push_back(w);
        w->client = new QtSurface(this, w, parentWidget);
        w->client->setGeometry(ToQRect(w->rect));
        RegisterWidget(w->client, w);
    } else {
        w->kind = QtWindow::Kind::TopLevel;
        w->hasMenuBar = menu != nullptr;
        w->host = new QtHost(this, w);
        w->host->setWindowTitle(QString::fromStdString(spec.title));
        if (spec.iconId != 0) {
            w->host->setWindowIcon(IconFrom(FindIcon(spec.iconId)));
        }
        w->frame = new QtFrame(w, w->host);
        if (menu != nullptr) {
            w->menuBar = BuildMenuBar(this, w, *menu, w->frame);
        }
        w->client = new QtSurface(this, w, w->frame);
        RegisterWidget(w->host, w);
        RegisterWidget(w->frame, w);
        RegisterWidget(w->client, w);
        // Comes after the menu bar and the surface are made, since it places both.
        LayoutTopLevel(w);
    }
    // Must precede Create: the procedure gets the handle, and from here on windows_ is what tells
    // whether the window still exists.
    Register(w);

    plat::Message create;
    create.window = Handle(w);
    create.type = plat::MsgType::Create;
    if (w->proc(Handle(w), create) == -1) {
        DestroyTree(w);
        return nullptr;
    }
    // The procedure may have destroyed the window during Create, so the pointer is looked up
    // before use. The return below looks again, because showing a top-level window runs events
    // that can destroy it too.
    if (spec.visible && windows_.count(w) != 0) {
        ShowWindow(Handle(w));
    }
    return windows_.count(w) != 0 ? Handle(w) : nullptr;
}

// Places the widgets from w->rect, which may reach beyond the screen. The host takes the part on
// the screen, and the frame keeps the full size inside it, shifted so that the right part shows.
// Call it after a change to the rectangle.
void QtBackend::LayoutTopLevel(QtWindow* w) {
    const QRect screen = ToQRect(ScreenRect());
    const QRect win = ToQRect(w->rect);
    QRect visible = win.intersected(screen);
    if (visible.isEmpty()) {
        // Wholly off the screen: the host keeps the window's own place and a size of at least 1 by
        // 1.
        visible = QRect(win.topLeft(), win.size().expandedTo(QSize(1, 1)));
    }
    w->host->setGeometry(visible);
    // With the screen at 0 and the window's left at -4, the host starts at 0 and the frame at -4
    // within it, which hides the first four columns.
    w->frame->setGeometry(win.left() - visible.left(), win.top() - visible.top(),
                          std::max(win.width(), 0), std::max(win.height(), 0));
    const NonClient nc = NonClientOf(w);
    int captionHeight = w->caption ? nc.top - kFrame : 0;
    if (w->menuBar != nullptr) {
        // The menu bar sits directly on the client's top edge and may not be higher than the band
        // above it; the caption gets the rest. A band of 40 with a bar of 22 would leave 18 for
        // the caption.
        const int band = w->caption ? kMenuTop - kFrame : nc.top;
        const int barHeight = std::min(w->menuBar->sizeHint().height(), band);
        w->menuBar->setGeometry(nc.left, nc.top - barHeight, win.width() - nc.left - nc.right,
                                barHeight);
        captionHeight = w->caption ? band - barHeight : 0;
    }
    w->frame->SetCaptionHeight(captionHeight);
    w->client->setGeometry(nc.left, nc.top, std::max(win.width() - nc.left - nc.right, 0),
                           std::max(win.height() - nc.top - nc.bottom, 0));
}

// Returns once the window is exposed, after about three seconds without that, or as soon as an
// event handler has destroyed it. Callers must look w up in windows_ again before using it.
void QtBackend::ShowAndWait(QtWindow* w) {
    w->host->show();
    RaiseWindow(w->host);
    // While a modal dialog is open, the activation is not taken from it.
    if (modalDepth_ == 0) {
        w->host->activateWindow();
    }
    // Sizes and first paints are right only once the window is mapped.
    QElapsedTimer waited;
    waited.start();
    QWindow* handle = w->host->windowHandle();
    while (handle != nullptr && !handle->isExposed() && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The events just run may have deleted w, and its native window with it; leave before the
        // loop condition reads the handle.
        if (windows_.count(w) == 0) {
            return;
        }
    }
    // One more pass for pending paints and layout, with user input left in the queue for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtBackend::ShowWindow(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_ || w->visible) {
        return;
    }
    // Set before the window is shown, because showing can run events: a nested call for the same
    // window then returns at once.
    w->visible = true;
    switch (w->kind) {
    case QtWindow::Kind::TopLevel:
        ShowAndWait(w);
        break;
    case QtWindow::Kind::Child:
        w->client->show();
        break;
    case QtWindow::Kind::Dialog:
        w->dialogWidget->show();
        return;
    case QtWindow::Kind::Control:
        w->control->show();
        return;
    case QtWindow::Kind::Desktop:
        return;
    }
    // Reached by top-level and child windows, the kinds with a surface. ShowAndWait may have let
    // the window be destroyed, hence the lookup.
    if (windows_.count(w) != 0) {
        InvalidateRect(window, nullptr, true);
    }
}

// A dialog is ended with result 0 instead of being torn down here, and a call for a single control
// does nothing.
void QtBackend::DestroyWindow(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_) {
        return;
    }
    if (w->kind == QtWindow::Kind::Dialog) {
        EndDialog(window, 0);
        return;
    }
    if (w->kind == QtWindow::Kind::Control) {
        return;
    }
    DestroyTree(w);
}

// Sends Destroy to the children before their parent. Procedures run in between and may destroy
// further windows, so windows_ is asked again before a pointer is used.
void QtBackend::DestroyTree(QtWindow* w) {
    // Children go first, then the window itself.
    const std::vector<QtWindow*> children = w->children;
    // Walks a copy, since ForgetWindow takes a destroyed child out of w->children.
    for (QtWindow* child : children) {
        if (windows_.count(child) != 0) {
            DestroyTree(child);
        }
    }
    if (windows_.count(w) == 0) {
        return;
    }
    if (w->proc != nullptr) {
        plat::Message destroy;
        destroy.window = Handle(w);
        destroy.type = plat::MsgType::Destroy;
        w->proc(Handle(w), destroy);
    }
    if (windows_.count(w) == 0) {
        return;
    }
    // Must be read before ForgetWindow, which deletes w. A top-level window goes by its host, a
    // child by its surface.
    QWidget* top = w->host != nullptr ? static_cast<QWidget*>(w->host) : w->client;
    ForgetWindow(w);
    if (top != nullptr) {
        // Deleted from the loop: this may run inside one of its own events.
        top->hide();
        top->deleteLater();
    }
}

// Like DestroyTree, but without Destroy messages and without hiding or deleting widgets: just the
// records go, children first.
void QtBackend::DropWindow(QtWindow* w) {
    for (QtWindow* child : std::vector<QtWindow*>(w->children)) {
        if (windows_.count(child) != 0) {
            DropWindow(child);
        }
    }
    ForgetWindow(w);
}

// What both ends of a window share: its timers, queued messages, drawing
// contexts, parent and widgets let go of it, and it is deleted.
void QtBackend::ForgetWindow(QtWindow* w) {
    KillTimersOf(w);
    PurgeMessages(w);
    // The contexts themselves stay in contexts_; they merely lose their window, so none keeps a
    // pointer to the deleted record.
    for (QtDrawContext* context : contexts_) {
        if (context->window == w) {
            context->window = nullptr;
        }
    }
    if (w->parent != nullptr) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    for (QWidget* widget : {static_cast<QWidget*>(w->client), w->control, w->dialogWidget,
                            static_cast<QWidget*>(w->host), static_cast<QWidget*>(w->frame)}) {
        if (widget != nullptr) {
            UnregisterWidget(widget);
        }
    }
    // The widgets can outlive the record until the event loop deletes them. Without this, a late
    // event would reach the deleted window through their pointer.
    if (w->client != nullptr) w->client->Detach();
    if (w->host != nullptr) w->host->Detach();
    if (w->frame != nullptr) w->frame->Detach();
    if (lastFocus_ == w) {
        lastFocus_ = nullptr;
    }
    // Out of windows_ before the delete, so that later lookups of the old pointer find nothing.
    windows_.erase(w);
    delete w;
}

void QtBackend::SetUserData(plat::Window window, void* data) {
    if (QtWindow* w = Resolve(window)) {
        w->userData = data;
    }
}

void* QtBackend::GetUserData(plat::Window window) {
    QtWindow* w = Resolve(window);
    return w != nullptr ? w->userData : nullptr;
}

plat::Window QtBackend::DesktopWindow() { return Handle(&desktop_); }

// For top-level and child windows this uses the stored rectangles, not widget positions, so it
// holds also where the host covers just part of the window.
QPoint QtBackend::ClientOriginOnScreen(QtWindow* w) const {
    switch (w->kind) {
    case QtWindow::Kind::Desktop:
        return QPoint(0, 0);
    case QtWindow::Kind::TopLevel: {
        const NonClient nc = NonClientOf(w);
        return QPoint(w->rect.left + nc.left, w->rect.top + nc.top);
    }
    case QtWindow::Kind::Child: {
        // Goes up through the parents: a child at (10, 20) in a parent whose client area starts at
        // (100, 80) gives (110, 100).
        const QPoint origin = w->parent != nullptr ? ClientOriginOnScreen(w->parent) : QPoint();
        return origin + QPoint(w->rect.left, w->rect.top);
    }
    case QtWindow::Kind::Dialog:
        return w->dialogWidget->isVisible() ? w->dialogWidget->mapToGlobal(QPoint(0, 0))
                                            : w->dialogWidget->geometry().topLeft();
    case QtWindow::Kind::Control: {
        QWidget* top = w->control->window();
        // In a window not shown yet, the place is put together from the window's planned geometry
        // and the control's offset in it.
        if (top != nullptr && !top->isVisible()) {
            return top->geometry().topLeft() + w->control->mapTo(top, QPoint(0, 0));
        }
        return w->control->mapToGlobal(QPoint(0, 0));
    }
    }
    return QPoint();
}

plat::WinRect QtBackend::GetWindowRect(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr) {
        return plat::WinRect();
    }
    switch (w->kind) {
    case QtWindow::Kind::Desktop:
        return ScreenRect();
    case QtWindow::Kind::TopLevel:
        return w->rect;
    case QtWindow::Kind::Child: {
        // A child's rectangle is stored relative to its parent's client area; the answer is in
        // screen coordinates.
        const QPoint origin = ClientOriginOnScreen(w);
        return ToWinRect(QRect(origin, QSize(w->rect.Width(), w->rect.Height())));
    }
    case QtWindow::Kind::Dialog:
        if (w->dialogWidget->isVisible()) {
            return ToWinRect(w->dialogWidget->frameGeometry());
        }
        // Not shown yet: the frame as far as the window system tells it now.
        return ToWinRect(w->dialogWidget->geometry().marginsAdded(FrameMarginsOf(w->dialogWidget)));
    case QtWindow::Kind::Control:
        return ToWinRect(QRect(ClientOriginOnScreen(w), w->control->size()));
    }
    return plat::WinRect();
}

plat::WinRect QtBackend::GetClientRect(plat::Window window) {
    QtWindow* w = Resolve(window);
    plat::WinRect rect;
    if (w == nullptr) {
        return rect;
    }
    switch (w->kind) {
    case QtWindow::Kind::Desktop: {
        const plat::WinRect screen = ScreenRect();
        rect.right = screen.Width();
        rect.bottom = screen.Height();
        break;
    }
    case QtWindow::Kind::TopLevel: {
        const NonClient nc = NonClientOf(w);
        // A window narrower than its bands gets 0, not a negative width: 5 wide with two bands of
        // 4 would give -3.
        rect.right = std::max(w->rect.Width() - nc.left - nc.right, 0);
        rect.bottom = std::max(w->rect.Height() - nc.top - nc.bottom, 0);
        break;
    }
    case QtWindow::Kind::Child:
        rect.right = std::max(w->rect.Width(), 0);
        rect.bottom = std::max(w->rect.Height(), 0);
        break;
    case QtWindow::Kind::Dialog:
        rect.right = w->dialogWidget->width();
        rect.bottom = w->dialogWidget->height();
        break;
    case QtWindow::Kind::Control:
        rect.right = w->control->width();
        rect.bottom = w->control->height();
        break;
    }
    return rect;
}

// An unknown window leaves the point as it was.
plat::WinPoint QtBackend::ClientToScreen(plat::Window window, plat::WinPoint point) {
    QtWindow* w = Resolve(window);
    if (w == nullptr) {
        return point;
    }
    const QPoint origin = ClientOriginOnScreen(w);
    return plat::WinPoint{point.x + origin.x(), point.y + origin.y()};
}

// Negative sizes count as 0. For a child or a control, x and y are relative to the parent; for the
// others, to the screen.
void QtBackend::MoveWindow(plat::Window window, int32_t x, int32_t y, int32_t width,
                           int32_t height, bool repaint) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_) {
        return;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    switch (w->kind) {
    case QtWindow::Kind::TopLevel:
        w->rect = plat::WinRect{x, y, x + width, y + height};
        LayoutTopLevel(w);
        break;
    case QtWindow::Kind::Child:
        w->rect = plat::WinRect{x, y, x + width, y + height};
        w->client->setGeometry(ToQRect(w->rect));
        break;
    case QtWindow::Kind::Dialog: {
        QWidget* d = w->dialogWidget;
        // The size asked for includes the window system's frame, while resize() takes the inside:
        // 300 wide with 8 of frame becomes 292. Before the dialog shows, the margins known so far
        // stand in.
        const QSize extra = d->isVisible() ? d->frameGeometry().size() - d->size()
                                           : d->geometry().marginsAdded(FrameMarginsOf(d)).size() - d->size();
        d->move(x, y);   // a window's position is its frame's
        d->resize(std::max(width - extra.width(), 1), std::max(height - extra.height(), 1));
        return;
    }
    case QtWindow::Kind::Control:
        w->control->setGeometry(x, y, width, height);
        return;
    case QtWindow::Kind::Desktop:
        return;
    }
    if (repaint) {
        InvalidateRect(window, nullptr, true);
    }
}

// Finds the top-level window around w and, if its top is too far above the screen, moves it down
// by one step of kMenuReveal with its size unchanged. Windows without a caption or a menu bar stay
// put.
void QtBackend::RevealMenuBar(QtWindow* w) {
    while (w != nullptr && w->kind != QtWindow::Kind::TopLevel) {
        w = w->parent;
    }
    if (w == nullptr || !w->hasMenuBar || !w->caption) {
        return;
    }
    const plat::WinRect screen = ScreenRect();
    // Up to kFrame above the screen, no more than the top frame is hidden.
    if (w->rect.top >= screen.top - kFrame) {
        return;   // the menu bar shows already
    }
    w->rect.top += kMenuReveal;
    w->rect.bottom += kMenuReveal;
    LayoutTopLevel(w);
}

void QtBackend::SetFocus(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w == &desktop_) {
        return;
    }
    QWidget* target = nullptr;
    switch (w->kind) {
    case QtWindow::Kind::TopLevel:
    case QtWindow::Kind::Child:
        target = w->client;
        break;
    case QtWindow::Kind::Control:
        target = w->control;
        break;
    case QtWindow::Kind::Dialog:
        target = w->dialogWidget;
        break;
    case QtWindow::Kind::Desktop:
        break;
    }
    if (target == nullptr) {
        return;
    }
    // The keyboard focus inside its window only: raising or activating
    // here would snap the program back in front whenever the main window
    // hands the focus on, switching away under some window managers. A
    // window that is not active takes the focus when it next becomes so.
    target->setFocus(Qt::OtherFocusReason);
    // Remembered even if the window is not active now; GetFocus answers with it while no widget of
    // the program has the focus.
    lastFocus_ = w;
}

// The QPointer turns null when its widget is deleted, so a window that has gone meanwhile is
// skipped, as is one hidden or already active.
void QtBackend::GiveBackActivation(const QPointer<QWidget>& previous) {
    if (previous != nullptr && previous->isVisible() && !previous->isActiveWindow()) {
        previous->activateWindow();
    }
}

plat::Window QtBackend::GetFocus() {
    if (QWidget* focus = QApplication::focusWidget()) {
        // A focused widget that belongs to no known window gives null, not the remembered focus.
        QtWindow* w = WindowOfWidget(focus);
        return w != nullptr ? Handle(w) : nullptr;
    }
    // None of our windows is active: the focus they will get back.
    return windows_.count(lastFocus_) != 0 ? Handle(lastFocus_) : nullptr;
}

}  // namespace qtb
