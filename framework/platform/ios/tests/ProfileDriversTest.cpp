// The filesystem profile and save-game drivers on a real data folder, with a
// profile manager of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/files/FilesystemProfileDriver.h"
#include "framework/platform/ios/files/FilesystemSaveGameDriver.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

// Runs the two drivers against real files under the app data folder and checks both what they
// return and what lies on disk. A test writes a profile list by hand or lets a driver write it,
// and often opens a second driver on the same folder to stand for a restart. The fixture's factory
// makes the profile records, and its shared counters note which hooks ran on them. Save-game tests
// add a profile first, since its id names the folder that holds the slots.
constexpr uint32_t kVersion = 7;

// Counts the hooks the driver runs on its records.
struct Hooks {
    int selected = 0;
    int deleted = 0;
};

// Keeps its counts outside the record, so a deletion can still be read after the profile is gone.
// The Hooks object must outlive the records.
class CountingProfile : public UserProfile {
public:
    explicit CountingProfile(Hooks& hooks) : mHooks(hooks) {}
    void OnDelete() override { ++mHooks.deleted; }
    void OnSelect() override { ++mHooks.selected; }

private:
    Hooks& mHooks;
};

// One Hooks serves the records of all drivers in a test, so the counts are totals across a reload
// too.
class TestFactory : public ProfileFactory {
public:
    uint32_t GetProfileVersion() override { return mVersion; }
    std::unique_ptr<UserProfile> CreateUserProfile() override { return std::make_unique<CountingProfile>(hooks); }
    uint32_t mVersion = kVersion;
    Hooks hooks;
};

struct StoredProfile {
    std::wstring name;
    uint32_t id, useSeq;
};

class ProfileDriverTest : public hostkit::testing::HostTest {
protected:
    ProfileDriverTest() { app.mProfileManager = &manager; }

    std::string ListPath() { return GetAppDataFolder() + "userdata/users.dat"; }

    // A list file of the given version and records, as the driver writes one.
    void WriteList(uint32_t version, const std::vector<StoredProfile>& records, int count = -1) {
        // Layout: a version, a 16-bit record count, then name, id and use sequence per record. A
        // negative count argument means the true number of records; another value lets a test
        // write a count that disagrees with them.
        Buffer buffer;
        buffer.WriteLong(static_cast<int>(version));
        buffer.WriteShort(static_cast<short>(count < 0 ? static_cast<int>(records.size()) : count));
        for (const StoredProfile& r : records) {
            buffer.WriteViloString(r.name);
            buffer.WriteLong(static_cast<int>(r.id));
            buffer.WriteLong(static_cast<int>(r.useSeq));
        }
        MkDir(GetAppDataFolder() + "userdata");
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_TRUE(app.WriteBytesToFile(ListPath(), buffer.GetDataPtr(), buffer.GetDataLen()));
    }

    // Reads the list from disk into a new driver, sharing no memory with an earlier one. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<FilesystemProfileDriver> Loaded() {
        auto driver = std::make_unique<FilesystemProfileDriver>();
        EXPECT_TRUE(driver->Init());
        return driver;
    }

    // A missing file and an empty one both give an empty string here.
    std::string FileBytes() {
        auto bytes = hostkit::fs::ReadFile(ListPath());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    ViloAppBase app;
    TestFactory factory;
    ProfileManager manager{factory};
};

TEST_F(ProfileDriverTest, WithoutAProfileManagerNothingIsReadOrWritten) {
    // A readable list is on disk, so the zero profiles below come from the absent manager and not
    // from an absent file.
    WriteList(kVersion, {{L"Ann", 1, 1}});
    app.mProfileManager = nullptr;
    FilesystemProfileDriver driver;
    EXPECT_FALSE(driver.Init());
    EXPECT_EQ(driver.GetNumProfiles(), 0);
    EXPECT_EQ(driver.AddProfile(L"Bob"), nullptr);
}

