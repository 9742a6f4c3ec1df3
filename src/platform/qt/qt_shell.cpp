// Message boxes, the cursor, and opening web addresses.

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_dialog_caption.h"
#include "platform/qt/qt_x11.h"

namespace qtb {

namespace {

// A message box that draws its own frame and caption where no window
// manager does.
class CaptionedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    DialogCaption caption;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMessageBox::paintEvent(event);
        PaintDialogCaption(*this, caption);
    }
};

}  // namespace

int QtBackend::MessageBox(const plat::MessageBoxSpec& spec) {
    QtWindow* owner = Resolve(spec.owner);
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    CaptionedMessageBox box(owner != nullptr ? TopWidget(owner) : nullptr);
    switch (spec.icon) {
    case plat::MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case plat::MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case plat::MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // The window system's own caption when none is given.
    box.setWindowTitle(spec.caption.empty() ? QStringLiteral("Error")
                                            : QString::fromStdString(spec.caption));
    box.setText(QString::fromStdString(spec.text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // After every setter: those rebuild the box's layout.
    box.caption = TakeOverCaption(box);
    MakeRoomForCaption(box, box.caption);
    bool finished = false;
    QObject::connect(&box, &QMessageBox::finished, [&finished] { finished = true; });
    box.show();
    if (spec.setForeground || spec.taskModal) {
        RaiseWindow(&box);
        box.activateWindow();
    }
    RunNestedLoop([&box, &finished] { return finished || !box.isVisible(); }, nullptr);
    box.hide();
    GiveBackActivation(previouslyActive);
    return 1;
}

plat::CursorKind QtBackend::SetCursor(plat::CursorKind cursor) {
    const plat::CursorKind previous = cursor_;
    if (cursor == previous) {
        return previous;
    }
    if (cursor == plat::CursorKind::Wait) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
    cursor_ = cursor;
    // The work that follows does not return to the loop: show it now.
    x11::Flush();
    return previous;
}

bool QtBackend::OpenWebAddress(const std::string& address) {
    if (address.empty()) {
        return false;
    }
    const QUrl url(QString::fromStdString(address));
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace qtb
