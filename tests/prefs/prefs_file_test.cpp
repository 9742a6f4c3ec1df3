/*
 * Checks how a preferences record becomes its 148-byte file image and back, and what a save does
 * when the folder or the disk gets in its way. Most tests put an image at prefs.dat in a fake
 * program folder, read it into a scratch buffer, load that into a record and save again, comparing
 * bytes. Reading fills only the buffer; the record changes in a separate LoadImage step, so
 * ImageRemembers can be asked in between. The save tests expect all or nothing: either the
 * complete new image is in place, or the old file is intact with no partial one beside it.
 */
#include "prefs/prefs.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "support/program_folder.h"
#include "support/small_tmpfs.h"
#include "support/test_system.h"

namespace {

using testing_support::EntryExists;
using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::SmallTmpfs;
using testing_support::WriteWholeFile;

std::vector<uint8_t> FloatBytes(float value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return {bytes, bytes + 4};
}

// A file image with every byte distinct, a given byte 17 and given times.
std::vector<uint8_t> PatternImage(size_t size, uint8_t remember, float seconds, float fade) {
    std::vector<uint8_t> bytes(size);
    // The cast wraps at i = 208, where 0x30 + i reaches 256, so images longer than that repeat
    // values. The size has to be at least 18, because bytes up to 17 are set below.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(0x30 + i);
    std::memcpy(&bytes[4], &seconds, 4);
    std::memcpy(&bytes[8], &fade, 4);
    // The five flags before the remember byte get 0, 1, 0, 1, 0, so neighbouring flags that were
    // swapped would show up in a round trip.
    for (size_t i = 12; i < 17; ++i) bytes[i] = static_cast<uint8_t>(i & 1);
    bytes[17] = remember;
    return bytes;
}

// Entries of `folder` that saves of prefs.dat write beside it.
size_t SavesBeside(const std::string& folder) {
    size_t count = 0;
    std::error_code error;
    // With the error argument a folder that cannot be opened gives an empty loop and a count of 0
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // rfind limited to position 0 is a test for a prefix. It counts the bare prefs.dat.new and
        // also prefs.dat.new.old, which is not a save's name.
        count += entry.path().filename().string().rfind("prefs.dat.new", 0) == 0 ? 1 : 0;
    }
    return count;
}

// Sets the modification time of `path` `seconds` back.
void Age(const std::string& path, int seconds) {
    std::error_code error;
    // Counts back from the file's own time, not from now, so ageing a file twice adds up.
    const auto then = std::filesystem::last_write_time(path, error) - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, then, error);
    ASSERT_FALSE(error) << path;
}

class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.ok()); }
    // Returns void because the ASSERT macros need that. A failure here ends only this helper; the
    // calling test carries on.
    void PutPrefs(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteWholeFile(program.PathOf("prefs.dat"), bytes.data(), bytes.size()));
    }
    std::string SavedPrefs() {
        std::string content;
        EXPECT_TRUE(ReadWholeFile(program.PathOf("prefs.dat"), content));
        return content;
    }

    FakeProgramFolder program;
};

TEST(CPrefs, NewRecordIsZeroWithOkSet) {
    CPrefs prefs;
    EXPECT_TRUE(prefs.ok);
    uint8_t image[kPrefsFileSize];
    // The filler makes a byte that StoreImage skipped visible, as it would stay 0xEE.
    std::memset(image, 0xEE, sizeof(image));
    prefs.StoreImage(image);
    for (uint8_t byte : image) EXPECT_EQ(byte, 0);
}

TEST(CPrefs, DefaultsAndTheirEncoding) {
    CPrefs prefs;
    prefs.ApplyDefaults();
    EXPECT_EQ(prefs.secondsPerImage, 5.0f);
    EXPECT_EQ(prefs.fadeSeconds, 2.0f);
    uint8_t image[kPrefsFileSize];
    prefs.StoreImage(image);
    // 5.0f is 0x40A00000 and 2.0f is 0x40000000, stored lowest byte first at 4 and 8. Of the flags
    // from 12 on, only fadeOn and downScaleLarge, at 12 and 15, start as 1.
    const uint8_t head[20] = {0, 0, 0, 0, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0x00, 0x40,
                              1, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image, head, sizeof(head)), 0);
}

