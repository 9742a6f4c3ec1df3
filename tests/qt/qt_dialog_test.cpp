/*
 * Runs modal dialogs of the plat layer on a live Qt desktop and checks what they show, send and
 * return. DialogBox blocks until its dialog ends, so a test that must act on an open dialog first
 * fills in script_ and schedules the action with Later, then makes the call. ScriptedProc is the
 * usual dialog procedure: it logs what arrives into the fixture's DialogScript, reached through
 * gScript, and passes init and commands to the test's callbacks. The checks after DialogBox
 * returns compare its result, the logged commands and the values the callbacks saved in the test's
 * locals.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/qt_dialog_units.h"
#include "qt_test_env.h"
#include "platform/qt/qt_widgets.h"

namespace qttest {
namespace {

using plat::ControlKind;
using plat::MsgType;

// Eight controls whose order matters: the tests compare it with the order of the child widgets and
// with the tab order. Adding, removing or moving one changes the expected lists and the insert
// positions in FullPrefs.
plat::DialogTemplate PrefsLike() {
    plat::DialogTemplate t;
    t.name = "Prefs";
    t.caption = "Glimmerly Preferences";
    t.width = 266;
    t.height = 158;
    // An entry is id, kind, text, then left, top, width and height in dialog units. OK spans 206
    // to 256 of the 266 units of width. Labels carry -1, which GetDialogItem must not find. Both
    // buttons are declared default, and the template test expects the first one to end up with
    // that role.
    t.controls = {
        {1, ControlKind::DefPushButton, "OK", 206, 138, 50, 14},
        {2, ControlKind::DefPushButton, "Cancel", 141, 138, 50, 14},
        {-1, ControlKind::Label, "Show Images for", 21, 10, 57, 8},
        {1000, ControlKind::Edit, "", 79, 8, 28, 14},
        {-1, ControlKind::Label, "seconds", 111, 10, 27, 8},
        {1001, ControlKind::Edit, "", 79, 26, 28, 14},
        {1002, ControlKind::CheckBox, "Fade for", 36, 28, 40, 10},
        {1007, ControlKind::CheckBox, "Remember settings", 36, 136, 76, 10},
    };
    return t;
}

// Adds one label and four check boxes to the eight controls of PrefsLike, which gives the 13 that
// the layout test counts.
plat::DialogTemplate FullPrefs() {
    plat::DialogTemplate t = PrefsLike();
    // Index 6 is "Fade for" in PrefsLike, so the label goes in after edit 1001 and before that
    // check box.
    t.controls.insert(t.controls.begin() + 6, {-1, ControlKind::Label, "seconds", 112, 28, 27, 8});
    // Inserting before the last element keeps "Remember settings" at the end. end() is taken
    // afresh here because the insert above may have moved the vector's storage.
    t.controls.insert(t.controls.end() - 1,
                      {{1003, ControlKind::CheckBox, "Show file names", 36, 47, 67, 10},
                       {1004, ControlKind::CheckBox, "Up scale small images to fit screen", 36, 65, 124, 10},
                       {1005, ControlKind::CheckBox, "Down scale large images to fit screen", 36, 84, 133, 10},
                       {1006, ControlKind::CheckBox, "Play movies double-sized", 36, 104, 95, 10}});
    return t;
}

// What the dialog procedure saw, and what it should do on commands.
struct DialogScript {
    // What the procedure received, in order of arrival, including messages it did not handle.
    std::vector<plat::Message> messages;
    // Starts as true, so a dialog that never gets InitDialog fails the check that it was hidden
    // then.
    bool visibleAtInit = true;
    // Runs inside InitDialog, after visibleAtInit has been worked out; may be left empty.
    std::function<void(plat::Window, const plat::Message&)> onInit;
    std::function<bool(plat::Window, uint32_t)> onCommand;   // true: handled
};
// DialogBox takes a plain function with no room for a context argument, so the current fixture's
// script is reached through this pointer. ScriptedProc uses it without a check: it must be set
// before a dialog with that procedure opens.
DialogScript* gScript = nullptr;

// InitDialog counts as handled whether or not a callback is set. A command gets the callback's
// answer, and whatever else arrives is logged and reported as unhandled.
bool ScriptedProc(plat::Window dialog, const plat::Message& message) {
    // Logged before a callback runs, because the callback may end the dialog or open another one
    // inside this call; the log then still shows the order of arrival.
    gScript->messages.push_back(message);
    if (message.type == MsgType::InitDialog) {
        // Counts as visible when the dialog has a width and the active window already bears the
        // caption. The caption is the one set in PrefsLike, so the two strings must change
        // together.
        gScript->visibleAtInit = plat::GetWindowRect(dialog).Width() > 0 &&
                                 qobject_cast<QWidget*>(QApplication::activeWindow()) != nullptr &&
                                 QApplication::activeWindow()->windowTitle() == "Glimmerly Preferences";
        if (gScript->onInit) gScript->onInit(dialog, message);
        return true;
    }
    // Without a callback a command falls through to false, that is, unhandled.
    if (message.type == MsgType::Command && gScript->onCommand) {
        return gScript->onCommand(dialog, message.wParam);
    }
    return false;
}

// Gives a test a main window to own the dialogs and a script for ScriptedProc to follow.
class QtDialogs : public QtDesk {
protected:
    void SetUp() override {
        QtDesk::SetUp();
        // What reaches the main window is counted in mainRecorder_, which lets a test show that a
        // command did not get there.
        main_ = MakeMainWindow(&mainRecorder_);
        gScript = &script_;
    }
    void TearDown() override {
        // script_ is a member and dies with the fixture, so its address must not stay in the
        // global for the next test.
        gScript = nullptr;
        QtDesk::TearDown();
    }
    // The open template dialog widget.
    static QDialog* OpenDialog() {
        // Gives the first visible dialog that Qt lists. With two dialogs up the choice would rest
        // on the list's order, so the nested-dialog test keeps its own handle instead.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(top); d != nullptr && d->isVisible()) {
                return d;
            }
        }
        return nullptr;
    }
    // The ids of the logged commands in order of arrival, repeats included.
    std::vector<uint32_t> Commands() const {
        std::vector<uint32_t> ids;
        for (const plat::Message& m : script_.messages) {
            if (m.type == MsgType::Command) ids.push_back(m.wParam);
        }
        return ids;
    }
    Recorder mainRecorder_;
    DialogScript script_;
    // The owner handed to DialogBox and the parent of the child windows that some tests add.
    plat::Window main_ = nullptr;
};

// Init fills two controls, a callback at 50 ms copies the visible state into `seen` and then
// presses Return, and the comparisons follow once the dialog has ended.
TEST_F(QtDialogs, TemplateBuildsItsControlsInOrderWithTextsIdsAndPlaces) {
    struct Seen {
        QString caption;
        QSize size;
        QStringList texts;
        QList<int> lefts;
        QString defaultButton;
        QStringList tabOrder;
    } seen;
    script_.onInit = [](plat::Window dialog, const plat::Message&) {
        // The range 0 to 1000 is longer than the text on purpose: it selects whatever is there, so
        // the replacement sets the whole content.
        plat::EditSetSelection(plat::GetDialogItem(dialog, 1000), 0, 1000);
        plat::EditReplaceSelection(plat::GetDialogItem(dialog, 1000), "5.0");
        plat::ButtonSetCheck(plat::GetDialogItem(dialog, 1002), 1);
    };
    // Holding `seen` by reference works because DialogBox keeps this test's frame alive while the
    // callback runs.
    Later(50, [&seen] {
        QDialog* d = OpenDialog();
        // A failed ASSERT inside a callback leaves only the callback, not the test.
        ASSERT_NE(d, nullptr);
        seen.caption = d->windowTitle();
        seen.size = d->size();
        // Qt lists children in the order they were added unless one is raised or lowered, so this
        // walk shows the order in which the template was built.
        for (QObject* child : d->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w == nullptr) continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) seen.texts << b->text();
            if (auto* l = qobject_cast<QLabel*>(w)) seen.texts << l->text();
            // The brackets tell an edit box from a label and make an empty one show up as "[]".
            if (auto* e = qobject_cast<QLineEdit*>(w)) seen.texts << "[" + e->text() + "]";
            seen.lefts << w->x();
            // A later default button overwrites an earlier one, so if Cancel were default too, the
            // name kept would be Cancel and the check would fail.
            if (auto* p = qobject_cast<QPushButton*>(w); p && p->isDefault()) seen.defaultButton = p->text();
        }
        // Tab order from the focus (the first tab stop) on.
        QWidget* at = QApplication::focusWidget();
        // Six steps cover the two buttons, two edits and two check boxes once, without going round
        // the ring again. The inner loop passes over widgets that take no focus, such as the
        // labels.
        for (int i = 0; i < 6 && at != nullptr; ++i) {
            if (auto* b = qobject_cast<QAbstractButton*>(at)) seen.tabOrder << b->text();
            else if (qobject_cast<QLineEdit*>(at)) seen.tabOrder << "edit";
            at = at->nextInFocusChain();
            while (at != nullptr && at->focusPolicy() == Qt::NoFocus) at = at->nextInFocusChain();
        }
        // Return at the focused control must come back as command 1, the one id for which the
        // script ends the dialog.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(d->focusWidget(), &enter);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        if (id == 1) {
            plat::EndDialog(dialog, 1);
        }
        return id == 1;
    };
    // DialogBox returns the value given to EndDialog.
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 1);
    EXPECT_EQ(seen.caption, "Glimmerly Preferences");
    EXPECT_EQ(seen.texts, (QStringList{"OK", "Cancel", "Show Images for", "[5.0]", "seconds", "[]",
                                       "Fade for", "Remember settings"}));
    ASSERT_EQ(seen.lefts.size(), 8);
    // Dialog units scale with the font (widened, if need be, evenly): places
    // keep their proportions to the dialog.
    const qtb::DialogBaseUnits base = qtb::BaseUnitsOf(qtb::DialogFont(8));
    // The height must match the units exactly, while the width may be larger, since a dialog can
    // be widened to fit its texts.
    EXPECT_EQ(seen.size.height(), qtb::DluToPixelsY(158, base));
    EXPECT_GE(seen.size.width(), qtb::DluToPixelsX(266, base));
    // Turns pixels back into template units, which cancels out any widening. At 399 px for 266
    // units, OK would start at 309 px, and 309 * 266 / 399 = 206.
    EXPECT_NEAR(seen.lefts[0] * 266.0 / seen.size.width(), 206, 1.0);
    EXPECT_NEAR(seen.lefts[3] * 266.0 / seen.size.width(), 79, 1.0);
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.tabOrder, (QStringList{"OK", "Cancel", "edit", "edit", "Fade for", "Remember settings"}));
    ASSERT_FALSE(script_.messages.empty());
    EXPECT_EQ(script_.messages.front().type, MsgType::InitDialog);
    EXPECT_FALSE(script_.visibleAtInit);   // init comes before the dialog shows
    EXPECT_EQ(Commands(), (std::vector<uint32_t>{1}));
}

// The work is done inside InitDialog, which also ends the dialog, so this covers both the control
// functions and a DialogBox that returns before showing anything.
TEST_F(QtDialogs, ControlOperationsReadAndWriteTheControls) {
    struct Read {
        std::string line;
        // The numbers start at -1, a value no check expects, so a callback that did not run cannot
        // pass for an unchecked box, which reads 0.
        int lineCount = -1;
        std::string cut;
        int checked = -1;
        int unchecked = -1;
    } read;
    script_.onInit = [&read](plat::Window dialog, const plat::Message&) {
        plat::Window edit = plat::GetDialogItem(dialog, 1001);
        plat::EditSetSelection(edit, 0, 1000);
        plat::EditReplaceSelection(edit, "2.0");
        plat::EditSetSelection(edit, 0, 1000);
        plat::EditReplaceSelection(edit, "150.0");   // replaces, not appends
        char buffer[64];
        // The value returned is the length of the text copied, 5 for "150.0", and not a number of
        // lines.
        read.lineCount = plat::EditGetLine(edit, 0, buffer, sizeof buffer);
        read.line = buffer;
        // Four bytes hold three characters and the terminator, so "150.0" is cut to "150".
        char small[4];
        plat::EditGetLine(edit, 0, small, sizeof small);
        read.cut = small;
        plat::ButtonSetCheck(plat::GetDialogItem(dialog, 1007), 1);
        read.checked = plat::ButtonGetCheck(plat::GetDialogItem(dialog, 1007));
        // Box 1002 has not been touched, so this also shows that setting 1007 left it alone.
        read.unchecked = plat::ButtonGetCheck(plat::GetDialogItem(dialog, 1002));
        EXPECT_EQ(plat::GetDialogItem(dialog, 4242), nullptr);
        EXPECT_EQ(plat::GetDialogItem(dialog, -1), nullptr);   // labels have no id
        plat::EndDialog(dialog, 7);                             // ends before it shows
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 7);
    EXPECT_EQ(read.line, "150.0");
    EXPECT_EQ(read.lineCount, 5);
    EXPECT_EQ(read.cut, "150");
    EXPECT_EQ(read.checked, 1);
    EXPECT_EQ(read.unchecked, 0);
}

// Esc, close() and reject() are three ways to cancel. The script does not handle command 2, so the
// dialog must survive them and end on a later Enter.
TEST_F(QtDialogs, EscAndTheCloseBoxSendCancelWhichTheProcedureMayIgnore) {
    // Like About: only command 1 ends it.
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        if (id == 1) plat::EndDialog(dialog, 1);
        return id == 1;
    };
    Later(30, [] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Three requests in a row, and each must arrive as its own command 2, which accounts for
        // the three 2s in the expected list.
        QCoreApplication::sendEvent(d, &esc);
        d->close();
        d->reject();
    });
    // Runs at 80 ms, after the attempts at 30 ms, so finding a dialog here proves that none of
    // them closed it.
    Later(80, [] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);   // still open
        // Enter in an edit box is the default button.
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendEvent(edit, &enter);
    });
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 1);
    EXPECT_EQ(Commands(), (std::vector<uint32_t>{2, 2, 2, 1}));
}

// A click on a check box must send its id just as a button does; the dialog stays open for 1002
// and ends on 2.
TEST_F(QtDialogs, ButtonsAndCheckBoxesSendTheirIds) {
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        if (id == 2) plat::EndDialog(dialog, 2);
        return id == 2;
    };
    Later(30, [] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        // The box is clicked before the button because Cancel ends the dialog, and a click after
        // that could not be logged.
        for (auto* box : d->findChildren<QCheckBox*>()) {
            if (box->text() == "Fade for") box->click();
        }
        for (auto* button : d->findChildren<QPushButton*>()) {
            if (button->text() == "Cancel") button->click();
        }
    });
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_EQ(Commands(), (std::vector<uint32_t>{1002, 2}));
}

// Timers and paints of a window behind the dialog must go on while it is modal; keys and clicks
// must not, as the next test shows.
TEST_F(QtDialogs, TheShowGoesOnBehindTheDialog) {
    Recorder& image = NewRecorder();
    plat::Window child = MakeChild(main_, &image, 0, 0, 1024, 768);
    // At 20 ms a timer could fire about ten times before the Esc at 200 ms. The check asks for
    // four, which leaves room for a slow machine.
    ASSERT_TRUE(plat::SetTimer(child, 0, 20));
    script_.onInit = [](plat::Window dialog, const plat::Message&) {
        // Centred as the app does it.
        const plat::WinRect desk = plat::GetWindowRect(plat::DesktopWindow());
        const plat::WinRect r = plat::GetWindowRect(dialog);
        plat::MoveWindow(dialog, desk.left + (desk.Width() / 2 - r.Width() / 2),
                         desk.top + (desk.Height() / 2 - r.Height() / 2), r.Width(), r.Height(), false);
    };
    // Asks for a repaint while the dialog is up, so a second paint has to come through the
    // dialog's own loop.
    Later(100, [child] { plat::InvalidateRect(child, nullptr, false); });
    plat::WinRect placed;
    Later(200, [&placed] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        const QRect g = d->frameGeometry();
        // The right and bottom edges lie one past the last pixel, so they are built from the width
        // and height; QRect::right() would be one less.
        placed = plat::WinRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        // Ending with the id makes the result of DialogBox tell which command came: 2 for Esc.
        plat::EndDialog(dialog, id);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_GE(image.Count(MsgType::Timer), 4);
    EXPECT_GE(image.Count(MsgType::Paint), 2);   // the first one, and the one asked for behind it
    // left + right is twice the centre. A 399 px dialog starts at 512 - 199 = 313 and ends at 712,
    // which adds up to 1025, one off 1024 through integer division.
    EXPECT_LE(std::abs(placed.left + placed.right - 1024), 1);   // centred (to a pixel)
    EXPECT_LE(std::abs(placed.top + placed.bottom - 768), 1);
}

// The three messages wait in the queue before the dialog opens. Its loop must take them out
// without delivering them, so the child's counts stay at 0.
TEST_F(QtDialogs, InputQueuedForOtherWindowsIsDroppedWhileTheDialogIsUp) {
    Recorder& image = NewRecorder();
    plat::Window child = MakeChild(main_, &image, 0, 0, 1024, 768);
    for (MsgType type : {MsgType::KeyDown, MsgType::LButtonDown, MsgType::RButtonDown}) {
        plat::Message input;
        input.window = child;
        input.type = type;
        input.wParam = 9;  // Tab: would open a second dialog in the app
        plat::PostMessage(input);
    }
    Later(100, [] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        plat::EndDialog(dialog, id);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_EQ(image.Count(MsgType::KeyDown), 0);
    EXPECT_EQ(image.Count(MsgType::LButtonDown), 0);
    EXPECT_EQ(image.Count(MsgType::RButtonDown), 0);
}

// A dialog opened from a dialog: while the inner one is up, keys and
// commands for the outer one (and its controls) are dropped as for any
// window behind it; the inner one gets its own.
std::vector<uint32_t> gInnerCommands;
// The inner dialog's window, noted at its init so that the test can post to it. Like
// gInnerCommands it outlives a test, so the test clears both first.
plat::Window gInnerDialog = nullptr;
// Logs and accepts whatever command comes but ends on 1 alone, so command 5 can be recorded with
// the dialog still up.
bool InnerProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == MsgType::InitDialog) {
        gInnerDialog = dialog;
        return true;
    }
    if (message.type == MsgType::Command) {
        gInnerCommands.push_back(message.wParam);
        if (message.wParam == 1) plat::EndDialog(dialog, 1);
        return true;
    }
    return false;
}

// Queues a message with only its window, type and wParam filled in; the other fields keep their
// defaults.
void Post(plat::Window window, MsgType type, uint32_t wParam) {
    plat::Message message;
    message.window = window;
    message.type = type;
    message.wParam = wParam;
    plat::PostMessage(message);
}

// Command 77 makes the outer dialog open the inner one from within its own procedure. While that
// call blocks, messages for both are posted, and only those for the inner dialog may arrive.
TEST_F(QtDialogs, OnlyTheInnermostDialogTakesInput) {
    gInnerCommands.clear();
    gInnerDialog = nullptr;
    plat::DialogTemplate inner = PrefsLike();
    inner.name = "Inner";
    inner.caption = "Inner";
    bool innerEnded = false;
    script_.onInit = [](plat::Window outer, const plat::Message&) {
        // Posted after a delay so that 77 reaches the outer dialog through its running loop and
        // not in the middle of its init.
        Later(50, [outer] { Post(outer, MsgType::Command, 77); });
    };
    script_.onCommand = [&](plat::Window outer, uint32_t id) {
        if (id != 77) return false;
        // Scheduled before the nested DialogBox because that call does not return until the inner
        // dialog ends.
        Later(100, [outer] {
            ASSERT_NE(gInnerDialog, nullptr);
            // The messages for the outer dialog are queued ahead of command 1. Behind it they
            // could be read after the inner dialog had ended, when the outer one takes input
            // again.
            Post(outer, MsgType::KeyDown, 9);
            Post(plat::GetDialogItem(outer, 1000), MsgType::KeyDown, 65);
            Post(outer, MsgType::Command, 1002);
            Post(gInnerDialog, MsgType::Command, 5);
            Post(gInnerDialog, MsgType::Command, 1);
        });
        // Returns 1 when command 1 ended the inner dialog; only then is the outer one ended, with
        // 2.
        innerEnded = plat::DialogBox(inner, outer, InnerProc) == 1;
        plat::EndDialog(outer, 2);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_TRUE(innerEnded);
    EXPECT_EQ(gInnerCommands, (std::vector<uint32_t>{5, 1}));
    EXPECT_EQ(Commands(), std::vector<uint32_t>{77});
    for (const plat::Message& m : script_.messages) {
        EXPECT_NE(m.type, MsgType::KeyDown);
    }
}

TEST_F(QtDialogs, MenuCommandsQueuedBehindADialogOrAPopupAreDropped) {
    // File > Preferences picked twice during a reveal: two commands wait.
    // The first opens a dialog (here: one dialog, and one pop-up); the
    // second must not reach the main window while either is up.
    qtb::QtWindow* main = Backend().Resolve(main_);
    ASSERT_NE(main, nullptr);
    // Queues one command through the backend's menu entry point and one as a posted message, so
    // both routes are covered.
    const auto queueCommands = [this, main] {
        Backend().OnMenuCommand(main, 40008);
        plat::Message command;
        command.window = main_;
        command.type = MsgType::Command;
        command.wParam = 40009;
        plat::PostMessage(command);
    };

    queueCommands();
    bool dialogUp = false;
    Later(100, [&dialogUp] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        dialogUp = true;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        plat::EndDialog(dialog, id);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_TRUE(dialogUp);
    EXPECT_EQ(mainRecorder_.Count(MsgType::Command), 0);

    queueCommands();
    plat::Menu popup = plat::CreatePopupMenu({{1, "Forward"}, {2, "Back"}});
    bool popupUp = false;
    // Hiding the pop-up closes it without a choice, which TrackPopupMenu must report as 0.
    Later(100, [&popupUp] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(top) != nullptr && top->isVisible()) {
                popupUp = true;
                top->hide();
            }
        }
    });
    EXPECT_EQ(plat::TrackPopupMenu(popup, plat::WinPoint{100, 100}, main_), 0u);
    EXPECT_TRUE(popupUp);
    EXPECT_EQ(mainRecorder_.Count(MsgType::Command), 0);
    plat::DestroyMenu(popup);

    // With nothing modal up, commands arrive as ever.
    queueCommands();
    // One command from each route adds up to 2. The total also shows that the four queued earlier
    // were dropped and not merely held back.
    Drain();
    EXPECT_EQ(mainRecorder_.Count(MsgType::Command), 2);
}

TEST_F(QtDialogs, TheOwnerIsActiveAgainWhenTheDialogHasGone) {
    qtb::QtWindow* main = Backend().Resolve(main_);
    // A window system grants activation some time after it is asked for, so the test waits for it
    // before and after the dialog.
    ASSERT_TRUE(SpinUntil([main] { return main->host->isActiveWindow(); }));
    bool dialogActive = false;
    Later(100, [&dialogActive, main] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        // Both halves are needed: the dialog has become active and the owner has ceased to be.
        dialogActive = d->isActiveWindow() && !main->host->isActiveWindow();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        plat::EndDialog(dialog, id);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 2);
    EXPECT_TRUE(dialogActive);
    EXPECT_TRUE(SpinUntil([main] { return main->host->isActiveWindow(); }));
}

// No command ends this dialog: the quit makes DialogBox return 0, and the loop below must still
// find the quit and its code 4.
TEST_F(QtDialogs, AQuitEndsTheDialogAndStaysForTheMainLoop) {
    Later(30, [] { plat::PostQuit(4); });
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, ScriptedProc), 0);
    plat::Message message;
    int code = 0;
    while (plat::GetMessage(message, &code)) {
        plat::DispatchMessage(message);
    }
    EXPECT_EQ(code, 4);
}

// Measures the full dialog as laid out with the font in use, collecting misfits as text so that
// one run reports them together.
TEST_F(QtDialogs, EveryTextFitsItsControlAndNoControlsOverlap) {
    std::vector<std::string> problems;
    int controls = 0;
    script_.onInit = [](plat::Window dialog, const plat::Message&) {
        plat::EditReplaceSelection(plat::GetDialogItem(dialog, 1000), "150.0");
    };
    Later(50, [&problems, &controls] {
        QDialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        std::vector<QWidget*> widgets;
        for (QObject* child : d->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w == nullptr || !w->isVisible()) continue;
            widgets.push_back(w);
            // Stays 0 for a widget of another kind, which is then checked for its place but not
            // for its text.
            int needed = 0;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
                needed = label->fontMetrics().horizontalAdvance(text);
            } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
                text = box->text();
                // The size hint takes in the box itself as well as the text; for the other kinds
                // the text is measured and a fixed margin added.
                needed = box->sizeHint().width();
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                text = button->text();
                needed = button->fontMetrics().horizontalAdvance(text) + 8;
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                text = edit->text();
                needed = edit->fontMetrics().horizontalAdvance(text) + 6;
            }
            if (needed > w->width()) {
                problems.push_back(text.toStdString() + " needs " + std::to_string(needed) + " px, has " +
                                   std::to_string(w->width()));
            }
            // QRect::right() is left + width - 1, so a control that ends exactly at the edge gives
            // width - 1 and still passes.
            if (w->geometry().right() >= d->width() || w->geometry().bottom() >= d->height()) {
                problems.push_back(text.toStdString() + " runs off the dialog");
            }
        }
        controls = static_cast<int>(widgets.size());
        // j starts after i, so a pair is compared once and no widget with itself.
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j)
                if (widgets[i]->geometry().intersects(widgets[j]->geometry()))
                    problems.push_back("overlap at " + std::to_string(widgets[i]->x()) + "," +
                                       std::to_string(widgets[i]->y()));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &esc);
    });
    script_.onCommand = [](plat::Window dialog, uint32_t id) {
        plat::EndDialog(dialog, id);
        return true;
    };
    EXPECT_EQ(plat::DialogBox(FullPrefs(), main_, ScriptedProc), 2);
    // Guards against an empty pass: without widgets there would be no problems to report either.
    EXPECT_EQ(controls, 13);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The pairs are needed and available widths. Spare room gives 1.0, the worst of 120/100 and 66/60
// gives 1.2, 400/100 is capped at 1.5, and a control of width 0 is left out.
TEST(DialogUnits, WidenOnlyAsFarAsTheWidestMisfitAndNoFurtherThanHalf) {
    EXPECT_DOUBLE_EQ(qtb::WidthFactorToFit({}), 1.0);
    EXPECT_DOUBLE_EQ(qtb::WidthFactorToFit({{90, 100}, {50, 60}}), 1.0);
    EXPECT_DOUBLE_EQ(qtb::WidthFactorToFit({{120, 100}, {66, 60}}), 1.2);
    EXPECT_DOUBLE_EQ(qtb::WidthFactorToFit({{400, 100}}), 1.5);
    EXPECT_DOUBLE_EQ(qtb::WidthFactorToFit({{10, 0}}), 1.0);
    const qtb::DialogBaseUnits base{6, 13};   // the template's own font
    // Four horizontal units make one base width and eight vertical units one base height: 266 * 6
    // / 4 = 399, and 158 * 13 / 8 = 256.75, rounded to 257.
    EXPECT_EQ(qtb::DluToPixelsX(266, base), 399);
    EXPECT_EQ(qtb::DluToPixelsY(158, base), 257);
    EXPECT_EQ(qtb::DluToPixelsX(0, base), 0);
}

// -1 reports a dialog that could not be made, apart from the 0 that a quit gives.
TEST_F(QtDialogs, NoProcedureOrEmptyTemplateCannotBeCreated) {
    EXPECT_EQ(plat::DialogBox(PrefsLike(), main_, nullptr), -1);
    plat::DialogTemplate empty;
    EXPECT_EQ(plat::DialogBox(empty, main_, ScriptedProc), -1);
}

}  // namespace
}  // namespace qttest
