/*
 * Runs the path and folder helpers against a file driver whose roots are temporary. The fixture
 * points the global gFileDriver at its own driver for the helpers to use, and the previous pointer
 * comes back when the test ends.
 */
#include "framework/foundation/Common.h"

#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace Vilo {
namespace {

// Installs a file driver over the test's temporary roots for the test's life.
class CommonFilesTest : public hostkit::testing::HostTest {
protected:
    CommonFilesTest() : driver(IFileDriver::CreateFileDriver()), saved(gFileDriver) {
        driver->InitFileDriver(nullptr);
        gFileDriver = driver.get();
    }
    // The destructor body runs before the members are destroyed, so the global stops pointing at
    // the driver before the driver is freed.
    ~CommonFilesTest() override { gFileDriver = saved; }

    std::unique_ptr<IFileDriver> driver;
    IFileDriver* saved;
};

TEST_F(CommonFilesTest, FoldersComeFromTheDriver) {
    EXPECT_EQ(GetAppDataFolder(), roots.Data() + "/Documents/");
    EXPECT_EQ(GetAppFullPath("img/a.png"), roots.Content() + "/img/a.png");
    // The leading .. removes the last folder of the content root, so the expected path is cut at
    // its final slash.
    EXPECT_EQ(GetAppFullPath("../up.txt"), roots.Content().substr(0, roots.Content().rfind('/')) + "/up.txt");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(GetCurDir(), cwd);
    EXPECT_EQ(GetFullPath("x.txt"), std::string(cwd) + "/x.txt");
}

TEST_F(CommonFilesTest, MakeFindAndDeleteFolders) {
    const std::string base = GetAppDataFolder() + "a";
    // One call has to create the parents as well as the last folder.
    EXPECT_TRUE(MkDir(base + "/b/c"));
    bool isFolder = false;
    EXPECT_TRUE(FileExists(base + "/b", &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_TRUE(FileExists(base + "\\b\\c")); // the driver maps backslashes
    EXPECT_TRUE(Deltree(base));
    EXPECT_FALSE(FileExists(base));
    EXPECT_FALSE(Deltree(base));
}

} // namespace
} // namespace Vilo