TEST_F(PrefsFileTest, ReadResults) {
    struct Row {
        const char* what;
        size_t size;  // 0: no file
        ResultCode result;
    };
    // The sizes sit on both sides of the limit: one byte short is an I/O error, exactly 148 is
    // enough, and more is accepted.
    const Row rows[] = {
        {"missing", 0, resFileNotFound},
        {"100 bytes", 100, resIOError},
        {"147 bytes", 147, resIOError},
        {"148 bytes", 148, resOK},
        {"200 bytes", 200, resOK},
    };
    for (const Row& row : rows) {
        // Removes what the previous row left; the first row relies on there being no file at all.
        std::remove(program.PathOf("prefs.dat").c_str());
        if (row.size > 0) PutPrefs(PatternImage(row.size, 1, 5.0f, 2.0f));
        CPrefs prefs;
        uint8_t scratch[kPrefsFileSize] = {};
        EXPECT_EQ(prefs.ReadFromFile(scratch), row.result) << row.what;
        uint8_t untouched[kPrefsFileSize];
        // Storing the record as an image lets all 148 bytes be compared, including those that have
        // no field of their own.
        prefs.StoreImage(untouched);
        for (uint8_t byte : untouched) ASSERT_EQ(byte, 0) << row.what << ": the record changed";
    }
}

TEST_F(PrefsFileTest, NoProgramFolderIsGeneralFailure) {
    program.SetProgramPath("glimmerly");  // relative: no folder to name
    CPrefs prefs;
    uint8_t scratch[kPrefsFileSize];
    EXPECT_EQ(prefs.ReadFromFile(scratch), resFailed);
    EXPECT_EQ(prefs.WriteToFile(), resFailed);
}

TEST_F(PrefsFileTest, LongFileLoadsItsFirst148BytesAndSavesOnly148) {
    // Both times are exact in binary, so they can be compared for equality after loading.
    std::vector<uint8_t> bytes = PatternImage(200, 1, 7.5f, 0.5f);
    PutPrefs(bytes);
    CPrefs prefs;
    uint8_t scratch[kPrefsFileSize];
    ASSERT_EQ(prefs.ReadFromFile(scratch), resOK);
    EXPECT_EQ(std::memcmp(scratch, bytes.data(), kPrefsFileSize), 0);
    ASSERT_TRUE(CPrefs::ImageRemembers(scratch));
    prefs.LoadImage(scratch);
    EXPECT_EQ(prefs.secondsPerImage, 7.5f);
    EXPECT_EQ(prefs.fadeSeconds, 0.5f);
    EXPECT_EQ(prefs.rememberSettings, 1);

    // Saving after loading writes back the reserved and padding bytes.
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    // The 52 bytes past the image are gone after the save, as the file is replaced and not
    // overwritten in place.
    EXPECT_EQ(SavedPrefs(), std::string(bytes.begin(), bytes.begin() + kPrefsFileSize));
}

TEST_F(PrefsFileTest, ZeroRememberByteIsReadableButDoesNotCount) {
    PutPrefs(PatternImage(148, 0, 9.0f, 1.0f));
    CPrefs prefs;
    uint8_t scratch[kPrefsFileSize];
    // A cleared remember byte is no read error. It is up to the caller to ask ImageRemembers
    // before loading.
    EXPECT_EQ(prefs.ReadFromFile(scratch), resOK);
    EXPECT_FALSE(CPrefs::ImageRemembers(scratch));
}

TEST_F(PrefsFileTest, NewRecordSavesZerosAroundItsSettings) {
    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.rememberSettings = 1;
    PutPrefs(PatternImage(300, 1, 1.0f, 1.0f));  // an older, longer file is replaced
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    std::string saved = SavedPrefs();
    ASSERT_EQ(saved.size(), kPrefsFileSize);
    // Starts from zeros because this record never loaded the longer file, so none of that file's
    // pattern may turn up in the save.
    std::vector<uint8_t> expected(kPrefsFileSize, 0);
    const std::vector<uint8_t> five = FloatBytes(5.0f), two = FloatBytes(2.0f);
    std::copy(five.begin(), five.end(), expected.begin() + 4);
    std::copy(two.begin(), two.end(), expected.begin() + 8);
    expected[12] = 1;
    expected[15] = 1;
    expected[17] = 1;
    EXPECT_EQ(saved, std::string(expected.begin(), expected.end()));
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one. Spelling out the bytes also fixes their order, which FloatBytes takes from the
    // machine.
    EXPECT_EQ(saved.substr(4, 4), std::string("\x00\x00\xA0\x40", 4));
}

