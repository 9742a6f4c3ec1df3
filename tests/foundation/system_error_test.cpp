/*
 * Holds the translation of operating-system error numbers into ResultCode values to literal
 * tables. MapSystemError is checked against Win32 numbers, while MapErrno and MapFolderErrno are
 * run side by side over one errno table. The last test covers the step after mapping, where a
 * failure whose error number reads zero must still come out as a failure.
 */
#include "foundation/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct Mapping {
    uint32_t error;
    ResultCode result;
};

TEST(MapSystemError, EveryTabledWin32Error) {
    const Mapping rows[] = {
        {0, 0},      {2, -43},    {3, -43},    {4, 19},      {5, -54},     {6, 10},
        {7, 10},     {8, 9},      {9, 10},     {12, 10},     {13, 10},     {14, 9},
        {15, -120},  {19, -54},   {29, -36},   {30, -36},    {32, -54},    {33, -54},
        {38, -39},   {39, -34},   {80, 17},    {87, 16},     {110, -54},   {112, -34},
        {123, -120}, {161, -120}, {170, 18},   {183, 7},     {206, -120},  {267, -120},
        {1117, -36}, {1127, -36},
    };
    for (const Mapping& row : rows) {
        EXPECT_EQ(MapSystemError(row.error), row.result) << "error " << row.error;
    }
}

TEST(MapSystemError, UnlistedValuesAreGeneralFailure) {
    // The values lie beside or between tabled ones (10 and 11 fall between 9 and 12), so a lookup
    // that took a range for one entry would fail here.
    for (uint32_t error : {1u, 10u, 11u, 16u, 18u, 31u, 40u, 81u, 111u, 1116u, 1223u, 0xFFFFFFFFu}) {
        EXPECT_EQ(MapSystemError(error), resFailed) << "error " << error;
    }
}

TEST(MapErrno, ByMeaning) {
    struct Row {
        int err;
        ResultCode file;
        ResultCode folder;
    };
    // Only EEXIST differs between the columns: 17 for a file, 7 for a folder. ENOTEMPTY and
    // EOVERFLOW share the code of the made-up 12345.
    const Row rows[] = {
        {0, 0, 0},
        {ENOENT, -43, -43},
        {EEXIST, 17, 7},
        {EACCES, -54, -54},
        {EPERM, -54, -54},
        {EROFS, -54, -54},
        {ENOSPC, -34, -34},
#ifdef EDQUOT
        {EDQUOT, -34, -34},
#endif
        {EIO, -36, -36},
        {ENAMETOOLONG, -120, -120},
        {ENOTDIR, -120, -120},
        {ELOOP, -120, -120},
        {EMFILE, 19, 19},
        {ENFILE, 19, 19},
        {ENOMEM, 9, 9},
        {EINVAL, 16, 16},
        {EBUSY, 18, 18},
        {EBADF, 10, 10},
        {EISDIR, -54, -54},
        {ENXIO, -54, -54},
        {ENOTEMPTY, 1, 1},
        {EOVERFLOW, 1, 1},
        {12345, 1, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MapErrno(row.err), row.file) << "errno " << row.err;
        EXPECT_EQ(MapFolderErrno(row.err), row.folder) << "errno " << row.err;
    }
}

TEST(NonZeroResult, FailureIsNeverSuccess) {
    // MapSystemError(0) is 0, which would read as success, so it must become resFailed; non-zero
    // codes pass through unchanged.
    EXPECT_EQ(NonZeroResult(MapSystemError(0)), resFailed);
    EXPECT_EQ(NonZeroResult(resFileNotFound), resFileNotFound);
    EXPECT_EQ(NonZeroResult(resFileExists), resFileExists);
    errno = 0;
    EXPECT_EQ(LastErrnoResult(), resFailed);
    errno = EEXIST;
    EXPECT_EQ(LastErrnoResult(), resFileExists);
    // Set again so that this reading does not depend on what the previous call left in errno.
    errno = EEXIST;
    EXPECT_EQ(LastFolderErrnoResult(), resAlreadyExists);
}

}  // namespace
