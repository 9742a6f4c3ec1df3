#include "foundation/file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }

    CFileSp SpecFor(const std::string& name) const {
        CFileSp spec;
        spec.Set(scratch.PathOf(name).c_str());
        return spec;
    }
    bool Exists(const std::string& name) const {
        std::error_code error;
        return std::filesystem::symlink_status(scratch.PathOf(name), error).type() !=
               std::filesystem::file_type::not_found;
    }
    std::string Content(const std::string& name) const {
        std::string content;
        ReadWholeFile(scratch.PathOf(name), content);
        return content;
    }
    void Put(const std::string& name, const std::string& content) const {
        ASSERT_TRUE(WriteWholeFile(scratch.PathOf(name), content.data(), content.size()));
    }

    FakeProgramFolder scratch;
};

TEST_F(FileTest, NewFileIsClosedInModeThree) {
    CFile file(SpecFor("a"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(file.mode, kOpenReadWrite);
    EXPECT_STREQ(file.spec.path, scratch.PathOf("a").c_str());
}

TEST_F(FileTest, CreateMakesAnEmptyFileAndLeavesItClosed) {
    CFile file(SpecFor("new.dat"));
    EXPECT_EQ(file.Create("ostv", "JPEG"), resOK);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(Exists("new.dat"));
    EXPECT_EQ(Content("new.dat"), "");
}

TEST_F(FileTest, CreateOfAnExistingFileIs17AndLeavesItUntouched) {
    Put("old.dat", "keep me");
    CFile file(SpecFor("old.dat"));
    EXPECT_EQ(file.Create("ostv", "dat"), resFileExists);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Content("old.dat"), "keep me");
}

TEST_F(FileTest, OpenNeverCreates) {
    for (int32_t mode : {kOpenRead, kOpenWrite, kOpenReadWrite, kOpenReadWriteShared, 0, 7}) {
        CFile file(SpecFor("missing"));
        EXPECT_EQ(file.Open(mode), resFileNotFound) << "mode " << mode;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.mode, kOpenReadWrite);
        EXPECT_FALSE(Exists("missing"));
    }
}

