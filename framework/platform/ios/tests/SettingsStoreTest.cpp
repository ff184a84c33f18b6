// The app driver's settings store in the preferences domain of the registry
// key, and its whole-file reads and writes in the data area.

#include <gtest/gtest.h>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

// Writes settings and files through the app driver and reads them back, partly past the driver
// from the host's own preferences and file system. Launch replaces the app, and with it the
// driver, so the registry key must be set before the first setting is used. The key decides the
// preferences domain, and without one no setting is stored. The file test goes through the app's
// buffer calls instead, which take paths with backslashes.
class SettingsStoreTest : public hostkit::testing::HostTest {
protected:
    SettingsStoreTest() { Launch("tandrel\\ios\\Qv3"); }
    // A fresh application (and driver) with the registry key.
    void Launch(const std::string& key) {
        // The old app is destroyed before the new one is built. Assigning directly would construct
        // the second while the first is still alive.
        app.reset();
        app = std::make_unique<ViloAppBase>();
        app->mAutoStartLoadingThread = false;
        app->mRegKey = key;
        gFileDriver->InitFileDriver(app.get());
    }
    iPhoneOSAppDriver& Driver() { return *static_cast<iPhoneOSAppDriver*>(app->mAppDriver); }

    std::unique_ptr<ViloAppBase> app;
};

TEST_F(SettingsStoreTest, DomainComesFromTheRegistryKey) {
    EXPECT_TRUE(Driver().ConfigWriteInteger("Volume", 7));
    // The backslashes become dots and com. goes in front, so tandrel\ios\Qv3 gives
    // com.tandrel.ios.Qv3.
    EXPECT_EQ(Driver().ConfigDomain(), "com.tandrel.ios.Qv3");
    // The value is in the platform preferences of that domain, durable at once.
    hostkit::prefs::testing::Forget();
    std::optional<hostkit::prefs::Value> stored = hostkit::prefs::Open("com.tandrel.ios.Qv3")->Get("Volume");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<int32_t>(*stored), 7);

    Launch("Game");
    EXPECT_TRUE(Driver().ConfigWriteBoolean("On", true));
    EXPECT_EQ(Driver().ConfigDomain(), "com.Game");
    // An empty key gives an empty domain rather than a bare com., and writes and erasures then
    // report failure.
    Launch("");
    EXPECT_FALSE(Driver().ConfigWriteInteger("x", 1));
    EXPECT_FALSE(Driver().ConfigEraseKey(L"x"));
    EXPECT_EQ(Driver().ConfigDomain(), "");
}

TEST_F(SettingsStoreTest, ValuesReadBackOnlyAsTheirOwnType) {
    iPhoneOSAppDriver& d = Driver();
    ASSERT_TRUE(d.ConfigWriteString("Name", std::string("player")));
    ASSERT_TRUE(d.ConfigWriteBoolean("Flag", true));
    ASSERT_TRUE(d.ConfigWriteString("Wide", std::wstring(L"a\u4E2Db")));
    // Set to a value that was never stored, so that a failed read which still wrote to its output
    // would show.
    int number = 41;
    EXPECT_FALSE(d.ConfigReadInteger("Name", &number));
    EXPECT_FALSE(d.ConfigReadInteger("Flag", &number));
    EXPECT_FALSE(d.ConfigReadInteger("Missing", &number));
    EXPECT_EQ(number, 41); // untouched
    bool flag = false;
    EXPECT_TRUE(d.ConfigReadBoolean("Flag", &flag));
    EXPECT_TRUE(flag);

    std::string narrow;
    ASSERT_TRUE(d.ConfigReadString("Wide", &narrow));
    // The literal is split because a hex escape takes in all hex digits that follow, and the b
    // would become part of it.
    EXPECT_EQ(narrow, std::string("a\x2D" "b")); // U+4E2D keeps its low byte
    std::wstring wide;
    ASSERT_TRUE(d.ConfigReadString("Wide", &wide));
    EXPECT_EQ(wide, L"a\u4E2Db");
    EXPECT_FALSE(d.ConfigWriteString("Accent", std::string("caf\xC3\xA9"))); // not ASCII: not stored
    EXPECT_FALSE(d.ConfigReadString("Accent", &narrow));
}

TEST_F(SettingsStoreTest, DataSubKeysAndErasingAreNotServed) {
    iPhoneOSAppDriver& d = Driver();
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_TRUE(d.ConfigWriteData("Blob", bytes, sizeof bytes));
    unsigned char out[3] = {};
    unsigned long length = sizeof out;
    EXPECT_FALSE(d.ConfigReadData("Blob", out, &length));
    // Filled beforehand to show that a refused call neither clears the list nor adds to it.
    std::vector<std::string> keys{"kept"};
    EXPECT_FALSE(d.ConfigGetSubKeys("", &keys));
    EXPECT_EQ(keys, std::vector<std::string>{"kept"});

    ASSERT_TRUE(d.ConfigWriteInteger("Level", 3));
    EXPECT_FALSE(d.ConfigEraseKey(L"Level"));
    // Returns nothing to check, so the read below shows that the value is still there.
    d.ConfigEraseValue(L"Level");
    int level = 0;
    EXPECT_TRUE(d.ConfigReadInteger("Level", &level));
    EXPECT_EQ(level, 3);
}

TEST_F(SettingsStoreTest, WholeFilesInTheDataArea) {
    const std::string folder = gFileDriver->GetSaveDataPath() + "users\\new";
    Buffer written;
    written.WriteString("whole file");
    ASSERT_TRUE(app->WriteBufferToFile(folder + "\\data.bin", &written)); // the folder is made first
    Buffer read;
    ASSERT_TRUE(app->ReadBufferFromFile(folder + "\\data.bin", &read));
    EXPECT_EQ(read.GetDataLen(), written.GetDataLen());
    EXPECT_EQ(read.ReadString(), "whole file");

    Buffer empty;
    ASSERT_TRUE(app->WriteBufferToFile(folder + "\\data.bin", &empty)); // truncated to 0
    EXPECT_EQ(hostkit::fs::Stat(gFileDriver->FixPath(folder + "\\data.bin")).size, 0u);
    // An empty file is a successful read that empties the buffer; a missing file, below, fails and
    // leaves the buffer as it was.
    ASSERT_TRUE(app->ReadBufferFromFile(folder + "\\data.bin", &read));
    EXPECT_EQ(read.GetDataLen(), 0);

    Buffer kept;
    kept.WriteLong(99);
    EXPECT_FALSE(app->ReadBufferFromFile(folder + "\\missing.bin", &kept));
    EXPECT_EQ(kept.GetDataLen(), 4); // unchanged
}

} // namespace
} // namespace Vilo
