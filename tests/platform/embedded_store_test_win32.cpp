// The embedded image store on Windows: RT_RCDATA resources of a program file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/embedded_store.h"
#include "platform/system_paths.h"
#include "support/program_folder.h"
#include "support/player_show.h"
#include "support/virtual_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::FakeProgramFolder;

// Each byte is 7 more than the one before, modulo 256: seed 1 gives 1, 8, 15. Different seeds
// therefore give pictures that can't be confused.
Bytes Picture(uint8_t seed, size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

class StoreTest : public ::testing::Test {
protected:
    // The tests write to and read from show.exe in a folder of their own, so the running test
    // program is never changed.
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        program = folder.PathOf("show.exe");
    }
    FakeProgramFolder folder;
    std::string program;
};

TEST_F(StoreTest, ResourcesWrittenAreFoundByIntegerId) {
    // The lengths of 1 and 3 bytes show that a size comes back exact and not rounded up.
    const Bytes a = Picture(1, 5000), b = Picture(2, 1), c = Picture(3, 3);
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(program, {{0, a}, {1, b}, {2, c}}));
    plat::EmbeddedStore store(program);
    const uint8_t* data = nullptr;
    // Starts at a wrong value, so a Find that left the size alone would fail the comparison.
    size_t size = 99;
    ASSERT_TRUE(store.Find("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), a);
    ASSERT_TRUE(store.Find("RT_RCDATA", 1, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), b);
    ASSERT_TRUE(store.Find("RT_RCDATA", 2, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), c);
    EXPECT_FALSE(store.Find("RT_RCDATA", 3, &data, &size));
    EXPECT_FALSE(store.Find("RT_RCDATA", -1, &data, &size));
    EXPECT_FALSE(store.Find("OTHER", 0, &data, &size));
}

TEST_F(StoreTest, RewritingReplacesEveryPicture) {
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(program, {{0, Picture(1, 10)}, {1, Picture(2, 10)}, {5, Picture(3, 3)}}));
    uint32_t error = 0;
    // Writes id 0 only. Ids 1 and 5 from the first call must be gone afterwards, so a write
    // replaces the whole set instead of merging into it.
    ASSERT_TRUE(plat::EmbeddedStore::WriteResources(program, {{0, Picture(9, 20)}}, &error));
    plat::EmbeddedStore store(program);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(store.Find("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), Picture(9, 20));
    EXPECT_FALSE(store.Find("RT_RCDATA", 1, &data, &size));
    EXPECT_FALSE(store.Find("RT_RCDATA", 5, &data, &size));
}

TEST_F(StoreTest, EmptyPicturesAreRefusedAndTheFileIsKept) {
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(program, {{0, Picture(1, 10)}}));
    uint32_t error = 0;
    // One empty picture refuses the whole call, including the valid id 0 beside it. The old
    // picture of 10 bytes must still be there, not the new one of 4.
    EXPECT_FALSE(plat::EmbeddedStore::WriteResources(program, {{0, Picture(2, 4)}, {1, {}}}, &error));
    EXPECT_EQ(error, 87u);  // ERROR_INVALID_PARAMETER
    plat::EmbeddedStore store(program);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(store.Find("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), Picture(1, 10));
}

TEST_F(StoreTest, FilesThatAreNoProgramHoldNothing) {
    // The file has the first two letters of a Windows program but is only 13 bytes long, so
    // checking those letters alone would not be enough.
    ASSERT_TRUE(testing_support::WriteWholeFile(program, "MZ not really", 13));
    plat::EmbeddedStore store(program);
    // Nothing can be found here, so no place for a result is passed.
    EXPECT_FALSE(store.Find("RT_RCDATA", 0, nullptr, nullptr));
    plat::EmbeddedStore missing(folder.PathOf("missing.exe"));
    EXPECT_FALSE(missing.Find("RT_RCDATA", 0, nullptr, nullptr));
    uint32_t error = 0;
    // Writing fails with an error code too, and the file must keep its 13 bytes unchanged.
    EXPECT_FALSE(plat::EmbeddedStore::WriteResources(program, {{0, Picture(1, 1)}}, &error));
    EXPECT_NE(error, 0u);
    std::string content;
    ASSERT_TRUE(testing_support::ReadWholeFile(program, content));
    EXPECT_EQ(content, "MZ not really");
}

TEST_F(StoreTest, TheVirtualDesktopReadsTheStoreItIsPointedAt) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(program, {{0, Picture(4, 50)}}));
    // From here on FindEmbeddedResource reads this file instead of the test program.
    folder.desk().SetEmbeddedStorePath(program);
    ASSERT_TRUE(plat::FindEmbeddedResource("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(size, 50u);
}

TEST(RunningProgram, PathIsTheTestProgram) {
    std::string path;
    ASSERT_TRUE(plat::RunningProgramPath(path));
    // Searches the whole path, so the folder in front and the extension do not matter.
    EXPECT_NE(path.find("test_platform"), std::string::npos) << path;
}

}  // namespace