TEST_F(PrefsFileTest, OddValuesRoundTripUnchanged) {
    for (float seconds : {-3.0f, 5000.0f, 0.0f, 1e-30f}) {
        PutPrefs(PatternImage(148, 1, seconds, -seconds));
        CPrefs prefs;
        uint8_t scratch[kPrefsFileSize];
        ASSERT_EQ(prefs.ReadFromFile(scratch), resOK);
        prefs.LoadImage(scratch);
        EXPECT_EQ(prefs.secondsPerImage, seconds);
        // For 0 the negated value is -0.0, which compares equal to 0 here; only the byte
        // comparison below would notice a lost sign bit.
        EXPECT_EQ(prefs.fadeSeconds, -seconds);
        ASSERT_EQ(prefs.WriteToFile(), resOK);
        std::vector<uint8_t> original = PatternImage(148, 1, seconds, -seconds);
        EXPECT_EQ(SavedPrefs(), std::string(original.begin(), original.end())) << seconds;
    }
}

TEST_F(PrefsFileTest, NaNBitsSurviveARoundTrip) {
    std::vector<uint8_t> bytes = PatternImage(148, 1, 1.0f, 1.0f);
    // The bits are 0x7F800001. Passing such a value through a floating-point register can turn it
    // into a quiet NaN, 0x7FC00001, which would change the third byte; so loading, copying and
    // storing have to keep the raw bits.
    const uint8_t signalingNaN[4] = {0x01, 0x00, 0x80, 0x7F};
    std::memcpy(&bytes[4], signalingNaN, 4);
    PutPrefs(bytes);
    CPrefs prefs;
    uint8_t scratch[kPrefsFileSize];
    ASSERT_EQ(prefs.ReadFromFile(scratch), resOK);
    prefs.LoadImage(scratch);
    CPrefs copy = prefs;  // the record is copied by value elsewhere
    ASSERT_EQ(copy.WriteToFile(), resOK);
    EXPECT_EQ(SavedPrefs(), std::string(bytes.begin(), bytes.end()));
}

TEST_F(PrefsFileTest, LinkNamedPrefsIsReplacedNotWrittenThrough) {
    const std::string victim = program.PathOf("victim");
    ASSERT_TRUE(WriteWholeFile(victim, "precious", 8));
    // From here on, opening prefs.dat for writing would reach the victim's content, while
    // replacing the entry changes only the link.
    if (!testing_support::MakeFileLink(program.PathOf("prefs.dat"), victim)) {
        GTEST_SKIP() << "this system lets this user make no link";
    }
    CPrefs prefs;
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(victim, content));
    EXPECT_EQ(content, "precious");
    EXPECT_EQ(SavedPrefs().size(), kPrefsFileSize);
}

// Two shows of one folder may save at once, and a show killed while saving
// leaves its new file behind. A save never touches another one in progress
// (written just now, under a name of its own), and what saves cut off long
// ago left goes.
TEST_F(PrefsFileTest, SavesUseNamesOfTheirOwnAndClearWhatCutOffOnesLeft) {
    const std::vector<uint8_t> old = PatternImage(148, 1, 9.0f, 3.0f);
    PutPrefs(old);
    const std::string inProgress[] = {program.PathOf("prefs.dat.new"), program.PathOf("prefs.dat.new-Ab3xY9")};
    const std::string stale[] = {program.PathOf("prefs.dat.new-Old123"), program.PathOf("prefs.dat.new.old")};
    // Written just now and not aged, so to a save they look like the work of another show that is
    // still busy.
    for (const std::string& path : inProgress) {
        ASSERT_TRUE(WriteWholeFile(path, "partial", 7));
    }
    ASSERT_TRUE(WriteWholeFile(stale[0], "cut off", 7));
    // An hour is old enough to count as cut off. The test does not pin down where the limit lies.
    Age(stale[0], 3600);
    // Not a save's name: kept whatever its age.
    ASSERT_TRUE(WriteWholeFile(stale[1], "mine", 4));
    Age(stale[1], 3600);

    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.rememberSettings = 1;
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    EXPECT_EQ(SavedPrefs().size(), kPrefsFileSize);
    EXPECT_EQ(SavedPrefs()[17], 1);
    for (const std::string& path : inProgress) {
        std::string content;
        EXPECT_TRUE(ReadWholeFile(path, content)) << path;
        EXPECT_EQ(content, "partial") << path;
    }
    EXPECT_FALSE(EntryExists(stale[0]));
    EXPECT_TRUE(EntryExists(stale[1]));
    EXPECT_EQ(SavesBeside(program.folder()), 3u);  // the two in progress and prefs.dat.new.old

    // A start clears them too, once they are old.
    for (const std::string& path : inProgress) {
        // The same two files that had to survive above now count as left behind; nothing but their
        // age has changed.
        Age(path, 3600);
    }
    CPrefs::ClearStaleSaves();
    EXPECT_EQ(SavesBeside(program.folder()), 1u);
    EXPECT_TRUE(EntryExists(stale[1]));
    EXPECT_EQ(SavedPrefs().size(), kPrefsFileSize);
}

