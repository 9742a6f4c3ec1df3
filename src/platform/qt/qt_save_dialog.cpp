// The save-file dialog: Qt's own widget dialog, so that the hook can see
// and move it and refuse a name.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <unistd.h>

#include "platform/qt/qt_backend_impl.h"

namespace qtb {

namespace {

class QtSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QString&)> fileOk;

protected:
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

QString NameFilter(const std::pair<std::string, std::string>& entry) {
    QString pattern = QString::fromStdString(entry.second);
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QString::fromStdString(entry.first) + QStringLiteral(" (") + pattern +
           QLatin1Char(')');
}

}  // namespace

bool QtBackend::GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) {
    if (extendedError != nullptr) {
        *extendedError = 0;
    }
    QtWindow* owner = Resolve(request.owner);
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
    dialog.resize(dialog.sizeHint());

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
    RunNestedLoop([&finished] { return finished; });
    const bool accepted = finished && dialog.result() == QDialog::Accepted;
    const QString chosen = dialog.selectedFiles().value(0);
    dialog.fileOk = nullptr;
    dialog.hide();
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
