/*
 * Checks reading a whole file into a vector, making a new file and replacing an existing one, on
 * real files in a scratch folder. The fixture supplies that folder and a count of its entries,
 * which reveals anything a write left behind. Results are read back through separate helpers, so a
 * fault in ReadFileBytes cannot hide one in the writers.
 */
#include "foundation/file_bytes.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }
    std::string Path(const std::string& name) { return scratch.PathOf(name); }
    // Counts what lies directly in the scratch folder. The error_code overloads keep a failed
    // listing from throwing; it ends the loop with the count reached so far.
    size_t EntriesBeside() {
        size_t count = 0;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(scratch.folder(), error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            ++count;
        }
        return count;
    }

    FakeProgramFolder scratch;
};

TEST_F(FileBytesTest, ReadsAWholeRegularFileWithinItsLimit) {
    ASSERT_TRUE(WriteWholeFile(Path("a"), "abcdef", 6));
    ASSERT_TRUE(WriteWholeFile(Path("empty"), "", 0));
    // The vector starts with other bytes, so the comparison also proves that a read replaces the
    // content instead of appending to it.
    std::vector<uint8_t> bytes{1, 2};
    ASSERT_EQ(ReadFileBytes(Path("a").c_str(), 6, bytes), resOK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
    // The limit is inclusive: 6 bytes pass under a limit of 6 and an empty file under 0, while the
    // same 6 bytes under 5 give resNoMemory.
    ASSERT_EQ(ReadFileBytes(Path("empty").c_str(), 0, bytes), resOK);
    EXPECT_TRUE(bytes.empty());

    struct Case {
        const char* what;
        std::string path;
        uint64_t limit;
        ResultCode expected;
    } cases[] = {
        {"over the limit", Path("a"), 5, resNoMemory},
        {"missing", Path("missing"), 100, resFileNotFound},
        {"a folder", scratch.folder(), 100, resInvalid},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so that an empty vector afterwards proves the failing call
        // cleared it.
        bytes.assign(3, 7);
        EXPECT_EQ(ReadFileBytes(c.path.c_str(), c.limit, bytes), c.expected) << c.what;
        EXPECT_TRUE(bytes.empty()) << c.what;
    }
}

#ifndef _WIN32
// A pipe planted under a file's name is refused at once: nothing ever
// writes to it, so an open that waited would never return.
TEST_F(FileBytesTest, APipeIsRefusedWithoutWaiting) {
    const std::string pipe = Path("pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    ResultCode result = resOK;
    // The read runs on its own thread so that a blocked open fails the test instead of hanging it.
    // The plain result variable is written there and read only after join, so it needs no lock.
    std::thread reader([&] {
        std::vector<uint8_t> bytes;
        result = ReadFileBytes(pipe.c_str(), 100, bytes);
        done.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Sampled before the rescue below, because a reader that finishes only thanks to that rescue
    // must not count as having answered.
    const bool answered = done.load();
    if (!answered) {
        // Let a reader that waits for a writer go, so the test can end.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
    reader.join();
    EXPECT_TRUE(answered) << "the open waited for a writer";
    EXPECT_EQ(result, resInvalid);
}
#endif

TEST_F(FileBytesTest, ANewFileIsMadeExclusivelyAndWhole) {
    ASSERT_EQ(WriteNewFileBytes(Path("new").c_str(), "12345", 5), resOK);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(Path("new"), content));
    EXPECT_EQ(content, "12345");
    // Nothing at a taken name is touched, a link to another file included.
    EXPECT_EQ(WriteNewFileBytes(Path("new").c_str(), "x", 1), resFileExists);
    ASSERT_TRUE(ReadWholeFile(Path("new"), content));
    EXPECT_EQ(content, "12345");
    // The link part runs only where the system lets this user make one; the other checks do not
    // depend on it.
    if (testing_support::MakeFileLink(Path("link"), Path("new"))) {
        EXPECT_EQ(WriteNewFileBytes(Path("link").c_str(), "x", 1), resFileExists);
        ASSERT_TRUE(ReadWholeFile(Path("new"), content));
        EXPECT_EQ(content, "12345");
    }
#ifndef _WIN32
    // The fourth argument asks for an executable file. The file made without it is checked too, so
    // the owner's execute bit must come from the argument.
    ASSERT_EQ(WriteNewFileBytes(Path("program").c_str(), "#!", 2, true), resOK);
    struct stat info;
    ASSERT_EQ(stat(Path("program").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    ASSERT_EQ(stat(Path("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
#endif
}

TEST_F(FileBytesTest, AReplacementLeavesTheNewBytesAndNothingBeside) {
    ASSERT_TRUE(WriteWholeFile(Path("show"), "old", 3));
    ASSERT_EQ(ReplaceFileBytes(Path("show").c_str(), "new bytes", 9), resOK);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(Path("show"), content));
    EXPECT_EQ(content, "new bytes");
    ASSERT_EQ(ReplaceFileBytes(Path("fresh").c_str(), "first", 5), resOK);
    ASSERT_TRUE(ReadWholeFile(Path("fresh"), content));
    EXPECT_EQ(content, "first");
    // The two entries are "show" and "fresh"; a leftover temporary file would make it three.
    EXPECT_EQ(EntriesBeside(), 2u);
    // Into a folder that is not there: nothing is made.
    EXPECT_EQ(ReplaceFileBytes(Path("gone/show").c_str(), "x", 1), resFileNotFound);
    EXPECT_EQ(EntriesBeside(), 2u);
}

}  // namespace
