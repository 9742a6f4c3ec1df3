// The save-file dialog: Qt's own widget dialog, so that the hook can see
// and move it and refuse a name.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QTreeView>

#include <unistd.h>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_dialog_caption.h"

namespace qtb {

namespace {

class QtSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QString&)> fileOk;
    // Drawn by the dialog itself when no window manager decorates it.
    DialogCaption caption;

    // Room for the frame and the caption band around the dialog's own
    // layout.
    // Columns of the detail view wide enough for their usual texts: sizes
    // such as "1023 bytes", types such as "JPEG image"; the date takes the
    // room left over.
    void SizeColumns() {
        for (QTreeView* view : findChildren<QTreeView*>()) {
            QHeaderView* header = view->header();
            const QFontMetrics metrics(view->font());
            const int padding = 3 * metrics.averageCharWidth();
            header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1023 bytes")) + padding);
            header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("JPEG image")) + padding);
            header->setStretchLastSection(true);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFileDialog::paintEvent(event);
        PaintDialogCaption(*this, caption);
    }
    // Reached once the dialog has settled on a file (overwrite asked).
    void done(int result) override {
        if (result == QDialog::Accepted && fileOk) {
            const QString chosen = selectedFiles().value(0);
            if (chosen.isEmpty() || !fileOk(chosen)) {
                return;   // refused: stays open
            }
        }
        QFileDialog::done(result);
    }
};

// Qt reads the patterns from the parentheses at the end of a filter; a
// description that already ends with them ("HTML files (*.htm)") is taken
// as it is rather than shown with the pattern twice.
QString NameFilter(const std::pair<std::string, std::string>& entry) {
    QString pattern = QString::fromStdString(entry.second);
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString description = QString::fromStdString(entry.first);
    const QString suffix = QStringLiteral("(") + pattern + QLatin1Char(')');
    if (description.endsWith(suffix)) {
        return description;
    }
    return description + QLatin1Char(' ') + suffix;
}

constexpr int kMinimumWidth = 720;
constexpr int kMinimumHeight = 440;

}  // namespace

bool QtBackend::GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) {
    if (extendedError != nullptr) {
        *extendedError = 0;
    }
    QtWindow* owner = Resolve(request.owner);
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QtSaveDialog dialog(owner != nullptr ? TopWidget(owner) : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    QStringList filters;
    for (const auto& entry : request.filter) {
        if (!entry.second.empty()) {
            filters << NameFilter(entry);
        }
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    }
    const QString folder = request.initialFolder.empty()
                               ? QDir::currentPath()
                               : QString::fromStdString(request.initialFolder);
    dialog.setDirectory(folder);
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromStdString(request.fileName));
    }
    dialog.caption = TakeOverCaption(dialog);
    MakeRoomForCaption(dialog, dialog.caption);
    dialog.SizeColumns();
    // Wide enough for the list's columns, the date included.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(kMinimumWidth, kMinimumHeight)));

    auto* w = new QtWindow;
    w->kind = QtWindow::Kind::Dialog;
    w->className = "#save";
    w->dialogWidget = &dialog;
    Register(w);
    RegisterWidget(&dialog, w);
    const plat::Window handle = Handle(w);

    dialog.fileOk = [&request, handle](const QString& path) {
        return !request.hook || request.hook(handle, plat::SaveHookEvent::FileOk, path.toStdString());
    };
    if (request.hook) {
        request.hook(handle, plat::SaveHookEvent::InitDone, std::string());
    }
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.setWindowModality(Qt::ApplicationModal);
    w->visible = true;
    dialog.show();
    RunNestedLoop([&finished] { return finished; }, w);
    const bool accepted = finished && dialog.result() == QDialog::Accepted;
    const QString chosen = dialog.selectedFiles().value(0);
    dialog.fileOk = nullptr;
    dialog.hide();
    GiveBackActivation(previouslyActive);
    UnregisterWidget(&dialog);
    w->dialogWidget = nullptr;
    DropWindow(w);
    if (!accepted || chosen.isEmpty()) {
        return false;
    }
    request.fileName = chosen.toStdString();
    // As the window system's dialog does: the chosen file's folder becomes
    // the current one.
    const QByteArray chosenFolder = QFile::encodeName(QFileInfo(chosen).absolutePath());
    if (chdir(chosenFolder.constData()) != 0) {
        // Not fatal: the full path is in the request.
    }
    return true;
}

}  // namespace qtb
