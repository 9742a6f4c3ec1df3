/*
 * Checks the preferences dialog at three levels: the parser for its seconds boxes, the dialog
 * template as data, and the whole dialog run on an in-memory desktop. In the last group a queued
 * handler plays the user while ShowPrefsDialog runs; checks inside the handler see the open
 * dialog, checks after it see the record, the timer values and the saved file. Record and timer
 * start at different values, so a result shows which of them it came from. The owner window and
 * gPrefsTarget live outside the fixture, so set-up and tear-down have to manage them around each
 * test.
 */
#include "prefs/prefs_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "imaging/im_rect.h"
#include "support/program_folder.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// ---- ParseSeconds --------------------------------------------------------

struct ParseCase {
    const char* text;
    float lowest;
    float highest;
    // The expected return value. False does not mean that nothing was stored: "-1" returns false
    // and still sets the value to 0, while "12x" returns false and leaves it alone.
    bool accepted;
    float out;  // kUntouched: the out value kept its old contents
};
// Lies outside both ranges used in the table, so neither a parsed nor a clamped value can be
// mistaken for it. Zero would not do, as it is a legitimate result.
constexpr float kUntouched = -777.0f;

class ParseSecondsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSecondsTest, AcceptsClampsOrLeavesTheValue) {
    const ParseCase& c = GetParam();
    float out = kUntouched;
    EXPECT_EQ(ParseSeconds(out, c.text, c.lowest, c.highest), c.accepted) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(out, c.out) << '"' << c.text << '"';
}

// Together the rows fix the order of the checks: scan a number, compare it with the range, then
// look at the characters. "2000x" is clamped to 1000 because the range comes first, while "12x"
// passes the range and is then refused with nothing stored.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseSecondsTest,
    ::testing::Values(ParseCase{"0", 0, 1000, true, 0.0f},          // bounds are inclusive
                      ParseCase{"1000", 0, 1000, true, 1000.0f},
                      ParseCase{"100", 0, 100, true, 100.0f},
                      ParseCase{"-1", 0, 1000, false, 0.0f},        // below: the lower bound
                      ParseCase{"5000", 0, 1000, false, 1000.0f},   // above: the upper bound
                      ParseCase{"250", 0, 100, false, 100.0f},      // the fade box's bound
                      ParseCase{"7.5", 0, 1000, true, 7.5f},
                      ParseCase{"1.2.3", 0, 1000, true, 1.2f},      // scans 1.2, all characters allowed
                      ParseCase{"1e3", 0, 1000, false, kUntouched}, // scans 1000, 'e' refused
                      ParseCase{" 5", 0, 1000, false, kUntouched},  // the blank is refused
                      ParseCase{"2000x", 0, 1000, false, 1000.0f},  // range before characters
                      ParseCase{"12x", 0, 1000, false, kUntouched},
                      ParseCase{"", 0, 1000, false, kUntouched},
                      ParseCase{"abc", 0, 1000, false, kUntouched},
                      ParseCase{"nan", 0, 1000, false, 0.0f},       // NaN compares as below
                      ParseCase{"inf", 0, 1000, false, 1000.0f},
                      ParseCase{"12", 0, 1000, true, 12.0f}));

TEST(ParseSeconds, NullTextIsRefusedAndLeavesTheValue) {
    float out = 3.0f;
    // Kept out of the table because here the old value is an ordinary 3.0, which has to survive
    // the refusal.
    EXPECT_FALSE(ParseSeconds(out, nullptr, 0, 1000));
    EXPECT_EQ(out, 3.0f);
}

TEST(ParseSeconds, ScansAtMost31CharactersOfNumber) {
    // 40 digits: the first 31 are scanned (1e30, above the bound).
    std::string text = "1" + std::string(39, '0');
    float out = kUntouched;
    EXPECT_FALSE(ParseSeconds(out, text.c_str(), 0, 1000));
    EXPECT_EQ(out, 1000.0f);
    // "0.000...05" of 32 characters: the 5 lies beyond the 31 scanned.
    std::string small = "0." + std::string(29, '0') + "5";
    // Put back so that the zero checked below must come from the second call and not from the 1000
    // of the first.
    out = kUntouched;
    // "0." and 29 zeros make exactly 31 characters, which read as zero. If the 5 were scanned too,
    // the result would be 5e-30 and the exact comparison below would fail.
    EXPECT_TRUE(ParseSeconds(out, small.c_str(), 0, 1000));
    EXPECT_EQ(out, 0.0f);
}