TEST_F(ProfileDriverTest, ProfilesSurviveARestartAndIdsContinueAboveTheStoredOnes) {
    WriteList(kVersion, {{L"Zed", 3, 10}, {L"amy", 7, 4}});
    auto driver = Loaded();
    ASSERT_EQ(driver->GetNumProfiles(), 2);
    EXPECT_EQ(driver->GetProfile(0)->GetName(), L"amy"); // case-insensitive name order
    UserProfile* added = driver->AddProfile(L"Bea");
    ASSERT_NE(added, nullptr);
    // The stored ids are 3 and 7, and the next is one above the highest. That highest id belongs
    // to amy, the first in name order, so taking the last entry's id would give 4.
    EXPECT_EQ(added->GetId(), 8u);
    // The selection above took use sequence 11, so the new profile has 12.
    EXPECT_EQ(added->GetPlatformData().GetUseSeq(), 12u);

    auto again = Loaded();
    // In name order the list is now amy, Bea, Zed at 0 to 2; an index on either side of that range
    // gives null.
    ASSERT_EQ(again->GetNumProfiles(), 3);
    EXPECT_EQ(again->GetProfile(1)->GetName(), L"Bea");
    EXPECT_EQ(again->GetProfile(L"ZED")->GetId(), 3u);
    EXPECT_EQ(again->GetProfile(3), nullptr);
    EXPECT_EQ(again->GetProfile(-1), nullptr);
}

TEST_F(ProfileDriverTest, AFailedWriteKeepsThePreviousFilesWhole) {
    FilesystemProfileDriver driver;
    ASSERT_TRUE(driver.Init());
    UserProfile* player = driver.AddProfile(L"Ann");
    FilesystemSaveGameDriver saves;
    ISaveGameContext* context = saves.CreateSaveGameContext(player, "slot", 0);
    Buffer first;
    first.WriteLong(1);
    ASSERT_TRUE(saves.BeginSave(context, "board", first));
    const std::string list = FileBytes();
    // The loop fails first the writing of the bytes, then the rename, and expects the old contents
    // after both.
    for (const char* point : {"fs.write", "fs.rename"}) {
        hostkit::fault::Arm(point, {.partialBytes = 3});
        driver.AddProfile(L"Bob");
        EXPECT_EQ(hostkit::fault::Fired(point), 1) << point;
        // Bob is in the driver's memory at this point but not in the file. Deleting him below
        // brings the two together again, so that the next round can compare with the same bytes.
        EXPECT_EQ(FileBytes(), list) << point;
        driver.DeleteProfile(L"Bob"); // saves Ann alone again

        // Three bytes are fewer than the four of one WriteLong, so a save written straight over
        // the old segment would leave it torn, and the load below could not read 1.
        hostkit::fault::Arm(point, {.partialBytes = 3});
        Buffer second;
        second.WriteLong(2);
        EXPECT_FALSE(saves.BeginSave(context, "board", second)) << point;
        hostkit::fault::DisarmAll();
        ASSERT_TRUE(saves.BeginLoad(context, "board", false));
        EXPECT_EQ(context->GetBuffer().ReadLong(), 1) << point;
    }
    context->Destroy();
}

TEST_F(ProfileDriverTest, NamesDifferingInCaseAreOneProfile) {
    FilesystemProfileDriver driver;
    ASSERT_TRUE(driver.Init());
    UserProfile* first = driver.AddProfile(L"Alice");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(driver.AddProfile(L"ALICE"), nullptr);
    EXPECT_EQ(driver.GetNumProfiles(), 1);
    EXPECT_EQ(driver.GetProfile(L"aLiCe"), first);
    // Shares its first four letters with Alice: the whole name is compared, not a prefix.
    EXPECT_EQ(driver.GetProfile(L"Alicia"), nullptr);
    EXPECT_EQ(factory.hooks.selected, 1);
}

