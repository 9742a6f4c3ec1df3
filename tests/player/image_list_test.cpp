/*
 * Checks how the slide list is built, from the arrays that store it to the order in which it
 * plays. Small helpers turn text into file specs and back, so expected lists can be written as
 * plain strings. The folder tests put real files in a temporary program folder, scan it and sort
 * the result before comparing. The embedded tests reuse that fixture and add a picture store and a
 * temporary folder of their own, then list, sort, arrange and unpack in that order. Shared state
 * is the global app utilities pointer, the importer and the run's temporary folder, which the
 * teardown steps put back or release.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_utils.h"
#include "foundation/file_sp_array.h"
#include "foundation/system_folder.h"
#include "foundation/run_temp_folder.h"
#include "foundation/temp_spec.h"
#include "player/compare_file_sps.h"
#include "player/embedded_pictures.h"
#include "player/image_list.h"
#include "readers/importer.h"
#include "support/player_show.h"
#include "support/program_folder.h"
#include "support/small_tmpfs.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeImporter;
using testing_support::FakeProgramFolder;
using testing_support::WriteWholeFile;

// A path too long for the spec is cut to fit and still ends in a zero, so a test on length limits
// has to go through the scan and not through this helper.
CFileSp SpecOf(const std::string& path) {
    CFileSp spec;
    std::snprintf(spec.path, sizeof(spec.path), "%s", path.c_str());
    return spec;
}

// Copies the paths out in list order, so the result can be compared with a literal vector and
// stays valid if the list grows or goes away.
std::vector<std::string> Paths(const CFileSpArray& list) {
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        paths.emplace_back(list.At(i).path);
    }
    return paths;
}

// ---- Growable arrays -------------------------------------------------------

TEST(GrowArrayTest, GrowsByTheStepTimesTheFactor) {
    // The step is added to the capacity first and only then multiplied by the factor and cut to a
    // whole number. With capacity 4, step 3 and factor 1.5, twelve appends take the capacity
    // through 4, 7, 11 and 17, while the step goes 3, 4, 6, 9. Rounding instead of cutting would
    // give 5 after the first growth.
    struct Case {
        const char* name;
        uint32_t capacity, step;
        float factor;
        uint32_t appends;
        uint32_t capacityAfter, stepAfter;
    } cases[] = {
        {"fits in the first capacity", 8, 8, 1.0f, 8, 8, 8},
        {"one growth by the step", 8, 8, 1.0f, 9, 16, 8},
        {"three growths", 8, 8, 1.0f, 25, 32, 8},
        {"the step grows by the factor, truncated", 4, 3, 1.5f, 12, 17, 9},
        {"from no capacity", 0, 2, 1.0f, 3, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileSpArray list(c.capacity, c.step, c.factor);
        ASSERT_TRUE(list.valid);
        for (uint32_t i = 0; i < c.appends; ++i) {
            ASSERT_EQ(list.Append(SpecOf("/p/" + std::to_string(i))), resOK);
        }
        EXPECT_EQ(list.Count(), c.appends);
        EXPECT_EQ(list.capacity, c.capacityAfter);
        EXPECT_EQ(list.growStep, c.stepAfter);
        // Growth changes the working capacity and step but leaves the starting values as they were
        // given.
        EXPECT_EQ(list.initialCapacity, c.capacity);
        EXPECT_EQ(list.initialStep, c.step);
        EXPECT_EQ(list.reserved, 0u);
        // Reading each entry back shows that growth carries the earlier elements over, in their
        // order.
        for (uint32_t i = 0; i < c.appends; ++i) {
            EXPECT_STREQ(list.At(i).path, ("/p/" + std::to_string(i)).c_str());
        }
    }
}

TEST(GrowArrayTest, AFullListWithoutAStepRefusesWith9AndStaysIntact) {
    CFileSpArray list(1, 0, 1.0f);
    ASSERT_EQ(list.Append(SpecOf("/a")), resOK);
    // A step of 0 means the array can't grow, so its first capacity is also its limit. The refused
    // append must change neither the count nor the entry already there.
    EXPECT_EQ(list.Append(SpecOf("/b")), resNoMemory);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_STREQ(list.At(0).path, "/a");
}

// A subclass only to reach the raw slot with an element size whose growth
// would not fit in 32 bits.
class HugeElements : public CGrowArray {
public:
    // Two elements of 0x80000000 bytes need 0x100000000 bytes, which is 0 once cut to 32 bits.
    // Without a check before the allocation, growth would seem to succeed with no room behind it.
    HugeElements() : CGrowArray(0x80000000u, 0, 2, 1.0f) {}
    // Gives the result code alone. The slot is never written to, because the append is expected to
    // be refused.
    ResultCode AppendOne() {
        uint8_t* slot = nullptr;
        return AppendSlot(&slot);
    }
};

TEST(GrowArrayTest, GrowthThatWouldOverflowIsRefusedBeforeAllocating) {
    HugeElements array;
    // A capacity of 0 needs no memory, so construction succeeds and the size problem shows only at
    // the first append.
    ASSERT_TRUE(array.valid);
    EXPECT_EQ(array.AppendOne(), resNoMemory);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.capacity, 0u);

    // 0x10000 elements of 0x10000 bytes are exactly one byte more than 32 bits can count. A
    // constructor has no result code to return, so the failure is read from the valid flag, and
    // the capacity stays 0.
    CGrowArray unrepresentable(0x10000u, 0x10000u, 1, 1.0f);  // 4 GiB at once
    EXPECT_FALSE(unrepresentable.valid);
    EXPECT_EQ(unrepresentable.capacity, 0u);
}

TEST(GrowArrayTest, ExtensionsKeepTheirFirstFourBytesUpperCased) {
    CExtensionArray extensions;
    EXPECT_EQ(extensions.capacity, 4u);
    EXPECT_EQ(extensions.growStep, 4u);
    // The sixth entry passes the first capacity of 4, so one growth by 4 gives the 8 checked
    // below. ".tiff" is kept as ".TIF", its first four bytes.
    for (const char* e : {".bmp", ".Jpg", ".pct", ".gif", ".tiff", ".x"}) {
        ASSERT_EQ(extensions.Append(e), resOK);
    }
    EXPECT_EQ(extensions.capacity, 8u);
    EXPECT_TRUE(extensions.Contains(".BMP"));
    EXPECT_TRUE(extensions.Contains(".JPG"));
    EXPECT_TRUE(extensions.Contains(".TIF"));
    // The lookup doesn't fold its argument: a caller has to pass upper case, or even an extension
    // that was added in lower case isn't found.
    EXPECT_FALSE(extensions.Contains(".bmp"));
    // An extension shorter than four bytes is filled up with zeros, so entries can be compared as
    // four whole bytes.
    EXPECT_EQ(std::memcmp(extensions.At(5), ".X\0\0", 4), 0);
}

// ---- Order -----------------------------------------------------------------

TEST(CompareFileSpsTest, FoldsAsciiCaseComparesSignedBytesAndPutsPrefixesFirst) {
    // The expected value is the exact result, -1, 0 or 1, and not just its sign. Bytes above 0x7F
    // count as negative: 0xC9 is -55 and 0xE9 is -23, so the two differ and 0xC9 comes first. An
    // empty path gives 0 against a filled one on either side.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"/s/a.jpg", "/s/b.jpg", -1},
        {"/s/B.jpg", "/s/a.jpg", 1},
        {"/s/PIC.JPG", "/s/pic.jpg", 0},
        {"/s/pic", "/s/pic.jpg", -1},
        {"/s/pic.jpg", "/s/pic", 1},
        {"/s/\xE9t\xE9.jpg", "/s/a.jpg", -1},  // 0xE9 is negative as a signed byte
        {"/s/a.jpg", "/s/\x80.jpg", 1},
        {"/s/\xC9.jpg", "/s/\xE9.jpg", -1},    // only A to Z are folded
        {"", "/s/a.jpg", 0},
        {"/s/a.jpg", "", 0},
        {"/s/_.jpg", "/s/a.jpg", -1},          // '_' 0x5F before 'a' (0x61) once folded
        {"/s/_.jpg", "/s/A.jpg", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareFileSps(SpecOf(c.a), SpecOf(c.b)), c.expected);
    }
}

TEST(CompareFileSpsTest, SortPutsTheListInThatOrder) {
    CFileSpArray list(2, 2, 1.0f);
    for (const char* p : {"/s/b.JPG", "/s/C.jpg", "/s/a.bmp", "/s/\xF0.jpg", "/s/a"}) {
        ASSERT_EQ(list.Append(SpecOf(p)), resOK);
    }
    SortFileSps(list);
    // 0xF0 is -16 as a signed byte and so precedes the letters. "/s/a" is a prefix of "/s/a.bmp"
    // and goes before it. Folding puts "b.JPG" before "C.jpg"; by raw bytes the capital C would
    // come first.
    EXPECT_EQ(Paths(list),
              (std::vector<std::string>{"/s/\xF0.jpg", "/s/a", "/s/a.bmp", "/s/b.JPG", "/s/C.jpg"}));
}

// ---- The program folder ----------------------------------------------------

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.ok());
        // The global is pointed at the fixture's own object for the length of one test, and the
        // earlier value is kept so that TearDown can put it back.
        savedAppUtils_ = gAppUtils;
        gAppUtils = &appUtils_;
    }
    void TearDown() override {
        gAppUtils = savedAppUtils_;
        // Stopped only if this test started it. TearDown runs before the members are destroyed, so
        // the folder and its desktop still exist here.
        if (importerStarted_) {
            StopQuickTime();
        }
    }
    void Touch(const std::string& name) { ASSERT_TRUE(WriteWholeFile(folder_.PathOf(name), "x", 1)); }
    // The fake has to be in place before the start call. The flag is set last, so a start that
    // failed isn't followed by a stop.
    void StartImporter() {
        folder_.desk().SetImporter(std::make_unique<FakeImporter>());
        ASSERT_TRUE(StartQuickTime());
        importerStarted_ = true;
    }
    // Scans into a fresh list and returns bare file names in playing order. It uses EXPECT because
    // ASSERT can't be used in a function that returns a value.
    std::vector<std::string> ScanSorted(ResultCode expected = resOK) {
        CFileSpArray list(8, 8, 1.0f);
        EXPECT_EQ(ScanProgramFolder(&list), expected);
        SortFileSps(list);
        std::vector<std::string> names;
        for (const std::string& path : Paths(list)) {
            // Entries must be full paths below the program folder; the next line relies on this
            // when it cuts off the folder and its slash.
            EXPECT_EQ(path.rfind(folder_.folder() + "/", 0), 0u) << path;
            names.push_back(path.substr(folder_.folder().size() + 1));
        }
        return names;
    }

    FakeProgramFolder folder_;
    CAppUtils appUtils_{"Glimmerly", nullptr};
    CAppUtils* savedAppUtils_ = nullptr;
    bool importerStarted_ = false;
};

TEST_F(FolderScanTest, ListsOnlyTheAcceptedExtensions) {
    // The names cover the edges of the match: letter case, a name that is nothing but an
    // extension, one cut short, and names with two dots, where the last extension decides. So
    // "photo.BMP.txt" is out and "a.b.jpg" is in.
    for (const char* name : {"b.JPG", "a.bmp", "C.jpg", "readme.txt", "x.jpeg", "pic.tif", ".jpg",
                             "ab.jp", "photo.BMP.txt", "a.b.jpg"}) {
        Touch(name);
    }
    // A folder is left out even when its name ends in an accepted extension, and so is a link that
    // leads to a folder.
    ASSERT_TRUE(testing_support::MakeFolder(folder_.PathOf("holiday.jpg")));
#ifndef _WIN32  // links need privileges on Windows
    ASSERT_TRUE(testing_support::MakeFolder(folder_.PathOf("real")));
    ASSERT_EQ(symlink(folder_.PathOf("real").c_str(), folder_.PathOf("linked.jpg").c_str()), 0);
#endif
    EXPECT_EQ(ScanSorted(),
              (std::vector<std::string>{".jpg", "a.b.jpg", "a.bmp", "b.JPG", "C.jpg"}));
}

TEST_F(FolderScanTest, TheImporterAddsItsTypesInTheirPlace) {
    for (const char* name : {"b.JPG", "a.bmp", "C.jpg", "readme.txt", "x.jpeg", "pic.tif", "d.png",
                             "e.GIF", "f.pct", "g.pbs", "h.sgi", "i.tiff"}) {
        Touch(name);
    }
    StartImporter();
    // "x.jpeg" and "i.tiff" stay out although "pic.tif" comes in: the whole extension of the file
    // has to match, not its first four bytes.
    EXPECT_EQ(ScanSorted(), (std::vector<std::string>{"a.bmp", "b.JPG", "C.jpg", "d.png", "e.GIF",
                                                      "f.pct", "g.pbs", "h.sgi", "pic.tif"}));
}

TEST_F(FolderScanTest, LeavesTheProgramFolderCurrent) {
    Touch("a.jpg");
    ScanSorted();
    EXPECT_EQ(testing_support::WorkingFolder(), folder_.folder());
}

TEST_F(FolderScanTest, EscapeHeldListsNothing) {
    Touch("a.jpg");
    // 27 is the Escape key. The scan gives an empty list but still returns resOK, the default that
    // ScanSorted expects, so stopping isn't treated as a failure.
    folder_.desk().HoldKey(27);
    EXPECT_TRUE(ScanSorted().empty());
}

TEST_F(FolderScanTest, AFolderThatCannotBeEnteredGives6) {
    // The folder "gone" is never created, so entering it fails, and the scan reports that instead
    // of passing off an empty list as success.
    folder_.SetProgramPath(folder_.PathOf("gone/glimmerly"));
    EXPECT_TRUE(ScanSorted(resNotFound).empty());
}

TEST_F(FolderScanTest, AProgramFolderThatCannotBeNamedGives6NotTheCurrentFolder) {
    Touch("a.jpg");
    // The folder holding a.jpg is made current first. If the scan fell back to the current folder,
    // the picture would turn up and the test would fail.
    ASSERT_TRUE(testing_support::ChangeFolder(folder_.folder()));
    folder_.SetProgramPath("/" + std::string(kFileSpNameLimit + 40, 'p') + "/glimmerly");
    EXPECT_TRUE(ScanSorted(resNotFound).empty());
}

TEST_F(FolderScanTest, APathTooLongForAFileSpecIsLeftOut) {
    // A deep program folder whose own path fits, so that a long name (of
    // fewer than the 255 characters a file system takes) does not.
    std::string deep = folder_.folder();
    // Each round adds 21 characters and one real folder. From a shorter start the loop ends with
    // 185 to 205 characters left below the limit, so the file name built next has 179 to 199
    // letters before its extension.
    while (deep.size() < kFileSpNameLimit - 1 - 4 - 200) {
        deep += "/dddddddddddddddddddd";
        ASSERT_TRUE(testing_support::MakeFolder(deep));
    }
    if (EnterFolder(deep.c_str()) != resOK) {
        // Windows takes a working folder past the classic limit only when
        // long paths are enabled, and names are never longer than 255.
        GTEST_SKIP() << "the system takes no working folder of " << deep.size() << " characters";
    }
    folder_.SetProgramPath(deep + "/glimmerly");
    // Folder, slash, name and ".jpg" together come to one less than the limit, which leaves just
    // the room for the closing zero. One more letter takes that room away.
    const std::string fits(kFileSpNameLimit - 1 - deep.size() - 1 - 4, 'f');
    const std::string tooLong(fits + "g");
    ASSERT_TRUE(WriteWholeFile(deep + "/" + fits + ".jpg", "x", 1));
    ASSERT_TRUE(WriteWholeFile(deep + "/" + tooLong + ".jpg", "x", 1));
    CFileSpArray list(8, 8, 1.0f);
    // The path that doesn't fit is passed over and the scan still succeeds; it is neither cut
    // short nor counted as an error.
    ASSERT_EQ(ScanProgramFolder(&list), resOK);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(std::string(list.At(0).path), deep + "/" + fits + ".jpg");
    EXPECT_EQ(std::strlen(list.At(0).path), kFileSpNameLimit - 1);
}

TEST_F(FolderScanTest, AListThatCannotGrowEndsTheScanWith9) {
    Touch("a.jpg");
    Touch("b.jpg");
    CFileSpArray list(1, 0, 1.0f);
    // The second append finds a full list that can't grow. The scan passes the error on and keeps
    // the entry it already had.
    EXPECT_EQ(ScanProgramFolder(&list), resNoMemory);
    EXPECT_EQ(list.Count(), 1u);
}

// ---- Embedded images -------------------------------------------------------

// Every regular file under `folder`, with its size.
std::map<std::string, uintmax_t> FilesUnder(const std::string& folder) {
    std::map<std::string, uintmax_t> files;
    // With an error code the iterator doesn't throw when the folder is missing; the result is then
    // an empty map, which the tests read as nothing written.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The run's lock file is left out, so what remains can be compared with the pictures
        // alone.
        if (it->is_regular_file() && !testing_support::IsRunLock(it->path().filename().string())) {
            files[it->path().string()] = it->file_size();
        }
    }
    return files;
}

// Adds an embedded store and a private temporary folder to the folder fixture, so the files
// written can be counted exactly.
class EmbeddedImagesTest : public FolderScanTest {
protected:
    void SetUp() override {
        FolderScanTest::SetUp();
        tempDir_ = std::make_unique<testing_support::ScopedTempDir>(folder_.PathOf("tmp"));
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp: the run's folder is released while the temporary
        // folder around it still exists, and the program folder is left for last.
        ReleaseRunTempFolder();
        tempDir_.reset();
        FolderScanTest::TearDown();
    }
    void UseStore(const std::vector<int>& ids) {
        std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
        for (int id : ids) {
            // The body names its id, so reading the files back shows which picture ended up at
            // which position.
            std::string body = "image " + std::to_string(id);
            blobs.emplace_back(id, std::vector<uint8_t>(body.begin(), body.end()));
        }
        UseBlobs(blobs);
    }
    void UseBlobs(const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs) {
        const std::string store = folder_.PathOf("store.zip");
        ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, blobs));
        folder_.desk().SetEmbeddedStorePath(store);
    }
    std::vector<std::string> Contents(const CFileSpArray& list) {
        std::vector<std::string> contents;
        for (const std::string& path : Paths(list)) {
            EXPECT_EQ(testing_support::LocatedPath(path).rfind(folder_.PathOf("tmp/"), 0), 0u) << path;
            std::string content;
            EXPECT_TRUE(testing_support::ReadWholeFile(path, content)) << path;
            contents.push_back(content);
        }
        return contents;
    }
    // The whole set listed, sorted and written, as a show that reaches
    // every picture has it.
    ResultCode ListAndWriteAll(CFileSpArray& list) {
        // This object is gone when the function returns, yet callers read the files afterwards:
        // the written pictures outlast it.
        CEmbeddedPictures pictures;
        ResultCode result = pictures.List(list);
        if (result != resOK) {
            return result;
        }
        // Unpacking takes pictures by their position in the list, so the order has to be settled
        // before Arrange and the writing.
        SortFileSps(list);
        pictures.Arrange(list);
        return pictures.UnpackAll(list);
    }
    std::unique_ptr<testing_support::ScopedTempDir> tempDir_;
};

TEST_F(EmbeddedImagesTest, ArePlayedFromTheHighestIdDown) {
    UseStore({0, 1, 2});
    CFileSpArray list(8, 8, 1.0f);
    ASSERT_EQ(ListAndWriteAll(list), resOK);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"image 2", "image 1", "image 0"}));
    for (const std::string& path : Paths(list)) {
        EXPECT_EQ(path.substr(path.size() - 4), ".jpg");
    }
}

TEST_F(EmbeddedImagesTest, StopAtTheFirstMissingId) {
    UseStore({0, 1, 3});
    CFileSpArray list(8, 8, 1.0f);
    // Id 2 is missing, so counting up from 0 ends there and id 3 is never reached.
    ASSERT_EQ(ListAndWriteAll(list), resOK);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"image 1", "image 0"}));
}

TEST_F(EmbeddedImagesTest, NoIdZeroListsNothing) {
    UseStore({1, 2});
    CFileSpArray list(8, 8, 1.0f);
    CEmbeddedPictures pictures;
    // A store without id 0 is an ordinary empty result and not an error.
    EXPECT_EQ(pictures.List(list), resOK);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(pictures.Empty());
}

TEST_F(EmbeddedImagesTest, AListThatCannotGrowKeepsWhatItTookWithoutAFailure) {
    UseStore({0, 1, 2});
    CFileSpArray list(2, 0, 1.0f);
    // The third picture finds no room in the list. Unlike the folder scan, which returns
    // resNoMemory in the same situation, this still succeeds with the two it has.
    EXPECT_EQ(ListAndWriteAll(list), resOK);
    EXPECT_EQ(list.Count(), 2u);
    // Called for the checks inside it, that each listed file can be read and lies in the temporary
    // folder; the returned contents aren't needed.
    Contents(list);
    EXPECT_EQ(FilesUnder(folder_.PathOf("tmp")).size(), 2u);
}

// Each picture reaches the disk when the show needs it, not all at the
// start: a show of thousands starts as quickly as one of three.
TEST_F(EmbeddedImagesTest, APictureIsWrittenWhenItIsNeeded) {
    UseStore({0, 1, 2, 3, 4});
    CFileSpArray list(8, 8, 1.0f);
    CEmbeddedPictures pictures;
    ASSERT_EQ(pictures.List(list), resOK);
    SortFileSps(list);
    pictures.Arrange(list);
    ASSERT_EQ(list.Count(), 5u);
    // The list already holds five names here, but no file stands behind any of them yet.
    EXPECT_TRUE(FilesUnder(folder_.PathOf("tmp")).empty());

    ASSERT_EQ(pictures.UnpackFirst(list), resOK);
    // With ids 4 down to 0 in the list, position 3 is id 1. The second call must not add another
    // file, which the count of two confirms.
    ASSERT_EQ(pictures.Unpack(list, 3), resOK);
    ASSERT_EQ(pictures.Unpack(list, 3), resOK);  // once is enough
    EXPECT_EQ(FilesUnder(folder_.PathOf("tmp")).size(), 2u);
    std::string content;
    ASSERT_TRUE(testing_support::ReadWholeFile(list.At(0).path, content));
    EXPECT_EQ(content, "image 4");
    ASSERT_TRUE(testing_support::ReadWholeFile(list.At(3).path, content));
    EXPECT_EQ(content, "image 1");
    // Entries past the list, or of no picture, are nothing to write.
    EXPECT_EQ(pictures.Unpack(list, 5), resOK);
}

TEST_F(EmbeddedImagesTest, APictureThatCannotBeWrittenWholeLeavesNothing) {
    // 64 KiB of temporary space: the 24 KiB and 8 KiB pictures fit, the
    // 48 KiB one and the 100 KiB one do not.
    testing_support::SmallTmpfs disk(folder_.PathOf("tiny"), 64 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.why();
    }
    // Declared after the disk and so destroyed before it, while the mounted folder is still there.
    testing_support::ScopedTempDir onDisk(disk.folder());
    const size_t sizes[] = {24 * 1024, 48 * 1024, 8 * 1024, 100 * 1024};
    std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
    for (int id = 0; id < 4; ++id) {
        blobs.emplace_back(id, std::vector<uint8_t>(sizes[id], static_cast<uint8_t>('a' + id)));
    }
    UseBlobs(blobs);

    CFileSpArray list(8, 8, 1.0f);
    CEmbeddedPictures pictures;
    ASSERT_EQ(pictures.List(list), resOK);
    SortFileSps(list);
    pictures.Arrange(list);
    // Played first: 100 KiB (no room), then 8 KiB.
    ASSERT_EQ(pictures.UnpackFirst(list), resOK);
    EXPECT_EQ(pictures.UnpackAll(list), resDiskFull);
    // On disk: exactly the pictures that were written, whole; no truncated
    // or empty file of the others.
    std::map<std::string, uintmax_t> whole;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const int id = 3 - static_cast<int>(i);
        // Asking again tells the two cases apart: resOK for a picture that is on disk, resDiskFull
        // for one that still can't be written. Position i holds id 3 - i, which gives the expected
        // size and letter.
        const ResultCode written = pictures.Unpack(list, i);
        std::string content;
        if (written != resOK) {
            EXPECT_EQ(written, resDiskFull) << "id " << id;
            EXPECT_FALSE(testing_support::ReadWholeFile(list.At(i).path, content)) << "id " << id;
            continue;
        }
        ASSERT_TRUE(testing_support::ReadWholeFile(list.At(i).path, content)) << "id " << id;
        EXPECT_EQ(content, std::string(sizes[id], static_cast<char>('a' + id))) << "id " << id;
        // The located path is used as the key so that it matches the names found by walking the
        // disk.
        whole[testing_support::LocatedPath(list.At(i).path)] = content.size();
    }
    EXPECT_EQ(pictures.Unpack(list, 0), resDiskFull);  // 100 KiB never fits
    EXPECT_GE(whole.size(), 2u);
    // Comparing names and sizes in both directions catches a leftover partial file as well as a
    // missing one.
    EXPECT_EQ(FilesUnder(disk.folder()), whole);
    // The disk is a local and goes away before TearDown runs, so the run's folder on it has to be
    // released here.
    ReleaseRunTempFolder();
}

TEST_F(EmbeddedImagesTest, ATemporaryDiskTooFullForAnyPictureSaysSo) {
    testing_support::SmallTmpfs disk(folder_.PathOf("tiny"), 16 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.why();
    }
    testing_support::ScopedTempDir onDisk(disk.folder());
    UseBlobs({{0, std::vector<uint8_t>(40 * 1024, 'a')}, {1, std::vector<uint8_t>(40 * 1024, 'b')}});
    CFileSpArray list(8, 8, 1.0f);
    CEmbeddedPictures pictures;
    ASSERT_EQ(pictures.List(list), resOK);
    pictures.Arrange(list);
    // Each picture needs 40 KiB and the disk has 16, so no later picture can stand in for the
    // first and the error comes through.
    EXPECT_EQ(pictures.UnpackFirst(list), resDiskFull);
    EXPECT_TRUE(FilesUnder(disk.folder()).empty());
    ReleaseRunTempFolder();
}

TEST_F(EmbeddedImagesTest, ANameTakenByAnotherFileIsNotWrittenOver) {
    UseStore({0});
    CFileSpArray list(8, 8, 1.0f);
    CEmbeddedPictures pictures;
    ASSERT_EQ(pictures.List(list), resOK);
    pictures.Arrange(list);
    ASSERT_EQ(list.Count(), 1u);
    // Something takes the name before the picture is written.
    const std::string taken = list.At(0).path;
    // Listing has only chosen the name, so another file can still be created under it before the
    // picture is written.
    ASSERT_TRUE(WriteWholeFile(taken, "other", 5));

    ASSERT_EQ(pictures.Unpack(list, 0), resOK);
    // The picture goes under a new name, and that name is put back into the list, so later readers
    // of the entry open the right file.
    EXPECT_NE(std::string(list.At(0).path), taken);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"image 0"}));
    std::string content;
    // The file that took the name keeps its own content.
    ASSERT_TRUE(testing_support::ReadWholeFile(taken, content));
    EXPECT_EQ(content, "other");
}

}  // namespace