#ifndef _WIN32  // file size limits are a POSIX matter
// Lets no file this process writes grow past `bytes` while it lives, as a
// quota would (writes past it fail with EFBIG).
class FileSizeLimit {
public:
    // The signal has to be ignored before the limit is set: by default SIGXFSZ ends the process,
    // and the write would never get to return an error.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowers only the soft limit. The hard one stays, so the destructor can raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        // Undone in reverse order, so that the signal's old action is not back while the low limit
        // still applies.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool set() const { return set_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool set_ = false;
};

TEST_F(PrefsFileTest, ASaveThatCannotBeCompletedKeepsTheOldFile) {
    const std::vector<uint8_t> old = PatternImage(148, 1, 9.0f, 3.0f);
    PutPrefs(old);
    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.rememberSettings = 1;
    {
        // The write stops after 100 of the 148 bytes.
        FileSizeLimit limit(100);
        // The limit holds for the whole process, hence the narrow block. If it could not be set,
        // the save would succeed and the check below would blame the wrong thing.
        ASSERT_TRUE(limit.set());
        EXPECT_NE(prefs.WriteToFile(), resOK);
    }
    EXPECT_EQ(SavedPrefs(), std::string(old.begin(), old.end()));
    // The part already written must have been removed as well, not just kept out of prefs.dat.
    EXPECT_EQ(SavesBeside(program.folder()), 0u);

    // Once there is room again the save goes through.
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    EXPECT_EQ(SavedPrefs().substr(4, 4), std::string("\x00\x00\xA0\x40", 4));
    EXPECT_EQ(SavesBeside(program.folder()), 0u);
}
#endif

#ifdef _WIN32
TEST_F(PrefsFileTest, ASaveOverAFileHeldOpenKeepsTheOldFile) {
    const std::vector<uint8_t> old = PatternImage(148, 1, 9.0f, 3.0f);
    PutPrefs(old);
    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.rememberSettings = 1;
    {
        // Another program has the file open without sharing: it cannot be
        // replaced.
        int held = -1;
        ASSERT_EQ(_sopen_s(&held, program.PathOf("prefs.dat").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, 0), 0);
        EXPECT_NE(prefs.WriteToFile(), resOK);
        // Has to be closed before the check below, since the handle denies reading to others too
        // and SavedPrefs could not open the file.
        _close(held);
    }
    EXPECT_EQ(SavedPrefs(), std::string(old.begin(), old.end()));
    EXPECT_EQ(SavesBeside(program.folder()), 0u);

    // Once it is let go the save goes through.
    ASSERT_EQ(prefs.WriteToFile(), resOK);
    EXPECT_EQ(SavedPrefs().substr(4, 4), std::string("\x00\x00\xA0\x40", 4));
    EXPECT_EQ(SavesBeside(program.folder()), 0u);
}
#endif

TEST_F(PrefsFileTest, AFullDiskKeepsTheOldFile) {
    SmallTmpfs disk(program.PathOf("disk"), 8192);
    // Mounting may not be possible for this user or system; the test is then skipped with the
    // reason instead of failing.
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.why();
    }
    program.SetProgramPath(disk.folder() + "/glimmerly");
    const std::vector<uint8_t> old = PatternImage(148, 1, 9.0f, 3.0f);
    const std::string saved = disk.folder() + "/prefs.dat";
    ASSERT_TRUE(WriteWholeFile(saved, old.data(), old.size()));
    // Fill what is left.
    FILE* filler = std::fopen((disk.folder() + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(4096, 'f');
    // The flush after each block pushes it out of the stdio buffer, so a full disk shows up at
    // once as a failed call and ends the loop.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);

    CPrefs prefs;
    prefs.ApplyDefaults();
    prefs.rememberSettings = 1;
    EXPECT_NE(prefs.WriteToFile(), resOK);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(saved, content));
    EXPECT_EQ(content, std::string(old.begin(), old.end()));
    // An empty new file would be counted too, so the failed save must not leave even a bare name
    // behind.
    EXPECT_EQ(SavesBeside(disk.folder()), 0u);
    ASSERT_TRUE(testing_support::ChangeFolder("/"));  // let go of the disk before it goes
}

}  // namespace