// ---- The template --------------------------------------------------------

TEST(PrefsTemplate, HasTheControlsInTabOrderWithOkTheOnlyDefault) {
    const plat::DialogTemplate& t = PrefsDialogTemplate();
    EXPECT_EQ(t.name, "Prefs");
    EXPECT_EQ(t.caption, "Glimmerly Preferences");
    EXPECT_EQ(t.width, 266);
    EXPECT_EQ(t.height, 158);
    EXPECT_EQ(t.fontName, "MS Sans Serif");
    EXPECT_EQ(t.fontPoints, 8);
    struct Expected {
        int id;
        plat::ControlKind kind;
        const char* text;
        int x, y, w, h;
    };
    using K = plat::ControlKind;
    // The order of the rows matters, since row i is compared with control i of the template. The
    // labels share the id -1, so only their text and position tell them apart; the ids 1000 to
    // 1007 are the ones the dialog tests below use to type, click and read.
    const Expected expected[] = {
        {1, K::DefPushButton, "OK", 206, 138, 50, 14},
        {2, K::PushButton, "Cancel", 141, 138, 50, 14},
        {-1, K::Label, "Show Images for", 21, 10, 57, 8},
        {1000, K::Edit, "", 79, 8, 28, 14},
        {-1, K::Label, "seconds", 111, 10, 27, 8},
        {1001, K::Edit, "", 79, 26, 28, 14},
        {-1, K::Label, "seconds", 112, 28, 27, 8},
        {1002, K::CheckBox, "Fade for", 36, 28, 40, 10},
        {1003, K::CheckBox, "Show file names", 36, 47, 67, 10},
        {1004, K::CheckBox, "Up scale small images to fit screen", 36, 65, 124, 10},
        {1005, K::CheckBox, "Down scale large images to fit screen", 36, 84, 133, 10},
        {1006, K::CheckBox, "Play movies double-sized", 36, 104, 95, 10},
        {1007, K::CheckBox, "Remember settings", 36, 136, 76, 10},
    };
    // Must stop the test on a mismatch, because the loop below runs to the template's size and
    // indexes the expected table with it.
    ASSERT_EQ(t.controls.size(), std::size(expected));
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const plat::ControlSpec& c = t.controls[i];
        const Expected& e = expected[i];
        EXPECT_EQ(c.id, e.id) << i;
        EXPECT_EQ(c.kind, e.kind) << i;
        EXPECT_EQ(c.text, e.text) << i;
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.width, e.w) << i;
        EXPECT_EQ(c.height, e.h) << i;
        // A control may touch the right edge but not pass it. OK reaches furthest, to 206 + 50 =
        // 256 of 266.
        EXPECT_LE(c.x + c.width, t.width) << i;
    }
    // No two controls overlap.
    for (size_t i = 0; i < t.controls.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a control with itself, which would
        // count as an overlap.
        for (size_t j = i + 1; j < t.controls.size(); ++j) {
            const plat::ControlSpec& a = t.controls[i];
            const plat::ControlSpec& b = t.controls[j];
            // Two boxes are apart when one ends at or before the start of the other on either
            // axis. The first label ends at 21 + 57 = 78 and its edit box starts at 79, so that
            // pair is apart horizontally although the two share rows.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                         a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.text << " / " << b.text;
        }
    }
}

// ---- The dialog on the in-memory desktop ----------------------------------

class PrefsDialogTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The defaults give 5 and 2 seconds
    // with fading and down scaling on and the other flags off; the clicks in the tests toggle from
    // that state.
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        owner = MakeOwner();
        SetPrefsDialogOwner(owner);
        prefs.ApplyDefaults();
    }
    // gPrefsTarget still points at this fixture's record after a dialog has closed. Clearing it
    // keeps the next test from starting with a pointer to a destroyed object.
    void TearDown() override {
        SetPrefsDialogOwner(nullptr);
        gPrefsTarget = nullptr;
    }
    // The owner only has to exist so that the dialog and the error box can name it, so its
    // procedure passes each message to the default one.
    plat::Window MakeOwner() {
        plat::WindowSpec spec;
        spec.className = "Owner";
        spec.proc = [](plat::Window w, const plat::Message& m) -> intptr_t {
            return plat::DefaultWindowProc(w, m);
        };
        spec.width = 200;
        spec.height = 100;
        return plat::CreateWindow(spec);
    }
    plat::VirtualDesktop& desk() { return program.desk(); }
    // Runs the dialog with the handler; the "timer" starts at other values.
    void Run(plat::VirtualDesktop::DialogHandler handler) {
        // Has to come before the call below, which returns only after the dialog has ended. The
        // name is the one in the template.
        desk().QueueDialogHandler("Prefs", std::move(handler));
        ShowPrefsDialog(timerSeconds, timerFade, prefs);
    }
    // A missing file is a test failure here; PrefsFileExists is the one to use where absence is a
    // valid outcome.
    std::string SavedPrefs() {
        std::string content;
        EXPECT_TRUE(ReadWholeFile(program.PathOf("prefs.dat"), content));
        return content;
    }
    bool PrefsFileExists() {
        std::string content;
        return ReadWholeFile(program.PathOf("prefs.dat"), content);
    }

    FakeProgramFolder program;
    plat::Window owner = nullptr;
    CPrefs prefs;
    float timerSeconds = 9.0f;  // as if keys had changed the pace
    float timerFade = 0.25f;
};

TEST_F(PrefsDialogTest, TypedTimesAndOkGoToTheRecordAndTheTimer) {
    Run([](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        d.SetText(1001, "3");
        d.PressOk();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(prefs.secondsPerImage, 12.0f);
    EXPECT_EQ(prefs.fadeSeconds, 3.0f);
    EXPECT_EQ(timerSeconds, 12.0f);
    EXPECT_EQ(timerFade, 3.0f);
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    // The result is the id of the button that ended the dialog: 1 for OK, 2 for Cancel.
    EXPECT_EQ(desk().Dialogs()[0].result, 1);
    EXPECT_EQ(desk().Dialogs()[0].owner, owner);
    EXPECT_EQ(gPrefsTarget, &prefs);  // stays after the dialog
    EXPECT_FALSE(PrefsFileExists());  // Remember settings is off
}

TEST_F(PrefsDialogTest, ASecondDialogIsRefusedWhileOneIsUp) {
    // Whatever reaches ShowPrefsDialog while the dialog is up (a command
    // the loop let through, say) opens nothing and changes nothing.
    CPrefs other;
    other.ApplyDefaults();
    float otherSeconds = 4.0f, otherFade = 1.5f;
    bool innerReturned = false;
    desk().QueueDialogHandler("Prefs", [&](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        d.Click(kPrefsUpScaleSmall);
        // Called from inside the running dialog, with a record and times of its own, so a change
        // made by the inner call would show in them.
        ShowPrefsDialog(otherSeconds, otherFade, other);
        innerReturned = true;
        EXPECT_TRUE(d.IsOpen());
        d.PressOk();
    });
    // Waits in the queue for the last call of this test. If the refused inner call had opened a
    // dialog, it would have used up this handler and the count below would be 2.
    desk().QueueDialogHandler("Prefs", [](plat::VirtualDialog& d) { d.PressOk(); });
    ShowPrefsDialog(timerSeconds, timerFade, prefs);
    EXPECT_TRUE(innerReturned);
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_EQ(otherSeconds, 4.0f);
    EXPECT_EQ(otherFade, 1.5f);
    // The first dialog's OK still reads its own controls.
    EXPECT_EQ(prefs.secondsPerImage, 12.0f);
    EXPECT_EQ(prefs.upScaleSmall, 1);
    EXPECT_EQ(prefs.downScaleLarge, 1);
    EXPECT_EQ(prefs.fadeOn, 1);
    // The refused call must not have redirected the target to the other record either, or the
    // first dialog's OK would have written there.
    EXPECT_EQ(gPrefsTarget, &prefs);

    // Once it has closed, the next one opens.
    ShowPrefsDialog(otherSeconds, otherFade, other);
    EXPECT_EQ(desk().Dialogs().size(), 2u);
}

TEST_F(PrefsDialogTest, ShowsTheRecordFormattedWithOneDecimal) {
    // Each flag is set to the opposite of its default, so a box that ignored the record would
    // show. The 150 is above the fade box's limit of 100 and is still displayed as it is, because
    // the limit applies only when the text is read back.
    prefs.secondsPerImage = 5.0f;
    prefs.fadeSeconds = 150.0f;
    prefs.fadeOn = 0;
    prefs.showFileNames = 1;
    prefs.upScaleSmall = 1;
    prefs.downScaleLarge = 0;
    prefs.moviesDoubleSized = 1;
    prefs.rememberSettings = 1;
    Run([](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000), "5.0");  // the record's, not the timer's 9.0
        EXPECT_EQ(d.Text(1001), "150.0");
        EXPECT_FALSE(d.Checked(1002));
        EXPECT_TRUE(d.Checked(1003));
        EXPECT_TRUE(d.Checked(1004));
        EXPECT_FALSE(d.Checked(1005));
        EXPECT_TRUE(d.Checked(1006));
        EXPECT_TRUE(d.Checked(1007));
        d.PressCancel();
    });
    // The control handles stay filled after the dialog has closed, one for each id from 1000 to
    // 1007.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(gPrefsControls[i], nullptr) << i;
    }
}

