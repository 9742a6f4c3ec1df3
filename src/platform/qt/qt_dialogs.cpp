// Modal dialogs from templates, their controls and the control operations.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_dialog_caption.h"
#include "platform/qt/qt_dialog_units.h"

namespace qtb {

namespace {

// A template dialog: Enter, Esc and the window system's close all go to the
// dialog procedure as commands; only EndDialog closes it.
class QtTemplateDialog : public QDialog {
public:
    // CustomizeWindowHint switches off the default title-bar extras and WindowTitleHint brings
    // back the title alone.
    QtTemplateDialog(QtBackend* backend, QtWindow* window, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          backend_(backend), window_(window) {}
    // Called before the window record goes: the widget may live a little longer, and its late
    // events must not reach the record.
    void Detach() { window_ = nullptr; }
    // The id Enter sends; DialogBox replaces it with that of the template's first default button,
    // if there is one.
    int enterId = 1;
    // With no window manager to decorate it, the dialog draws its own frame
    // and caption; the template's client area starts below them.
    DialogCaption caption;

protected:
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        PaintDialogCaption(*this, caption);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad's Enter arrives with KeypadModifier set, so that one is let through; other
        // modifier combinations go to QDialog.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                Command(static_cast<uint32_t>(enterId));
                return;
            }
            if (event->key() == Qt::Key_Escape) {
                Command(2);
                return;
            }
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Refused first, because accepting the event would let Qt hide the dialog while its
        // procedure still considers it open.
        event->ignore();
        Command(2);
    }
    // QDialog's own cancel paths end here; the base version would hide the dialog without a result
    // from EndDialog.
    void reject() override { Command(2); }

private:
    void Command(uint32_t id) {
        if (window_ != nullptr) {
            backend_->SendDialogCommand(window_, id);
        }
    }
    QtBackend* backend_;
    QtWindow* window_;
};

// Win32 static text shows "&x" as an underlined x; plain text here.
QString WithoutAccessMarks(const std::string& text) {
    QString out;
    const QString in = QString::fromStdString(text);
    for (int i = 0; i < in.size(); ++i) {
        // The mark is skipped and the character after it copied unexamined, so "&Name" gives
        // "Name" and "&&" gives "&". An "&" at the very end has nothing to mark and stays.
        if (in[i] == QLatin1Char('&') && i + 1 < in.size()) {
            ++i;
        }
        out += in[i];
    }
    return out;
}

}  // namespace

// Makes the bare Qt widget as a child of the dialog; DialogBox places and registers it later. Null
// for a kind outside the switch, which DialogBox skips.
QWidget* QtBackend::BuildControl(QtWindow* dialog, QWidget* parent, const plat::ControlSpec& spec) {
    QWidget* widget = nullptr;
    // Commands carry 16 bits, so an id of -1 is sent as 65535, while controlId keeps the full
    // value for GetDialogItem.
    const uint32_t id = static_cast<uint32_t>(spec.id) & 0xFFFFu;
    switch (spec.kind) {
    case plat::ControlKind::PushButton:
    case plat::ControlKind::DefPushButton: {
        auto* button = new QPushButton(QString::fromStdString(spec.text), parent);
        // A focused button then answers Enter with its own click, so its own id is sent and not
        // the dialog's enterId.
        button->setAutoDefault(true);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, dialog, id] { SendDialogCommand(dialog, id); });
        widget = button;
        break;
    }
    case plat::ControlKind::CheckBox: {
        auto* box = new QCheckBox(QString::fromStdString(spec.text), parent);
        // clicked fires for the user's action but not for setChecked, so ButtonSetCheck in the
        // dialog procedure does not call that procedure again.
        QObject::connect(box, &QCheckBox::clicked, box,
                         [this, dialog, id] { SendDialogCommand(dialog, id); });
        widget = box;
        break;
    }
    case plat::ControlKind::Edit: {
        auto* edit = new QLineEdit(QString::fromStdString(spec.text), parent);
        widget = edit;
        break;
    }
    case plat::ControlKind::Label: {
        auto* label = new QLabel(WithoutAccessMarks(spec.text), parent);
        // Without this Qt would guess the format, and text that looks like markup would be
        // rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFocusPolicy(Qt::NoFocus);
        widget = label;
        break;
    }
    case plat::ControlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setFocusPolicy(Qt::NoFocus);
        if (const Icon* icon = FindIcon(spec.iconId)) {
            // This QImage only borrows the icon's pixels, four bytes each in unpadded rows; copy()
            // makes one that owns its memory.
            QImage image(reinterpret_cast<const uchar*>(icon->pixels.data()), icon->width,
                         icon->height, icon->width * 4, QImage::Format_ARGB32);
            label->setPixmap(QPixmap::fromImage(image.copy()));
        }
        widget = label;
        break;
    }
    }
    return widget;
}

