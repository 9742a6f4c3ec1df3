/*
 * Exercises popup menus, the save dialog, message boxes and small desktop queries against real Qt
 * widgets. The popup calls block until their window closes, so each test first queues a callback
 * with Later, which finds the visible widget, reads or drives it, and closes it while the call is
 * waiting. Callbacks store what they saw in the test's locals, which are checked once the blocking
 * call has returned. A callback that leaves its popup open keeps the call waiting.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "qt_test_env.h"

namespace qttest {
namespace {

class QtPopups : public QtDesk {};

// Checks visibility as well as type, since a hidden menu can still be listed among the top-level
// widgets. Gives null when no menu is showing.
QMenu* OpenMenu() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top); menu != nullptr && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

TEST_F(QtPopups, TrackingReturnsThePickedIdOrZero) {
    plat::Window main = MakeMainWindow(&NewRecorder());
    plat::Menu popup = plat::CreatePopupMenu({{1, "Forward"}, {2, "Back"}, {3, "Pause"}, {9, "Stop Player"}});
    QStringList texts;
    QPoint at;
    // Queued before TrackPopupMenu, which does not return until the menu is gone. The ASSERT
    // inside leaves only the lambda, not the test.
    Later(30, [&texts, &at] {
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        at = menu->pos();
        for (QAction* action : menu->actions()) texts << action->text();
        // Index 2 is the third entry, whose id is 3, so the result checked below is an id and not
        // a position. Triggering an action from code does not close the menu; the hide that
        // follows does.
        menu->actions().value(2)->trigger();
        menu->hide();
    });
    EXPECT_EQ(plat::TrackPopupMenu(popup, plat::WinPoint{200, 150}, main), 3u);
    EXPECT_EQ(texts, (QStringList{"Forward", "Back", "Pause", "Stop Player"}));
    EXPECT_EQ(at, QPoint(200, 150));

    Later(30, [] {
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        menu->hide();   // dismissed
    });
    EXPECT_EQ(plat::TrackPopupMenu(popup, plat::WinPoint{10, 10}, main), 0u);
    plat::DestroyMenu(popup);
    // No callback is queued this time, so the call has to give 0 at once for the destroyed menu
    // instead of waiting for a choice.
    EXPECT_EQ(plat::TrackPopupMenu(popup, plat::WinPoint{10, 10}, main), 0u);   // stale
}

QFileDialog* OpenFileDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(top); d != nullptr && d->isVisible()) {
            return d;
        }
    }
    return nullptr;
}

// Enters a name and confirms it. The cast is needed because accept() is protected in QFileDialog
// but public in QDialog; being virtual, it still runs the file dialog's own version.
void Type(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    static_cast<QDialog*>(dialog)->accept();   // as the Save button does
}

// Two attempts go through one call: at 50 ms the hook turns down "refused" and the dialog stays,
// then at 150 ms "show" is accepted and the call returns.
TEST_F(QtPopups, SaveDialogRunsTheHookAddsTheExtensionAndKeepsARefusedName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    plat::Window main = MakeMainWindow(&NewRecorder());
    // A successful save moves the current folder into the temporary one, which is deleted when the
    // test ends, so the old folder is kept for restoring.
    const QString saved = QDir::currentPath();

    plat::SaveFileRequest request;
    request.owner = main;
    request.filter = {{"HTML files", "*.htm;*.html"}};
    request.defaultExtension = "htm";
    request.initialFolder = folder.path().toStdString();
    request.fileName = "Untitled";
    std::vector<std::string> offered;
    plat::WinRect centred;
    request.hook = [&](plat::Window dialog, plat::SaveHookEvent event, const std::string& path) {
        if (event == plat::SaveHookEvent::InitDone) {
            const plat::WinRect r = plat::GetWindowRect(dialog);
            // Centres the dialog on a 1024 by 768 area and keeps its size: a width of 720 would
            // give a left edge of (1024 - 720) >> 1 = 152. The rectangle is read again afterwards
            // so the checks see where the window really went.
            plat::MoveWindow(dialog, (1024 - r.Width()) >> 1, (768 - r.Height()) >> 1, r.Width(),
                             r.Height(), false);
            centred = plat::GetWindowRect(dialog);
            return true;
        }
        offered.push_back(path);
        // Returning false refuses the name and keeps the dialog open.
        return path.find("refused") == std::string::npos;
    };
    QString initialName;
    QString initialFolder;
    QStringList filters;
    Later(50, [&] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_NE(d, nullptr);
        initialFolder = d->directory().absolutePath();
        filters = d->nameFilters();
        initialName = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        Type(d, "refused");
    });
    Later(150, [] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_NE(d, nullptr);   // still open after the refusal
        Type(d, "show");
    });
    // Starts at a value other than 0, so the check below proves that the call wrote the result.
    uint32_t error = 99;
    ASSERT_TRUE(plat::GetSaveFileName(request, &error));
    EXPECT_EQ(error, 0u);
    // "show" was typed without an extension, so htm comes from defaultExtension. The offered list
    // shows that the hook already gets the full path with the extension added.
    const std::string expected = QDir(folder.path()).filePath("show.htm").toStdString();
    EXPECT_EQ(request.fileName, expected);
    EXPECT_EQ(offered, (std::vector<std::string>{
                           QDir(folder.path()).filePath("refused.htm").toStdString(), expected}));
    EXPECT_EQ(initialName, "Untitled");
    EXPECT_EQ(QDir(initialFolder), QDir(folder.path()));
    EXPECT_EQ(filters, (QStringList{"HTML files (*.htm *.html)"}));
    EXPECT_EQ(centred.left, (1024 - centred.Width()) >> 1);
    EXPECT_EQ(centred.top, (768 - centred.Height()) >> 1);
    // The chosen file's folder is the current one now.
    EXPECT_EQ(QDir(QDir::currentPath()), QDir(folder.path()));
    QDir::setCurrent(saved);
}

TEST_F(QtPopups, SaveDialogAsksBeforeReplacingAFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = QDir(folder.path()).filePath("old.jpg");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString saved = QDir::currentPath();
    plat::SaveFileRequest request;
    request.owner = MakeMainWindow(&NewRecorder());
    request.initialFolder = folder.path().toStdString();
    request.defaultExtension = "jpg";
    int asked = 0;
    Later(50, [] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_NE(d, nullptr);
        Type(d, "old");
    });
    // The question comes up over the dialog: first No (the dialog stays),
    // then Yes.
    std::function<void()> answer = [&asked, &answer] {
        // The function captures itself by reference so that it can queue itself again. That works
        // because it is a local that outlives the blocking call below.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr || !box->isVisible()) continue;
            ++asked;
            box->button(asked == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
            if (asked == 1) {
                // No returns to the file dialog, so the name is entered again after 50 ms and the
                // second question is looked for after 100 ms.
                Later(50, [] { Type(OpenFileDialog(), "old"); });
                Later(100, answer);
            }
            return;
        }
        // No question is showing yet, so look again shortly.
        Later(20, answer);
    };
    Later(80, answer);
    uint32_t error = 0;
    ASSERT_TRUE(plat::GetSaveFileName(request, &error));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(request.fileName, existing.toStdString());
    QDir::setCurrent(saved);
}

// Cancelling gives false, as a failure would, so the error value of 0 is what tells the two apart.
// The request's file name stays as it was.
TEST_F(QtPopups, SaveDialogCancelIsNoError) {
    plat::Window main = MakeMainWindow(&NewRecorder());
    plat::SaveFileRequest request;
    request.owner = main;
    request.fileName = "x";
    Later(50, [] {
        QFileDialog* d = OpenFileDialog();
        ASSERT_NE(d, nullptr);
        d->reject();
    });
    uint32_t error = 99;
    EXPECT_FALSE(plat::GetSaveFileName(request, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(request.fileName, "x");
}

TEST_F(QtPopups, SaveDialogFiltersShowEachPatternOnce) {
    // A label that already ends in its pattern in brackets is shown unchanged. "JPEG files: *.*"
    // names its pattern without brackets, so "(*.*)" is added, and semicolons between patterns
    // become spaces.
    struct Case {
        std::pair<std::string, std::string> entry;
        QString shown;
    };
    const Case cases[] = {
        {{"HTML files (*.htm)", "*.htm"}, "HTML files (*.htm)"},
        {{"JPEG files: *.*", "*.*"}, "JPEG files: *.* (*.*)"},
        {{"Pictures", "*.jpg;*.bmp"}, "Pictures (*.jpg *.bmp)"},
    };
    plat::Window main = MakeMainWindow(&NewRecorder());
    for (const Case& c : cases) {
        plat::SaveFileRequest request;
        request.owner = main;
        request.filter = {c.entry};
        QStringList filters;
        QSize size;
        Later(50, [&] {
            QFileDialog* d = OpenFileDialog();
            ASSERT_NE(d, nullptr);
            filters = d->nameFilters();
            size = d->size();
            d->reject();
        });
        uint32_t error = 99;
        EXPECT_FALSE(plat::GetSaveFileName(request, &error));
        EXPECT_EQ(filters, QStringList{c.shown});
        // Room for the detail view's columns.
        EXPECT_GE(size.width(), 720);
        EXPECT_GE(size.height(), 440);
    }
}

TEST_F(QtPopups, MessageBoxesWaitForOkAndTakeADefaultCaption) {
    plat::Window main = MakeMainWindow(&NewRecorder());
    QString title, text;
    Later(50, [&title, &text] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(top); box != nullptr && box->isVisible()) {
                title = box->windowTitle();
                // This is the object name Qt gives the text label inside a QMessageBox.
                text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                box->accept();
            }
        }
    });
    // No caption is set, so the title "Error" checked below has to be the default one.
    plat::MessageBoxSpec spec;
    spec.owner = main;
    spec.text = "Failed in Creating Child Window";
    spec.icon = plat::MessageIcon::Error;
    EXPECT_EQ(plat::MessageBox(spec), 1);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Failed in Creating Child Window");
}

// SetCursor returns the previous kind. Going back to the arrow has to remove Qt's override and not
// stack an arrow on top, or overrideCursor() would not be null at the end.
TEST_F(QtPopups, WaitCursorIsSetAndGivenBack) {
    EXPECT_EQ(plat::SetCursor(plat::CursorKind::Wait), plat::CursorKind::Arrow);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(plat::SetCursor(plat::CursorKind::Arrow), plat::CursorKind::Wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtPopups, SmallQueriesAnswerSensibly) {
    std::string path;
    ASSERT_TRUE(plat::ProgramPath(path));
    EXPECT_NE(path.find("test_qt"), std::string::npos);
    EXPECT_GT(plat::ScreenDepth(), 0);
    EXPECT_FALSE(plat::OpenWebAddress(""));
    EXPECT_FALSE(plat::KeyToggled(plat::vk::kCapital));   // no X server to ask
    EXPECT_FALSE(plat::MouseButtonsSwapped());
    // The milli clock counts milliseconds: its span lies between a wait of
    // 20 ms inside it and the span of Qt's own clock around it, however
    // long the machine keeps this thread waiting.
    QElapsedTimer outer;
    outer.start();
    // The reading order makes the bounds hold: outer starts before a and is read after b, while
    // inner runs entirely between them.
    const uint32_t a = plat::MilliClock();
    QElapsedTimer inner;
    inner.start();
    while (inner.elapsed() < 20) {
    }
    const uint32_t b = plat::MilliClock();
    const qint64 around = outer.elapsed();
    // The millisecond of slack here and below absorbs rounding to whole milliseconds: readings at
    // 0.9 and 6.1 can differ by 6 though only 5.2 passed. Unsigned subtraction keeps the span
    // right even if the counter wraps.
    EXPECT_GE(b - a, 19u);
    EXPECT_LE(static_cast<qint64>(b - a), around + 1);
}

TEST_F(QtPopups, KeyPollingFallsBackToTheKeyEventsSeen) {
    plat::Window main = MakeMainWindow(&NewRecorder());
    qtb::QtWindow* w = Backend().Resolve(main);
    EXPECT_FALSE(plat::KeyDownNow(plat::vk::kControl));
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    // sendEvent delivers before it returns, so the next query already sees the key down without
    // running an event loop.
    QCoreApplication::sendEvent(w->client, &ctrl);
    EXPECT_TRUE(plat::KeyDownNow(plat::vk::kControl));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(w->client, &up);
    EXPECT_FALSE(plat::KeyDownNow(plat::vk::kControl));
}

}  // namespace
}  // namespace qttest