TEST_F(PrefsDialogTest, OkReadsTheSixCheckBoxes) {
    Run([](plat::VirtualDialog& d) {
        d.Click(1002);  // fadeOn 1 -> 0
        d.Click(1003);  // showFileNames 0 -> 1
        d.Click(1004);
        d.Click(1005);  // downScaleLarge 1 -> 0
        d.Click(1006);
        EXPECT_TRUE(d.IsOpen());  // a click is no OK
        d.PressOk();
    });
    EXPECT_EQ(prefs.fadeOn, 0);
    EXPECT_EQ(prefs.showFileNames, 1);
    EXPECT_EQ(prefs.upScaleSmall, 1);
    EXPECT_EQ(prefs.downScaleLarge, 0);
    EXPECT_EQ(prefs.moviesDoubleSized, 1);
    // The one box left unclicked, so it also shows that OK reads each box by itself instead of
    // flipping them all.
    EXPECT_EQ(prefs.rememberSettings, 0);
}

TEST_F(PrefsDialogTest, BoxTextsThatAreRefusedKeepOrClampTheSetting) {
    struct Case {
        const char* seconds;
        const char* fade;
        float wantSeconds;
        float wantFade;
    };
    const Case cases[] = {
        {"0", "0", 0.0f, 0.0f},
        {"-1", "250", 0.0f, 100.0f},
        {"5000", "7.5", 1000.0f, 7.5f},
        {"abc", "", 5.0f, 2.0f},      // rejected: the previous values stay
        {"1e3", " 5", 5.0f, 2.0f},
        {"2000x", "1.2.3", 1000.0f, 1.2f},
    };
    for (const Case& c : cases) {
        // Without this a refused text would keep the values of the row before: "abc" would leave
        // 1000 instead of 5.
        prefs.ApplyDefaults();
        Run([&c](plat::VirtualDialog& d) {
            d.SetText(1000, c.seconds);
            d.SetText(1001, c.fade);
            d.PressOk();
            EXPECT_FALSE(d.IsOpen()) << "refused texts do not refuse the OK";
        });
        EXPECT_FLOAT_EQ(prefs.secondsPerImage, c.wantSeconds) << c.seconds;
        EXPECT_FLOAT_EQ(prefs.fadeSeconds, c.wantFade) << c.fade;
        // The timer takes what the record holds after clamping, not what was typed: for "5000"
        // both are 1000.
        EXPECT_EQ(timerSeconds, prefs.secondsPerImage);
        EXPECT_EQ(timerFade, prefs.fadeSeconds);
    }
}