// Blocks until the dialog has ended and returns the value given to EndDialog. Unusable arguments
// give -1; a quit or the loss of the window before EndDialog gives 0.
intptr_t QtBackend::DialogBox(const plat::DialogTemplate& dialogTemplate, plat::Window owner,
                              plat::DialogProc proc) {
    if (proc == nullptr || dialogTemplate.width <= 0 || dialogTemplate.height <= 0) {
        return -1;
    }
    QtWindow* ownerWindow = Resolve(owner);
    QWidget* parent = ownerWindow != nullptr ? TopWidget(ownerWindow) : nullptr;
    // Noted before the new dialog can become active. The QPointer turns null if that widget is
    // destroyed while the dialog runs.
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();

    auto* w = new QtWindow;
    w->kind = QtWindow::Kind::Dialog;
    w->className = dialogTemplate.name;
    w->title = dialogTemplate.caption;
    w->dialogProc = proc;
    auto* dialog = new QtTemplateDialog(this, w, parent);
    w->dialogWidget = dialog;
    Register(w);
    RegisterWidget(dialog, w);

    const QFont font = DialogFont(dialogTemplate.fontPoints);
    dialog->setFont(font);
    DialogBaseUnits base = BaseUnitsOf(font);
    dialog->setWindowTitle(QString::fromStdString(dialogTemplate.caption));

    // Build first, place after: the texts decide how wide a unit must be.
    std::vector<std::pair<QWidget*, const plat::ControlSpec*>> built;
    std::vector<std::pair<int, int>> fits;
    const QFontMetrics metrics(font);
    for (const plat::ControlSpec& spec : dialogTemplate.controls) {
        QWidget* widget = BuildControl(w, dialog, spec);
        if (widget == nullptr) {
            continue;
        }
        built.emplace_back(widget, &spec);
        // Measured in units not yet widened, since the factor is the ratio between what a text
        // needs and this width.
        const int given = DluToPixelsX(spec.width, base);
        const QString text = QString::fromStdString(spec.text);
        switch (spec.kind) {
        case plat::ControlKind::CheckBox:
            // The size hint is used because the box and its spacing take room beside the text.
            fits.emplace_back(widget->sizeHint().width(), given);
            break;
        case plat::ControlKind::PushButton:
        case plat::ControlKind::DefPushButton:
            fits.emplace_back(metrics.horizontalAdvance(text) + 12, given);
            break;
        case plat::ControlKind::Label:
            // One-line labels must fit; taller ones wrap their words.
            if (DluToPixelsY(spec.height, base) < 2 * metrics.height()) {
                fits.emplace_back(metrics.horizontalAdvance(static_cast<QLabel*>(widget)->text()) + 1,
                                  given);
            }
            break;
        default:
            break;
        }
    }
    // Only the horizontal unit grows. A factor of 1.25 makes 6 into 7.5, so 50 units become 94
    // pixels where they were 75.
    base.x *= WidthFactorToFit(fits);
    // Settled before winId() below creates the native window, and after setFont, because the
    // caption's height comes from the dialog's font.
    dialog->caption = TakeOverCaption(*dialog);
    const int frame = dialog->caption.frame;
    const int offsetX = frame;
    const int offsetY = frame + dialog->caption.captionHeight;
    // The template's size is the client area, so the decoration is added outside it: a frame of 2
    // and a caption of 24 add 4 to the width and 28 to the height.
    dialog->setFixedSize(DluToPixelsX(dialogTemplate.width, base) + 2 * frame,
                         DluToPixelsY(dialogTemplate.height, base) + offsetY + frame);
    // Made now so that its frame is known (where the platform tells it
    // before showing) when the procedure centres it.
    dialog->winId();

    bool defaultChosen = false;
    QWidget* previous = nullptr;
    QWidget* firstTabStop = nullptr;
    for (const auto& [widget, specPointer] : built) {
        const plat::ControlSpec& spec = *specPointer;
        const int x = DluToPixelsX(spec.x, base) + offsetX;
        const int y = DluToPixelsY(spec.y, base) + offsetY;
        if (spec.kind == plat::ControlKind::Icon) {
            // Icons keep their picture's size whatever the template says; the minimum of 1 covers
            // an icon that was not found.
            widget->setGeometry(x, y, std::max(widget->sizeHint().width(), 1),
                                std::max(widget->sizeHint().height(), 1));
        } else {
            widget->setGeometry(x, y, DluToPixelsX(spec.width, base), DluToPixelsY(spec.height, base));
        }
        // The first default button wins; later ones are placed as ordinary buttons.
        if (spec.kind == plat::ControlKind::DefPushButton && !defaultChosen) {
            static_cast<QPushButton*>(widget)->setDefault(true);
            dialog->enterId = spec.id;
            defaultChosen = true;
        }
        // Tab order follows the template's order, passing over labels and icons, which refuse
        // focus.
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, widget);
            } else {
                firstTabStop = widget;
            }
            previous = widget;
        }
        // Each control gets a window record of its own, so that its handle resolves like any
        // window's. All are registered before InitDialog, whose handler may already ask for them.
        auto* control = new QtWindow;
        control->kind = QtWindow::Kind::Control;
        control->parent = w;
        control->control = widget;
        control->controlKind = spec.kind;
        control->controlId = spec.id;
        control->className = dialogTemplate.name;
        control->visible = true;
        w->children.push_back(control);
        Register(control);
        RegisterWidget(widget, control);
    }

    plat::Message init;
    init.window = Handle(w);
    init.type = plat::MsgType::InitDialog;
    // True leaves the focus to us, which means the first tab stop; false means the procedure's own
    // choice stands.
    const bool systemFocus = proc(Handle(w), init);

    // The procedure may have ended or destroyed the dialog already, in which case it is never
    // shown. Membership is tested first because w may only be followed while it is registered.
    if (windows_.count(w) != 0 && !w->ended && !quitPending_) {
        dialog->setWindowModality(Qt::ApplicationModal);
        w->visible = true;
        dialog->show();
        RaiseWindow(dialog);
        dialog->activateWindow();
        if (systemFocus && firstTabStop != nullptr) {
            firstTabStop->setFocus(Qt::TabFocusReason);
        }
        // The same order matters here: w->ended is read only after the set confirms that w still
        // exists.
        RunNestedLoop([this, w] { return windows_.count(w) == 0 || w->ended; }, w);
    }
    intptr_t result = 0;
    if (windows_.count(w) != 0) {
        result = w->ended ? w->result : 0;
        // Detached before hiding, so that no event caused by the teardown sends another command to
        // the procedure.
        dialog->Detach();
        dialog->hide();
        DropWindow(w);
    }
    dialog->deleteLater();
    GiveBackActivation(previouslyActive);
    return result;
}

