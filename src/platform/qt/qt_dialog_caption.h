#pragma once

// Dialogs under an X server with no window manager get no frame or caption
// from anyone: the backend draws them itself, so that they still look like
// dialogs.

class QWidget;

namespace qtb {

struct DialogCaption {
    int frame = 0;          // pixels of frame around the whole dialog
    int captionHeight = 0;  // 0: the window manager decorates it
};

// Makes `dialog` frameless and returns the frame and caption band it must
// draw when no window manager runs; otherwise leaves it alone and returns
// zeros.
DialogCaption TakeOverCaption(QWidget& dialog);

// Widens the margins of the dialog's layout by the frame and the caption
// band, so that its contents sit below them; nothing when captionHeight is 0
// or the dialog has no layout.
void MakeRoomForCaption(QWidget& dialog, const DialogCaption& caption);

// Paints the frame and the caption band (the window title, bold, in the
// highlight colours) over the dialog; nothing when captionHeight is 0.
void PaintDialogCaption(QWidget& dialog, const DialogCaption& caption);

}  // namespace qtb