TEST_F(PrefsDialogTest, OnlyTheFirst63CharactersOfABoxCount) {
    Run([](plat::VirtualDialog& d) {
        // The text has 64 characters. If the x were read, the text would be refused and the
        // default 5 would stay; the zero proves that it was cut.
        d.SetText(1000, std::string(63, '0') + "x");  // the x falls off
        d.SetText(1001, std::string(300, '9'));
        d.PressOk();
    });
    EXPECT_EQ(prefs.secondsPerImage, 0.0f);
    EXPECT_EQ(prefs.fadeSeconds, 100.0f);
}

TEST_F(PrefsDialogTest, CancelAndEscKeepTheRecordButResetTheTimer) {
    for (bool escape : {false, true}) {
        // The first pass leaves the timer at the record's 5 and 2, so without a reset the second
        // pass could not show that Esc sets them as well.
        timerSeconds = 9.0f;
        timerFade = 0.25f;
        Run([escape](plat::VirtualDialog& d) {
            d.SetText(1000, "42");
            // Would switch on saving if Cancel read the boxes; the flag and the missing file are
            // both checked below.
            d.Click(1007);
            if (escape) {
                d.PressEscape();
            } else {
                d.PressCancel();
            }
            EXPECT_FALSE(d.IsOpen());
        });
        EXPECT_EQ(prefs.secondsPerImage, 5.0f);
        EXPECT_EQ(prefs.rememberSettings, 0);
        EXPECT_EQ(timerSeconds, 5.0f);
        EXPECT_EQ(timerFade, 2.0f);
        EXPECT_EQ(desk().Dialogs().back().result, 2);
    }
    EXPECT_FALSE(PrefsFileExists());
}