// Calls the procedure directly, not through the queue, so the dialog may have ended by the time
// this returns. A command for a dialog that is gone or has ended is dropped.
void QtBackend::SendDialogCommand(QtWindow* dialog, uint32_t id) {
    if (windows_.count(dialog) == 0 || dialog->ended || dialog->dialogProc == nullptr) {
        return;
    }
    plat::Message command;
    command.window = Handle(dialog);
    command.type = plat::MsgType::Command;
    command.wParam = id & 0xFFFFu;
    dialog->dialogProc(Handle(dialog), command);
}

void QtBackend::EndDialog(plat::Window dialog, intptr_t result) {
    QtWindow* w = Resolve(dialog);
    if (w == nullptr || w->kind != QtWindow::Kind::Dialog || w->ended) {
        return;
    }
    // Only leaves a mark: DialogBox's loop sees it and does the closing, so the procedure can go
    // on using its controls until it returns. The first result stands, as later calls are turned
    // away above.
    w->ended = true;
    w->result = result;
}

plat::Window QtBackend::GetDialogItem(plat::Window dialog, int id) {
    QtWindow* w = Resolve(dialog);
    if (w == nullptr || w->kind != QtWindow::Kind::Dialog) {
        return nullptr;
    }
    if (id == -1) {
        return nullptr;   // the "no id" of labels names nothing
    }
    // Searched in template order, so the first of several controls sharing an id is the one found.
    for (QtWindow* child : w->children) {
        if (child->kind == QtWindow::Kind::Control && child->controlId == id) {
            return Handle(child);
        }
    }
    return nullptr;
}