TEST_F(ProfileDriverTest, AnotherVersionOrDamagedFilesStartCleanly) {
    WriteList(kVersion + 1, {{L"Old", 40, 40}});
    auto driver = Loaded();
    EXPECT_EQ(driver->GetNumProfiles(), 0);
    // The id 40 in the refused list does not count: numbering starts again from 1.
    EXPECT_EQ(driver->AddProfile(L"New")->GetId(), 1u);

    // A count larger than the records reads zeros and empty names, no error.
    WriteList(kVersion, {{L"Kim", 2, 2}}, 3);
    auto truncated = Loaded();
    // The count says three but one record is there. Kim is read, the other two come out with empty
    // names, and as equal names are one profile, two remain.
    EXPECT_EQ(truncated->GetNumProfiles(), 2);
    EXPECT_NE(truncated->GetProfile(L"Kim"), nullptr);
    EXPECT_NE(truncated->GetProfile(L""), nullptr);

    // The mask turns -5 into 65531, which passes the helper's test for a negative count; the cast
    // to short then stores -5 in the file. The driver must take this as no records.
    WriteList(kVersion, {{L"Kim", 2, 2}}, -5 & 0xFFFF);
    EXPECT_EQ(Loaded()->GetNumProfiles(), 0);
}

TEST_F(ProfileDriverTest, TheListKeepsTwoHundredAndDropsTheLeastRecentlyUsed) {
    FilesystemProfileDriver driver;
    ASSERT_TRUE(driver.Init());
    // Each add takes a newer use sequence, so without the lookup below P0 would be the one to go.
    for (int i = 0; i < 200; ++i) ASSERT_NE(driver.AddProfile(L"P" + std::to_wstring(i)), nullptr);
    driver.GetProfile(L"P0"); // P0 is now the most recently used; P1 the least
    ASSERT_NE(driver.AddProfile(L"Newest"), nullptr);
    EXPECT_EQ(driver.GetNumProfiles(), 200);
    EXPECT_EQ(driver.GetProfile(L"P1"), nullptr);
    EXPECT_NE(driver.GetProfile(L"P0"), nullptr);
    EXPECT_EQ(factory.hooks.deleted, 1);
    // The limit holds in the file as well as in memory.
    EXPECT_EQ(Loaded()->GetNumProfiles(), 200);
}

TEST_F(ProfileDriverTest, RenamingAndDeleting) {
    FilesystemProfileDriver driver;
    ASSERT_TRUE(driver.Init());
    driver.AddProfile(L"Ann");
    driver.AddProfile(L"Bob");
    const std::string before = FileBytes();
    // Another letter case only: the stored name changes, the file does not.
    EXPECT_TRUE(driver.RenameProfile(L"ann", L"ANN"));
    EXPECT_EQ(driver.GetProfile(L"ann")->GetName(), L"ANN");
    EXPECT_EQ(FileBytes(), before);
    // Refused because bob is taken in another letter case; the next is refused because no Cid
    // exists yet.
    EXPECT_FALSE(driver.RenameProfile(L"Ann", L"bob"));
    EXPECT_FALSE(driver.RenameProfile(L"Cid", L"Dan"));
    EXPECT_TRUE(driver.RenameProfile(L"Bob", L"Cid"));
    EXPECT_EQ(Loaded()->GetProfile(L"Cid")->GetName(), L"Cid");

    EXPECT_FALSE(driver.DeleteProfile(L"Bob"));
    EXPECT_TRUE(driver.DeleteProfile(L"cid"));
    // The refused delete of Bob, who is called Cid by now, ran no hook.
    EXPECT_EQ(factory.hooks.deleted, 1);
    auto reloaded = Loaded();
    EXPECT_EQ(reloaded->GetNumProfiles(), 1);
    // The change to ANN wrote nothing by itself, but a later save of the whole list carried it to
    // disk.
    EXPECT_EQ(reloaded->GetAnyProfile()->GetName(), L"ANN");
}