TEST_F(FileTest, WriteOpenOverALongerFileLeavesExactlyTheNewBytes) {
    Put("image0", std::string(5000, 'o'));
    CFile file(SpecFor("image0"));
    ASSERT_EQ(file.Open(kOpenWrite), resOK);
    uint32_t count = 3;
    EXPECT_EQ(file.Write(count, "new"), resOK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_EQ(Content("image0"), "new");
}

TEST_F(FileTest, ReadAtTheEndGivesZeroBytesAndSuccess) {
    Put("f", "abc");
    CFile file(SpecFor("f"));
    ASSERT_EQ(file.Open(kOpenRead), resOK);
    char buffer[8] = {};
    uint32_t count = 8;
    EXPECT_EQ(file.Read(count, buffer, true), resOK);  // short read: not a failure
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    count = 8;
    EXPECT_EQ(file.Read(count, buffer, true), resOK);
    EXPECT_EQ(count, 0u);
    count = 8;
    EXPECT_EQ(file.Read(count, buffer, false), resOK);
    EXPECT_EQ(count, 0u);
}

TEST_F(FileTest, ReadWriteModeRoundTripWithPositionsAndSize) {
    Put("rw", "0123456789");
    CFile file(SpecFor("rw"));
    ASSERT_EQ(file.Open(kOpenReadWrite), resOK);
    uint32_t size = 0;
    EXPECT_EQ(file.GetSize(size), resOK);
    EXPECT_EQ(size, 10u);

    struct Move {
        int32_t origin;
        int32_t offset;
        ResultCode result;
        uint32_t position;  // after the move
    };
    const Move moves[] = {
        {kFromStart, 4, resOK, 4},   {kFromCurrent, 2, resOK, 6},  {kFromCurrent, -6, resOK, 0},
        {kFromEnd, -1, resOK, 9},    {kFromEnd, 5, resOK, 15},     {kFromStart, -1, resBadParameter, 15},
        {kFromCurrent, -16, resBadParameter, 15}, {3, 0, resBadParameter, 15},
    };
    for (const Move& move : moves) {
        EXPECT_EQ(file.SetPosition(move.origin, move.offset), move.result)
            << move.origin << " " << move.offset;
        uint32_t position = 0;
        EXPECT_EQ(file.GetPosition(position), resOK);
        EXPECT_EQ(position, move.position) << move.origin << " " << move.offset;
    }

    ASSERT_EQ(file.SetPosition(kFromStart, 2), resOK);
    uint32_t count = 2;
    EXPECT_EQ(file.Write(count, "ab"), resOK);
    EXPECT_EQ(file.SetSize(6), resOK);
    uint32_t position = 0;
    EXPECT_EQ(file.GetPosition(position), resOK);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(file.GetSize(size), resOK);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_EQ(Content("rw"), "01ab45");
}

TEST_F(FileTest, ReadOnlyModeRefusesWritesAndKeepsContent) {
    Put("ro", "data");
    CFile file(SpecFor("ro"));
    ASSERT_EQ(file.Open(kOpenRead), resOK);
    EXPECT_EQ(file.mode, kOpenRead);
    uint32_t count = 1;
    EXPECT_NE(file.Write(count, "x"), resOK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(file.Flush(), resOK);  // nothing to flush in read mode
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_EQ(Content("ro"), "data");
}

TEST_F(FileTest, NoAccessModeCanBeSizedButNotReadOrWritten) {
    Put("none", "12345");
    CFile file(SpecFor("none"));
    ASSERT_EQ(file.Open(0), resOK);
    uint32_t size = 0;
    EXPECT_EQ(file.GetSize(size), resOK);
    EXPECT_EQ(size, 5u);
    char buffer[4];
    uint32_t count = 4;
    EXPECT_EQ(file.Read(count, buffer, true), resInvalid);
    EXPECT_EQ(count, 0u);
    count = 1;
    EXPECT_EQ(file.Write(count, "x"), resInvalid);
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_EQ(Content("none"), "12345");
}

#ifndef _WIN32  // sparse files are a Linux matter
TEST_F(FileTest, SizesBeyond32BitsFailInsteadOfWrapping) {
    Put("huge", "");
    // Sparse: no data blocks are written.
    ASSERT_EQ(truncate(scratch.PathOf("huge").c_str(), (off_t{5} << 30) + 7), 0);
    CFile file(SpecFor("huge"));
    ASSERT_EQ(file.Open(kOpenRead), resOK);
    uint32_t value = 99;
    EXPECT_NE(file.GetSize(value), resOK);
    EXPECT_EQ(value, 0u);
    EXPECT_NE(file.SetPosition(kFromEnd, 0), resOK);
    ASSERT_EQ(file.SetPosition(kFromStart, 0x7FFFFFFF), resOK);
    ASSERT_EQ(file.SetPosition(kFromCurrent, 0x7FFFFFFF), resOK);
    EXPECT_NE(file.SetPosition(kFromCurrent, 2), resOK);  // would pass 0xFFFFFFFF
    EXPECT_EQ(file.GetPosition(value), resOK);
    EXPECT_EQ(value, 0xFFFFFFFEu);
}
#endif

TEST_F(FileTest, ClosedFileOperationsReportAnInvalidHandle) {
    Put("c", "x");
    CFile file(SpecFor("c"));
    uint32_t value = 7;
    char buffer[1];
    uint32_t count = 1;
    EXPECT_EQ(file.Close(), resInvalid);
    EXPECT_EQ(file.Flush(), resInvalid);
    EXPECT_EQ(file.GetSize(value), resInvalid);
    EXPECT_EQ(file.GetPosition(value), resInvalid);
    EXPECT_EQ(file.SetPosition(kFromStart, 0), resInvalid);
    EXPECT_EQ(file.SetSize(0), resInvalid);
    EXPECT_EQ(file.Read(count, buffer, true), resInvalid);
    EXPECT_EQ(count, 0u);
    count = 1;
    EXPECT_EQ(file.Write(count, buffer), resInvalid);
    EXPECT_EQ(Content("c"), "x");
}

TEST_F(FileTest, CloseAlwaysEndsClosed) {
    Put("d", "x");
    CFile file(SpecFor("d"));
    ASSERT_EQ(file.Open(kOpenReadWriteShared), resOK);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(file.mode, kOpenReadWriteShared);  // the last successful open's mode
}

TEST_F(FileTest, BlockTransfersStayInsideTheBlock) {
    Put("b", "abcdefgh");
    CFile file(SpecFor("b"));
    ASSERT_EQ(file.Open(kOpenReadWrite), resOK);
    CMemBlock block(4);
    ASSERT_TRUE(block.valid);
    uint32_t count = 100;  // more than the block holds
    EXPECT_EQ(file.ReadBlock(count, block, true), resOK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), 4), "abcd");
    count = 100;
    EXPECT_EQ(file.ReadStorage(count, block, true), resOK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data), 4), "efgh");
    count = 100;
    EXPECT_EQ(file.WriteBlock(count, block), resOK);
    EXPECT_EQ(count, 4u);
    count = 2;
    EXPECT_EQ(file.WriteStorage(count, block), resOK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(file.Close(), resOK);
    EXPECT_EQ(Content("b"), "abcdefghefghef");
}