TEST_F(PrefsDialogTest, EnterIsOk) {
    Run([](plat::VirtualDialog& d) {
        d.SetText(1000, "8");
        d.PressEnter();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(prefs.secondsPerImage, 8.0f);
    EXPECT_EQ(desk().Dialogs().back().result, 1);
}

TEST_F(PrefsDialogTest, OkWithRememberWritesTheRecordBesideTheProgram) {
    Run([](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        d.SetText(1001, "3");
        d.Click(1007);
        d.PressOk();
    });
    std::string saved = SavedPrefs();
    // The layout adds up as 4 leading bytes, two 4-byte floats at 4 and 8, six flag bytes at 12 to
    // 17, 2 bytes of padding and 128 further bytes from 20 on.
    ASSERT_EQ(saved.size(), 148u);
    // 12.0f has the bits 0x41400000 and 3.0f has 0x40400000; the file holds them with the lowest
    // byte first.
    const uint8_t twelve[4] = {0x00, 0x00, 0x40, 0x41};
    const uint8_t three[4] = {0x00, 0x00, 0x40, 0x40};
    EXPECT_EQ(std::memcmp(saved.data() + 4, twelve, 4), 0);
    EXPECT_EQ(std::memcmp(saved.data() + 8, three, 4), 0);
    const uint8_t flags[6] = {1, 0, 0, 1, 0, 1};  // fadeOn .. rememberSettings
    EXPECT_EQ(std::memcmp(saved.data() + 12, flags, 6), 0);
    for (size_t i : {0u, 1u, 2u, 3u, 18u, 19u}) {
        EXPECT_EQ(saved[i], 0) << i;
    }
    EXPECT_EQ(saved.substr(20), std::string(128, '\0'));
}

TEST_F(PrefsDialogTest, OkWithoutRememberLeavesAnExistingFileAlone) {
    std::string before(148, '\x5A');
    // Byte 17 is the remember flag. With it set in the file, the test shows that the record's flag
    // decides about saving, not the one already on disk.
    before[17] = 1;
    ASSERT_TRUE(WriteWholeFile(program.PathOf("prefs.dat"), before.data(), before.size()));
    Run([](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        d.PressOk();
    });
    EXPECT_EQ(prefs.secondsPerImage, 12.0f);
    EXPECT_EQ(SavedPrefs(), before);
}

TEST_F(PrefsDialogTest, AFailedSaveIsSilentAndTheSettingsStay) {
    program.SetProgramPath("relative/glimmerly");  // no folder can be named
    Run([](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        // Saving has to be on, or no write would be tried and the test would prove nothing.
        d.Click(1007);
        d.PressOk();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(prefs.secondsPerImage, 12.0f);
    EXPECT_EQ(timerSeconds, 12.0f);
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(PrefsDialogTest, IsCentredOnTheDesktop) {
    Run([](plat::VirtualDialog& d) { d.PressCancel(); });
    const auto& record = desk().Dialogs().back();
    // MakeRect takes top, left, bottom, right, so this is a desktop 1024 wide and 768 high.
    ImRect frame = MakeRect(0, 0, 768, 1024);
    ImRect want = MakeRect(record.initialRect.top, record.initialRect.left,
                           record.initialRect.bottom, record.initialRect.right);
    CentreVertically(want, frame);
    CentreHorizontally(want, frame);
    EXPECT_EQ(record.shownRect.top, want.top);
    EXPECT_EQ(record.shownRect.left, want.left);
    EXPECT_EQ(record.shownRect.Width(), record.initialRect.Width());
    EXPECT_EQ(record.shownRect.Height(), record.initialRect.Height());
    // Guards the checks above: a dialog created in the centre already would pass them without
    // being moved.
    EXPECT_NE(record.initialRect.left, want.left);  // it did move
}

TEST_F(PrefsDialogTest, ARecordWithoutOkShowsNothingAndOkStaysOpen) {
    prefs.ok = false;
    prefs.secondsPerImage = 7.0f;
    Run([](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000), "");
        d.SetText(1000, "12");
        d.PressOk();
        EXPECT_TRUE(d.IsOpen());
        // OK does nothing while the record is not ok, so Cancel is what ends this dialog. The
        // timer still receives the record's 7 afterwards.
        d.PressCancel();
    });
    EXPECT_EQ(prefs.secondsPerImage, 7.0f);
    EXPECT_EQ(timerSeconds, 7.0f);
}

TEST_F(PrefsDialogTest, CreationFailureIsReportedAndTheTimerStillFollowsTheRecord) {
    // No handler is queued, since no dialog comes up to run it.
    desk().FailNextDialogs(1);
    ShowPrefsDialog(timerSeconds, timerFade, prefs);
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    const auto& box = desk().MessageBoxes()[0];
    EXPECT_EQ(box.text, "Prefs Dialog Creation Error!");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(timerSeconds, 5.0f);
    EXPECT_EQ(timerFade, 2.0f);
}

TEST_F(PrefsDialogTest, OtherCommandsAndMessagesAreNotHandled) {
    Run([](plat::VirtualDialog& d) {
        // A command returns true even when its id has no action, here an edit box and an unknown
        // 3; what counts is that the dialog stays open. The paint message below is the case that
        // returns false.
        EXPECT_TRUE(d.SendCommand(1000));
        EXPECT_TRUE(d.SendCommand(3));
        EXPECT_TRUE(d.IsOpen());
        d.PressCancel();
    });
    plat::Message paint;
    paint.type = plat::MsgType::Paint;
    EXPECT_FALSE(PrefsDialogProc(nullptr, paint));
}

TEST_F(PrefsDialogTest, ValuesFromAFileThatNoBoxCouldHoldStillFormat) {
    prefs.secondsPerImage = 3.0e38f;
    prefs.fadeSeconds = std::nanf("");
    Run([](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000).size(), 41u);  // 39 digits, ".0"
        EXPECT_EQ(d.Text(1001), "nan");
        d.PressOk();  // the boxes' texts are refused or clamped
    });
    // OK changes the record although nothing was typed. The first 31 digits of the long text read
    // as about 3e30 and are clamped to 1000, and "nan" counts as below the range and becomes 0.
    EXPECT_EQ(prefs.secondsPerImage, 1000.0f);
    EXPECT_EQ(prefs.fadeSeconds, 0.0f);
}

}  // namespace