namespace {

// Null for a stale handle, a window that is no control, or a control of another type; the edit
// operations then do nothing.
QLineEdit* EditOf(QtWindow* w) {
    return w != nullptr && w->kind == QtWindow::Kind::Control ? qobject_cast<QLineEdit*>(w->control)
                                                              : nullptr;
}

// Push buttons and check boxes both pass; the callers use isCheckable to tell them apart.
QAbstractButton* ButtonOf(QtWindow* w) {
    return w != nullptr && w->kind == QtWindow::Kind::Control
               ? qobject_cast<QAbstractButton*>(w->control)
               : nullptr;
}

}  // namespace

void QtBackend::EditSetSelection(plat::Window control, int start, int end) {
    QLineEdit* edit = EditOf(Resolve(control));
    if (edit == nullptr) {
        return;
    }
    // With "hello", 0 and -1 select all 5 characters, 4 and 2 are swapped to select 2 from
    // position 2, and a start of 9 is clamped to 5, selecting nothing.
    const int length = edit->text().size();
    if (start < 0) {
        edit->deselect();   // -1 takes the selection away
        return;
    }
    int from = std::min(start, length);
    int to = end < 0 ? length : std::min(end, length);
    if (from > to) {
        std::swap(from, to);
    }
    edit->setSelection(from, to - from);
}

void QtBackend::EditReplaceSelection(plat::Window control, const std::string& text) {
    if (QLineEdit* edit = EditOf(Resolve(control))) {
        // insert replaces the selected text, or adds at the cursor when nothing is selected; an
        // empty text just deletes the selection.
        edit->insert(QString::fromStdString(text));
    }
}

// The line number is ignored because a QLineEdit has a single line. Returns the bytes of UTF-8
// copied, without the terminator.
int QtBackend::EditGetLine(plat::Window control, int, char* buffer, int capacity) {
    QLineEdit* edit = EditOf(Resolve(control));
    if (edit == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const QByteArray bytes = edit->text().toUtf8();
    // One byte is kept for the terminator: "hello" with a capacity of 4 gives "hel" and 3, and a
    // capacity of 1 gives an empty string.
    const int count = std::min<int>(static_cast<int>(bytes.size()), capacity - 1);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

void QtBackend::ButtonSetCheck(plat::Window control, int checked) {
    QAbstractButton* button = ButtonOf(Resolve(control));
    // Plain push buttons are not checkable and are left alone.
    if (button != nullptr && button->isCheckable()) {
        button->setChecked(checked != 0);
    }
}

int QtBackend::ButtonGetCheck(plat::Window control) {
    QAbstractButton* button = ButtonOf(Resolve(control));
    // Reads 0 for anything that cannot be checked, just as for an unchecked box.
    return button != nullptr && button->isCheckable() && button->isChecked() ? 1 : 0;
}

}  // namespace qtb