TEST_F(FileTest, NonFilesDoNotOpen) {
    ASSERT_TRUE(testing_support::MakeFolder(scratch.PathOf("folder")));
    // -54 in every mode, also where the system refuses the open itself (a
    // folder for writing, a pipe that nobody reads).
#ifdef _WIN32
    for (const char* name : {"folder"}) {
#else
    ASSERT_EQ(mkfifo(scratch.PathOf("pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
#endif
        for (int32_t mode : {0, kOpenRead, kOpenWrite, kOpenReadWrite, kOpenReadWriteShared}) {
            CFile file(SpecFor(name));
            ResultCode result = file.Open(mode);  // must not block on the pipe
            EXPECT_EQ(result, resNoPermission) << name << " mode " << mode;
            EXPECT_FALSE(file.IsOpen());
        }
    }
}

TEST_F(FileTest, CanOpenTellsExistence) {
    Put("here", "x");
    CFile present(SpecFor("here"));
    EXPECT_EQ(present.CanOpen(), resOK);
    EXPECT_FALSE(present.IsOpen());
    CFile absent(SpecFor("gone"));
    EXPECT_EQ(absent.CanOpen(), resFileNotFound);
}

TEST_F(FileTest, DeleteRemovesAndReportsMissing) {
    Put("del", "x");
    CFile file(SpecFor("del"));
    EXPECT_EQ(file.Delete(), resOK);
    EXPECT_FALSE(Exists("del"));
    EXPECT_EQ(file.Delete(), resFileNotFound);
}

TEST_F(FileTest, FolderOperations) {
    CFile folder(SpecFor("sub"));
    EXPECT_EQ(folder.CreateFolder(), resOK);
    EXPECT_EQ(folder.CreateFolder(), resAlreadyExists);
    EXPECT_EQ(folder.DeleteFolder(), resOK);
    EXPECT_EQ(folder.DeleteFolder(), resFileNotFound);
    CFile nested(SpecFor("no/such/sub"));
    EXPECT_EQ(nested.CreateFolder(), resFileNotFound);
}

TEST_F(FileTest, ProbeFolder) {
    struct Row {
        bool existsBefore;
        bool keep;
        ResultCode result;
        bool existsAfter;
    };
    const Row rows[] = {
        {false, false, resFileNotFound, false},
        {false, true, resFileNotFound, true},
        {true, false, resOK, true},
        {true, true, resOK, true},
    };
    for (const Row& row : rows) {
        std::error_code ignored;
        std::filesystem::remove(scratch.PathOf("probe"), ignored);
        if (row.existsBefore) {
            ASSERT_TRUE(testing_support::MakeFolder(scratch.PathOf("probe")));
        }
        CFile folder(SpecFor("probe"));
        EXPECT_EQ(folder.ProbeFolder(row.keep), row.result) << row.existsBefore << row.keep;
        EXPECT_EQ(Exists("probe"), row.existsAfter) << row.existsBefore << row.keep;
    }
}

TEST_F(FileTest, WritesNeverGoThroughALinkAtTheName) {
    Put("target", "original");
    if (!testing_support::MakeFileLink(scratch.PathOf("link"), scratch.PathOf("target"))) {
        GTEST_SKIP() << "this system lets this user make no link";
    }
    CFile viaLink(SpecFor("link"));
    EXPECT_EQ(viaLink.Create("", ""), resFileExists);
    for (int32_t mode : {kOpenWrite, kOpenReadWrite, kOpenReadWriteShared}) {
        EXPECT_EQ(viaLink.Open(mode), resBadPath) << "mode " << mode;
        EXPECT_FALSE(viaLink.IsOpen());
    }
    EXPECT_EQ(Content("target"), "original");
    // Reading through a link is fine: picture folders may hold links.
    EXPECT_EQ(viaLink.Open(kOpenRead), resOK);
}

TEST_F(FileTest, NothingIsCreatedOrWrittenThroughAFolderLink) {
    ASSERT_TRUE(testing_support::MakeFolder(scratch.PathOf("real")));
    if (!testing_support::MakeFolderLink(scratch.PathOf("linked"), scratch.PathOf("real"))) {
        GTEST_SKIP() << "this system cannot make a folder link";
    }
    CFile viaLink(SpecFor("linked"));
    EXPECT_NE(viaLink.Create("", ""), resOK);
    for (int32_t mode : {kOpenWrite, kOpenReadWrite, kOpenReadWriteShared}) {
        EXPECT_NE(viaLink.Open(mode), resOK) << "mode " << mode;
        EXPECT_FALSE(viaLink.IsOpen());
    }
    EXPECT_TRUE(testing_support::EntryExists(scratch.PathOf("linked")));
    EXPECT_TRUE(testing_support::EntryExists(scratch.PathOf("real")));
}

TEST_F(FileTest, UnterminatedPathIsRefused) {
    CFileSp spec = SpecFor("x");
    std::memset(spec.path, 'a', sizeof(spec.path));
    spec.path[0] = '/';
    CFile file(spec);
    EXPECT_EQ(file.Create("", ""), resBadPath);
    EXPECT_EQ(file.Open(kOpenRead), resBadPath);
    EXPECT_EQ(file.Delete(), resBadPath);
    EXPECT_EQ(file.CreateFolder(), resBadPath);
    EXPECT_EQ(file.DeleteFolder(), resBadPath);
}

TEST_F(FileTest, DestructorClosesAnOpenFile) {
    Put("dtor", "x");
    int fd = -1;
    {
        CFile file(SpecFor("dtor"));
        ASSERT_EQ(file.Open(kOpenRead), resOK);
        fd = file.fd;
    }
    errno = 0;
#ifdef _WIN32
    EXPECT_EQ(_get_osfhandle(fd), -1);
#else
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
#endif
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
