/*
 * Checks how CPlayTurner fills a run folder with upright copies of photos stored turned. Prepare
 * comes first: it turns the job marked for it and puts a link in the place of the others. Start
 * then lets workers replace the links, and Wait lasts until they are done, while Stop ends the
 * work early. Throughout, a place in the folder holds either a link or a whole picture, and the
 * tests tell the two apart with lstat.
 */
#include "play_turner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exif_facts.h"
#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_inspect.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

class PlayTurnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::MakeScratchFolder(root));
        // The run folder is kept apart from the source photos in root, so that counting its
        // entries counts only what the turner put there.
        folder = root + "/run";
        ASSERT_TRUE(testing_support::MakeFolder(folder));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A 64 x 48 upright photo stored for `orientation`.
    std::string Photo(const std::string& name, int orientation) {
        int w = 0, h = 0;
        // Orientations 6 and 8 swap the sides, so the 64 x 48 photo is stored as 48 x 64. A width
        // of 64 in the run folder therefore proves that the pixels were turned, not just the EXIF
        // entry changed.
        const std::vector<uint8_t> stored = testing_support::StoredForOrientation(
            testing_support::CornerQuarters(64, 48), 64, 48, 3, orientation, &w, &h);
        testing_support::ExifFixture exif;
        exif.orientation = orientation;
        const std::string path = root + "/" + name;
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(testing_support::WriteBytes(
            path, testing_support::WithExifSegment(
                      testing_support::EncodeJpeg(stored, w, h, testing_support::JpegKind::Rgb),
                      testing_support::ExifBlock(exif))));
        return path;
    }
    std::string InFolder(const std::string& name) { return folder + "/" + name; }

    std::string root;
    std::string folder;  // the run folder the player would play
};

TEST_F(PlayTurnerTest, TheFirstIsTurnedBeforeTheStartAndTheRestByTheWorkers) {
    std::vector<CPlayTurner::Job> jobs;
    const size_t count = 24;
    for (size_t i = 0; i < count; ++i) {
        // Counting from 10 gives 10 to 33, all two digits, so the names sort alike as text and as
        // numbers.
        const std::string name = std::to_string(10 + i) + " photo.jpg";
        // The last field is true for the first job alone, which makes Prepare turn that one
        // itself.
        jobs.push_back(CPlayTurner::Job{Photo("p" + std::to_string(i) + ".jpg", 6), name, PictureKind::Jpeg, 6, i == 0});
    }
    CPlayTurner turner(folder, jobs);
    std::string problem;
    ASSERT_TRUE(turner.Prepare(problem)) << problem;
    // Before the start: the first in place upright, a link everywhere else.
    struct stat info;
    // It has to be lstat: stat would follow a link and report the regular file behind it, and the
    // two states would look the same.
    ASSERT_EQ(lstat(InFolder(jobs[0].name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(testing_support::InspectJpegFile(InFolder(jobs[0].name)).width, 64);
    for (size_t i = 1; i < count; ++i) {
        ASSERT_EQ(lstat(InFolder(jobs[i].name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << i;
    }
    EXPECT_EQ(turner.TurnedCount(), 1u);
    turner.Start();
    turner.Wait();
    EXPECT_EQ(turner.TurnedCount(), count);
    for (const CPlayTurner::Job& job : jobs) {
        ASSERT_EQ(lstat(InFolder(job.name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << job.name;
        const std::vector<uint8_t> bytes = testing_support::ReadBytes(InFolder(job.name));
        // The entry must go back to 1 once the pixels are upright, or a viewer that honours it
        // would turn the picture a second time.
        EXPECT_EQ(ExifFactsOfFileStart(bytes.data(), bytes.size()).orientation, 1) << job.name;
        EXPECT_EQ(testing_support::InspectJpeg(bytes).width, 64) << job.name;
    }
    // Nothing half-written is left beside them.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Searching from position 0 only matches at the start of the name, so this rejects names
        // that begin with ".turning".
        EXPECT_EQ(entry.path().filename().string().rfind(".turning", 0), std::string::npos);
        ++entries;
    }
    EXPECT_EQ(entries, count);
    EXPECT_TRUE(turner.Problems().empty());
}

TEST_F(PlayTurnerTest, APictureThatCannotBeTurnedKeepsItsLinkAndIsNamed) {
    const std::string bad = root + "/bad.jpg";
    ASSERT_TRUE(testing_support::WriteWholeFile(bad, "not a jpeg", 10));
    std::vector<CPlayTurner::Job> jobs = {{Photo("good.jpg", 3), "1 good.jpg", PictureKind::Jpeg, 3, true},
                                          {bad, "2 bad.jpg", PictureKind::Jpeg, 6, false}};
    CPlayTurner turner(folder, jobs);
    std::string problem;
    // Prepare succeeds although a later job is bad, because only the good first one is turned
    // here; the bad file is met by a worker.
    ASSERT_TRUE(turner.Prepare(problem));
    turner.Start();
    turner.Wait();
    struct stat info;
    ASSERT_EQ(lstat(InFolder("2 bad.jpg").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The message gives the source path, not the name in the run folder, and the link left in
    // place keeps the picture in the show as stored.
    EXPECT_EQ(turner.Problems(),
              std::vector<std::string>{bad + ": shown as stored: it is not a JPEG picture that can be read"});
}

TEST_F(PlayTurnerTest, StoppingLetsThePicturesUnderWayFinishAndDropsTheRest) {
    std::vector<CPlayTurner::Job> jobs;
    for (size_t i = 0; i < 40; ++i) {
        jobs.push_back(CPlayTurner::Job{Photo("p" + std::to_string(i) + ".jpg", 8), std::to_string(10 + i) + " p.jpg",
                                        PictureKind::Jpeg, 8, i == 0});
    }
    CPlayTurner turner(folder, jobs);
    std::string problem;
    ASSERT_TRUE(turner.Prepare(problem));
    turner.Start();
    // Stopping right after the start makes the number of finished pictures a matter of timing, so
    // the checks below accept either state for each place.
    turner.Stop();
    // Whatever was done is whole: each place is a link or an upright picture.
    for (const CPlayTurner::Job& job : jobs) {
        struct stat info;
        ASSERT_EQ(lstat(InFolder(job.name).c_str(), &info), 0);
        if (S_ISREG(info.st_mode)) {
            EXPECT_EQ(testing_support::InspectJpegFile(InFolder(job.name)).height, 48) << job.name;
        } else {
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << job.name;
        }
    }
    // Prepare turned the first picture before any worker ran, so one is certain however early the
    // stop came.
    EXPECT_GE(turner.TurnedCount(), 1u);
}

}  // namespace
