// The embedded image store: a zip archive appended to the program file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/embedded_store.h"
#include "support/jpeg_fixture.h"
#include "support/virtual_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One archive member. It is stored as it is unless compress asks for deflate.
struct Entry {
    std::string name;
    Bytes data;
    bool compress = false;
};

// Builds a complete zip in memory with libzip and returns its bytes. Its offsets count from its
// own first byte, which matters once a test puts other bytes in front of it.
Bytes MakeZip(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // Closing the archive gives up its reference to the source. This extra reference keeps the
    // buffer alive so that the finished bytes can be read; the last zip_source_free releases it.
    zip_source_keep(buffer);
    for (const Entry& e : entries) {
        // The final 0 leaves ownership with the caller and the bytes are not copied, so the
        // entries must live until zip_close has written them.
        zip_source_t* s = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(archive, e.name.c_str(), s, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The entries are written out only here. Reading the buffer any earlier would miss them.
    zip_close(archive);
    zip_source_open(buffer);
    // The position at the end gives the length for the output vector, then the source is rewound
    // to be read from the start.
    zip_source_seek(buffer, 0, SEEK_END);
    Bytes out(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

// Bytes that look like zip records, to tempt a careless scanner.
Bytes Picture(int seed, size_t size) {
    Bytes b(size);
    // The seed shifts the pattern so that pictures differ: with seed 1 the first bytes are 7 and
    // 38, with seed 0 they are 0 and 31.
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((i * 31 + static_cast<size_t>(seed) * 7) & 0xFF);
    const uint8_t end[] = {'P', 'K', 5, 6};
    // Puts the signature of a zip end record eight bytes before the end. A picture of 10 bytes has
    // it at offsets 2 to 5; one of 8 bytes or fewer is left without it.
    if (size > 8) std::copy(end, end + 4, b.end() - 8);
    return b;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/glimmerly-store-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Replaces any file of that name. The temporary stream closes at the end of its statement, so
    // the bytes are on file before the path is returned.
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The ids the callers see: 0, 1, 2, ... up to the first missing one.
    static std::vector<size_t> Set(const plat::EmbeddedStore& store) {
        std::vector<size_t> sizes;
        const uint8_t* data;
        size_t size;
        for (int id = 0; store.Find("RT_RCDATA", id, &data, &size); ++id) sizes.push_back(size);
        return sizes;
    }

    std::string dir;
    // Plays the program in front of the archive: 5000 equal bytes, none of which can be taken for
    // a zip signature.
    const Bytes player = Bytes(5000, 0x7F);
};

TEST_F(StoreTest, AppendedArchiveGivesBlobsUpToTheFirstMissingId) {
    const Bytes p0 = Picture(0, 1000), p1 = Picture(1, 10), p3 = Picture(3, 77);
    Bytes file = player;
    // Id 2 is left out and other.txt lies outside the resource folder, so the run of ids ends
    // after 0 and 1 although 3 is in the archive.
    Bytes zip = MakeZip({{"RT_RCDATA/0", p0}, {"RT_RCDATA/1", p1}, {"RT_RCDATA/3", p3}, {"other.txt", Bytes(3, 1)}});
    file.insert(file.end(), zip.begin(), zip.end());
    plat::EmbeddedStore store(Write("show", file));
    EXPECT_EQ(Set(store), (std::vector<size_t>{1000, 10}));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(store.Find("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), p0);
    EXPECT_FALSE(store.Find("RT_RCDATA", 2, &data, &size));
    EXPECT_FALSE(store.Find("RT_RCDATA", -1, &data, &size));
    EXPECT_FALSE(store.Find("OTHER", 0, &data, &size));
    uint64_t base = 0, begin = 0;
    // begin is where the archive starts in the file and base is what its stored offsets are added
    // to. Both are 5000 here, because the zip was made on its own and then appended unchanged.
    ASSERT_TRUE(plat::EmbeddedStore::LocateArchive(dir + "/show", &base, &begin));
    EXPECT_EQ(base, player.size());  // offsets count from the archive
    EXPECT_EQ(begin, player.size());
}

TEST_F(StoreTest, ABareZipAndDeflatedEntriesReadToo) {
    const Bytes p0 = Picture(5, 4096);
    // Nothing stands in front of this archive and its entry is deflated, so Find has to hand out
    // unpacked bytes.
    plat::EmbeddedStore store(Write("bare.zip", MakeZip({{"RT_RCDATA/0", p0, true}})));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(store.Find("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), p0);
}

TEST_F(StoreTest, ADeflateBombIsRefusedAndTheRestStillReads) {
    // 16 MiB of zeros deflates to about 16 KiB: far more than pictures unpack to.
    const Bytes p1 = Picture(1, 4096);
    const Bytes zip = MakeZip({{"RT_RCDATA/0", Bytes(16u << 20, 0), true}, {"RT_RCDATA/1", p1, true}});
    // Makes sure the archive really is small, so that the refusal below comes from the unpacked
    // size of the entry.
    ASSERT_LT(zip.size(), 100u * 1024);
    plat::EmbeddedStore store(Write("bomb.zip", zip));
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The refusal covers this entry alone; id 1 in the same archive is still found.
    EXPECT_FALSE(store.Find("RT_RCDATA", 0, &data, &size));
    ASSERT_TRUE(store.Find("RT_RCDATA", 1, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), p1);
}

TEST_F(StoreTest, FilesWithoutAUsableArchiveHoldNothing) {
    Bytes zip = MakeZip({{"RT_RCDATA/0", Picture(0, 3000)}, {"RT_RCDATA/1", Picture(1, 300)}});
    Bytes full = player;
    full.insert(full.end(), zip.begin(), zip.end());
    // A path that does not exist, a file of no bytes, a file without a zip and a folder must all
    // give an empty store.
    std::vector<std::string> paths = {dir + "/missing", Write("empty", {}), Write("plain", player), dir};
    // Cut short anywhere: the end record is gone or points past what is left.
    for (size_t cut : {size_t{1}, size_t{10}, size_t{22}, size_t{23}, size_t{60}, zip.size() / 2, zip.size() - 10}) {
        // The end record takes 22 bytes. Cuts of 1 and 10 break it, 22 removes exactly it, 23 also
        // takes a byte of the directory, and the larger cuts go deeper. The pictures carry an end
        // signature of their own, which must not be accepted in its place.
        paths.push_back(Write("cut" + std::to_string(cut), Bytes(full.begin(), full.end() - static_cast<long>(cut))));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        plat::EmbeddedStore store(path);
        EXPECT_TRUE(Set(store).empty());
    }
}

TEST_F(StoreTest, HostileSizesAreRefusedWithoutHugeAllocations) {
    Bytes zip = MakeZip({{"RT_RCDATA/0", Picture(0, 100)}});
    // Central directory entry: sizes at offsets 20 (compressed) and 24.
    size_t central = 0;
    // Looks for the signature of a central directory entry. The bound keeps i + 3 inside the
    // archive.
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) central = i;
    }
    // Zero means that nothing was found, as a local header always comes before the directory.
    ASSERT_GT(central, 0u);
    for (int field : {20, 24}) {
        Bytes bad = zip;
        // Zip numbers are little-endian, so these four bytes make 0x7FFFFFF0, almost 2 GiB, for a
        // picture of 100 bytes. Each pass spoils one of the two size fields and leaves the other
        // true.
        bad[central + field] = 0xF0;
        bad[central + field + 1] = 0xFF;
        bad[central + field + 2] = 0xFF;
        bad[central + field + 3] = 0x7F;
        plat::EmbeddedStore store(Write("bad" + std::to_string(field), bad));
        EXPECT_TRUE(Set(store).empty());
    }
    // An end record whose directory would start before the file.
    Bytes lying = zip;
    // The end record is the last 22 bytes and holds the directory offset at 16 to 19. Setting its
    // lowest and highest bytes makes the offset at least 0x7F0000FF, far beyond the size of this
    // file.
    lying[lying.size() - 22 + 16] = 0xFF;
    lying[lying.size() - 22 + 19] = 0x7F;
    plat::EmbeddedStore store(Write("lying", lying));
    EXPECT_TRUE(Set(store).empty());
}

// Overwrites every archive byte in turn with 0x00 and with 0xFF. A damaged picture may disappear,
// but one that is found must match the original exactly.
TEST_F(StoreTest, AnyDamagedByteLeavesOnlyIntactBlobs) {
    const Bytes p0 = Picture(0, 40), p1 = Picture(1, 25);
    Bytes zip = MakeZip({{"RT_RCDATA/0", p0}, {"RT_RCDATA/1", p1}});
    Bytes file = Bytes(16, 0x55);
    file.insert(file.end(), zip.begin(), zip.end());
    const std::string path = dir + "/damaged";
    for (size_t at = 16; at < file.size(); ++at) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            // Writing the value already there would damage nothing.
            if (file[at] == value) continue;
            Bytes damaged = file;
            damaged[at] = value;
            Write("damaged", damaged);
            plat::EmbeddedStore store(path);
            const uint8_t* data;
            size_t size;
            // A failed Find is accepted here, since the damage may have hit this entry or the
            // directory.
            if (store.Find("RT_RCDATA", 0, &data, &size)) {
                ASSERT_EQ(Bytes(data, data + size), p0) << at;
            }
            if (store.Find("RT_RCDATA", 1, &data, &size)) {
                ASSERT_EQ(Bytes(data, data + size), p1) << at;
            }
        }
    }
}

class VirtualStoreTest : public VirtualDesktopTest {};

TEST_F(VirtualStoreTest, BackendFindsResourcesOfTheProgramOrTheChosenFile) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_FALSE(plat::FindEmbeddedResource("RT_RCDATA", 0, &data, &size));  // this test program
    char path[] = "/tmp/glimmerly-vstore-XXXXXX";
    // mkstemp fills in the name and creates the file, so path is usable from here on.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    Bytes zip = MakeZip({{"RT_RCDATA/0", Picture(9, 50)}});
    ASSERT_EQ(write(fd, zip.data(), zip.size()), static_cast<ssize_t>(zip.size()));
    close(fd);
    // Both the resource lookup and ProgramPath follow this setting. The lookup that failed above
    // must not be remembered for the new path.
    desk().SetProgramPath(path);
    ASSERT_TRUE(plat::FindEmbeddedResource("RT_RCDATA", 0, &data, &size));
    EXPECT_EQ(size, 50u);
    std::string program;
    ASSERT_TRUE(plat::ProgramPath(program));
    EXPECT_EQ(program, path);
    unlink(path);
}

#ifdef GLIMMERLY_TOOL
// A real JPEG (pack reads its header) followed by bytes that look like zip
// records.
Bytes JpegPicture(int seed, size_t extra) {
    // An 8 x 8 picture in one grey, 40 for seed 1 and 80 for seed 2. The extra bytes follow the
    // end of the JPEG data.
    Bytes picture = testing_support::EncodeJpeg(std::vector<uint8_t>(8 * 8 * 3, static_cast<uint8_t>(seed * 40)), 8, 8,
                               testing_support::JpegKind::Rgb);
    const Bytes tail = Picture(seed, extra);
    picture.insert(picture.end(), tail.begin(), tail.end());
    return picture;
}

// Returns what the command writes to standard output; *status gets the wait status, 0 for a clean
// exit. If the pipe can't be opened, *status keeps its old value, which is why callers start it at
// -1.
std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

TEST_F(StoreTest, PackThenListRoundTrip) {
    const std::string tool = GLIMMERLY_TOOL;
    std::string playerPath = Write("player", player);
    // The mode is set so that the packed show can be checked for having taken it over from the
    // player.
    ASSERT_EQ(chmod(playerPath.c_str(), 0755), 0);
    const Bytes first = JpegPicture(1, 1234), second = JpegPicture(2, 56);
    std::string a = Write("a.jpg", first), b = Write("b.jpg", second);
    std::string show = dir + "/show";
    int status = -1;
    RunCommand("'" + tool + "' pack --player '" + playerPath + "' '" + show + "' '" + a + "' '" + b + "'",
               &status);
    ASSERT_EQ(status, 0);
    struct stat st;
    ASSERT_EQ(stat(show.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The first picture given has the highest id: the player plays it first.
    EXPECT_EQ(RunCommand("'" + tool + "' list '" + show + "'", &status),
              "0 " + std::to_string(second.size()) + "\n1 " + std::to_string(first.size()) + "\n");
    EXPECT_EQ(status, 0);
    plat::EmbeddedStore store(show);
    const uint8_t* data;
    size_t size;
    ASSERT_TRUE(store.Find("RT_RCDATA", 1, &data, &size));
    EXPECT_EQ(Bytes(data, data + size), first);
    // Packing a show again replaces its pictures rather than stacking them.
    std::string again = dir + "/again";
    // The show itself serves as the player, so its old archive must be cut off first. One picture
    // in the listing and an archive start of 5000 prove that it was.
    RunCommand("'" + tool + "' pack --player '" + show + "' '" + again + "' '" + b + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(RunCommand("'" + tool + "' list '" + again + "'", &status), "0 " + std::to_string(second.size()) + "\n");
    ASSERT_EQ(stat(again.c_str(), &st), 0);
    // Starts at 1 so that the expected 0 must have been written by LocateArchive.
    uint64_t base = 1, begin = 0;
    ASSERT_TRUE(plat::EmbeddedStore::LocateArchive(again, &base, &begin));
    EXPECT_EQ(base, 0u);  // offsets moved past the player
    EXPECT_EQ(begin, player.size());
}

TEST_F(StoreTest, UnzipListsAPackedShow) {
    if (access("/usr/bin/unzip", X_OK) != 0) GTEST_SKIP() << "unzip is not installed";
    const std::string tool = GLIMMERLY_TOOL;
    std::string playerPath = Write("player", player);
    ASSERT_EQ(chmod(playerPath.c_str(), 0755), 0);
    std::string a = Write("a.jpg", JpegPicture(1, 1234));
    std::string show = dir + "/show";
    int status = -1;
    // The same picture is given twice, which is enough to get ids 0 and 1.
    RunCommand("'" + tool + "' pack --player '" + playerPath + "' '" + show + "' '" + a + "' '" + a + "'",
               &status);
    ASSERT_EQ(status, 0);
    // The pipe carries standard output only, so warnings are redirected into it to appear in the
    // failure text.
    std::string listing = RunCommand("/usr/bin/unzip -l '" + show + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << listing;  // no complaint about the player in front
    EXPECT_NE(listing.find("RT_RCDATA/0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("RT_RCDATA/1"), std::string::npos) << listing;
    std::string tested = RunCommand("/usr/bin/unzip -tq '" + show + "' 2>&1", &status);
    EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;
}
#endif

}  // namespace
