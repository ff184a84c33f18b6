/*
 * Takes the backup mark of one small file through set, clear and a second clear, reading it back
 * after the first three steps, then tries a path that does not exist.
 */
#include "hostkit/fs/Fs.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::fs {
namespace {

class BackupTest : public hostkit::testing::HostTest {};

TEST_F(BackupTest, ExclusionIsSetClearedAndReadBack) {
    const std::string path = DocumentsDir() + "/a.dat";
    const uint8_t byte = 1;
    ASSERT_TRUE(WriteFileAtomic(path, {&byte, 1}).ok());
    EXPECT_FALSE(IsExcludedFromBackup(path));
    EXPECT_TRUE(SetExcludedFromBackup(path, true).ok());
    EXPECT_TRUE(IsExcludedFromBackup(path));
    EXPECT_TRUE(SetExcludedFromBackup(path, false).ok());
    EXPECT_FALSE(IsExcludedFromBackup(path));
    EXPECT_TRUE(SetExcludedFromBackup(path, false).ok()); // clearing twice is fine

    // Clearing a mark that is not there succeeds, but a missing file is ENOENT whichever way the
    // flag goes.
    EXPECT_EQ(SetExcludedFromBackup(DocumentsDir() + "/missing", true).error, ENOENT);
    EXPECT_EQ(SetExcludedFromBackup(DocumentsDir() + "/missing", false).error, ENOENT);
}

} // namespace
} // namespace hostkit::fs
