/*
 * Draws a dialog's own frame and title band where no window manager would. TakeOverCaption decides
 * once, and the DialogCaption it returns is what the other two functions work from, a
 * captionHeight of 0 turning both into no-ops. Call it before the dialog is shown, since changing
 * a window flag hides a visible widget.
 */
#include "platform/qt/qt_dialog_caption.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include "platform/qt/qt_x11.h"

namespace qtb {

DialogCaption TakeOverCaption(QWidget& dialog) {
    DialogCaption caption;
    bool answered = false;
    // Only a definite "none running" counts; an unanswered query leaves the dialog's decorations
    // alone.
    if (!x11::WindowManagerRunning(&answered) && answered) {
        dialog.setWindowFlag(Qt::FramelessWindowHint, true);
        caption.frame = 2;
        caption.captionHeight = QFontMetrics(dialog.font()).height() + 8;
    }
    return caption;
}

void MakeRoomForCaption(QWidget& dialog, const DialogCaption& caption) {
    QLayout* layout = dialog.layout();
    if (caption.captionHeight <= 0 || layout == nullptr) {
        return;
    }
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left() + caption.frame, m.top() + caption.frame + caption.captionHeight,
                               m.right() + caption.frame, m.bottom() + caption.frame);
}

void PaintDialogCaption(QWidget& dialog, const DialogCaption& caption) {
    if (caption.captionHeight <= 0) {
        return;
    }
    QPainter painter(&dialog);
    const QPalette& pal = dialog.palette();
    painter.setPen(pal.color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle, so it is
    // shrunk to stay visible.
    painter.drawRect(dialog.rect().adjusted(0, 0, -1, -1));
    const QRect band(caption.frame, caption.frame, dialog.width() - 2 * caption.frame,
                     caption.captionHeight);
    painter.fillRect(band, pal.color(QPalette::Highlight));
    QFont bold = dialog.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     dialog.windowTitle());
}

}  // namespace qtb