TEST_F(ProfileDriverTest, SavedGamesAreFoldersOfSegmentFiles) {
    FilesystemProfileDriver profiles;
    ASSERT_TRUE(profiles.Init());
    // Added first so that Bob gets id 2, which shows up in the folder name user2 below.
    profiles.AddProfile(L"Ann");
    UserProfile* player = profiles.AddProfile(L"Bob");
    FilesystemSaveGameDriver driver;
    ASSERT_TRUE(driver.Init());
    ISaveGameContext* context = driver.CreateSaveGameContext(player, "slot1", 0);

    Buffer data;
    data.WriteLong(0x01020304);
    data.WriteViloString(L"level");
    ASSERT_TRUE(driver.BeginSave(context, "board", data));
    EXPECT_TRUE(context->IsDone());
    EXPECT_EQ(context->GetSegmentName(), "board");
    const std::string file = GetAppDataFolder() + "userdata/user2/slot1/board";
    auto stored = hostkit::fs::ReadFile(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, std::vector<uint8_t>(data.GetDataPtr(), data.GetDataPtr() + data.GetDataLen()));

    // A second context on the same slot has a buffer of its own, so what it reads must have come
    // from the file.
    ISaveGameContext* reader = driver.CreateSaveGameContext(player, "slot1", 0);
    ASSERT_TRUE(driver.BeginLoad(reader, "board", false));
    EXPECT_EQ(reader->GetBuffer().ReadLong(), 0x01020304);
    EXPECT_EQ(reader->GetBuffer().ReadViloString(), L"level");
    EXPECT_FALSE(reader->IsLoading() || reader->IsSaving() || reader->IsDeleting());
    reader->SetDisplayName(L"ignored");
    EXPECT_EQ(reader->GetDisplayName(), L"");

    EXPECT_FALSE(driver.BeginLoad(reader, "missing", false));
    EXPECT_TRUE(reader->HasError());
    EXPECT_FALSE(reader->IsDone());

    EXPECT_TRUE(driver.BeginDelete(context, "board"));
    EXPECT_FALSE(hostkit::fs::ReadFile(file));
    // Puts a file back into the slot, so that deleting the saved game has to remove a folder that
    // is not empty.
    ASSERT_TRUE(driver.BeginSave(context, "other", data));
    EXPECT_TRUE(driver.BeginSaveGameDelete(context));
    bool folder = false;
    EXPECT_FALSE(FileExists(GetAppDataFolder() + "userdata/user2/slot1", &folder));
    context->Destroy();
    reader->Destroy();
}

TEST_F(ProfileDriverTest, NamesThatWouldLeaveTheirFolderAreRefused) {
    FilesystemProfileDriver profiles;
    ASSERT_TRUE(profiles.Init());
    UserProfile* player = profiles.AddProfile(L"Ann");
    FilesystemSaveGameDriver driver;
    // Even x..y, which would stay inside its folder, is refused: two dots in a row are enough.
    for (const char* bad : {"", "a/b", "..", "a\\b", "x..y"})
        EXPECT_EQ(driver.CreateSaveGameContext(player, bad, 0), nullptr) << bad;
    ISaveGameContext* context = driver.CreateSaveGameContext(player, "slot", 0);
    ASSERT_NE(context, nullptr);
    Buffer data;
    data.WriteLong(1);
    // From userdata/user1/slot, the path ../../users.dat leads exactly to the profile list. The
    // check after the loop shows that neither the save nor the delete touched it.
    for (const char* bad : {"", "../../users.dat", "a/b", "a\\b"}) {
        EXPECT_FALSE(driver.BeginSave(context, bad, data)) << bad;
        EXPECT_TRUE(context->HasError());
        EXPECT_FALSE(driver.BeginLoad(context, bad, false)) << bad;
        EXPECT_FALSE(driver.BeginDelete(context, bad)) << bad;
    }
    EXPECT_TRUE(hostkit::fs::ReadFile(GetAppDataFolder() + "userdata/users.dat").has_value());
    context->Destroy();
}

} // namespace
} // namespace Vilo
