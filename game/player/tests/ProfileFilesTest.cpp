/*
 * Checks that player profiles survive being written, read back, upgraded, damaged and interrupted.
 * FillDistinct gives the fields recognisable values, and the tests either save such a profile
 * directly or let ProfileFixture build the file image of a given version, which Store puts where
 * the loader looks. Loading also changes the application and the global purchase flag, so the
 * round-trip test resets these before reading. Snapshot records the whole data folder before and
 * after an operation, which also reveals files that should not have been left behind.
 */
#include <gmock/gmock.h>

#include <random>

#include "framework/app/Dialog.h"
#include "game/player/Profile.h"
#include "game/player/tests/ProfileFixture.h"
#include "game/services/AppStoreGlobals.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

namespace fs = hostkit::fs;

// Sets every field of the file table to a value of its own, away from the defaults.
void FillDistinct(Profile& p) {
    // One counter runs through both arrays, so a value read into the wrong place or the wrong
    // array shows up.
    int next = 100;
    for (auto& block : p.mStats)
        for (int s = 0; s < Profile::kNumStats; ++s) block[s] = 1000 + s; // both blocks equal: a save at rest
    for (int& v : p.mStartOfDayStats) v = next++;
    for (int& v : p.mStoredValues) v = next++;
    for (int i = 0; i < Profile::kNumBadges; ++i) {
        p.mBadgeLevels[i] = i % 6;
        p.mBadgeLevelsLastShown[i] = (i + 1) % 5;
    }
    p.mEndlessModeFlags[1] = p.mEndlessModeFlags[3] = true;
    p.mDayOfYear = 201;
    p.mYear = 126;
    p.mCustomCursors = true;
    // Sets bits 0, 19 and 31; the top bit shows whether the full 32 bits are kept.
    p.mTutorialFlags = 0x80080001u;
    p.mStoredShort = -3;
    p.mQuestMenuPage = 4;
    p.mQuestMenuFlag = true;
    p.mStoredFlags[7] = p.mStoredFlags[39] = true;
    p.mStoredText1 = L"t\u00EBxt";
    p.mStoredText2 = L"\u4E2D";
    p.mStoredFlag = true;
    p.mStoredMap = {{L"k1", L"v1"}, {L"k2", L""}};
    for (int i = 0; i < 5; ++i) p.mStoredBytes[i] = 250 + i;
    // 5000000000 does not fit in 32 bits, and 4294967295 is the largest value that does when
    // unsigned, so a narrowed field would be noticed.
    p.mRankPoints = 5000000000LL;
    p.mSecondPoints = 4294967295LL;
    p.mRank = static_cast<int>(p.GetRankAtPoints(p.mRankPoints));
    p.mSecondRank = static_cast<int>(p.GetRankAtPoints(p.mSecondPoints));
    p.mGameData1 = 11;
    p.mGameData2 = 12;
    p.mQuestKindsStarted = 0b1010;
    p.mBreathModulation = true;
    p.mBreathIndicator = false;
    p.mBreathSpeed = 0.25f;
    p.mAmbientSoundOn = p.mBinauralOn = p.mAffirmationsOn = p.mSubliminalAffirmations = true;
    p.mAmbientSoundFile = "rain.caf";
    p.mBinauralFile = "alpha.bin";
    p.mAffirmationFile = "calm.txt";
    p.mAffirmationSpeed = 0.75f;
    p.mAffirmationVisibility = 0.125f;
    p.mQuestHelpShown[0] = p.mQuestHelpShown[39] = true;
    p.mUsageSharing = p.mPartnerMarketing = p.mPublisherMarketing = true;
    p.mAutoHint = p.mPromotions = false;
    p.mProfilePictureId = 17;
    p.mRecentBadges[0] = 23;
    p.mRecentBadges[1] = 0;
    p.mRecentBadges[2] = 9;
    p.mAmbientSoundIdx = 2;
    p.mAffirmationSetIdx = 5;
    p.mRatePromptState = 2;
    p.mRatePromptTime = 777;
    p.mMainMenuOptionsFlag = true;
    p.mGamesFinished = 321;
    // The repeated badge 3 is kept by the file; the version test counts three entries.
    p.mUnannouncedBadges = {3, 21, 3};
    p.mProfileId = 55;
    p.mSiblingNotices[0][1] = p.mSiblingNotices[1][0] = true;
    p.mInitialBadgeReportPending = false;
    p.mRecentScoreIdx = 2;
    for (int i = 0; i < 3; ++i) p.mRecentScores[i] = 50000 * (i + 1);
    for (int m = 0; m < Profile::kNumModes; ++m) {
        p.mPendingGameCenterScores[m] = 9000 + m;
        p.mReplayStates[m] = m % 3;
        p.mSuperToolCharges[m] = 40 + m;
    }
    p.mBankedRankPoints = 4000000000LL;
    for (int i = 0; i < 4; ++i) p.mToolCharges[i] = 30 + i;
    p.mSpareToolCharges[0] = 61;
    p.mSpareToolCharges[1] = 62;
    for (int h = 0; h < Profile::kNumHints; ++h) p.mHints[h] = h % 2 == 0;
    p.mLastSuperAdTime = 0x123456789AULL;
    p.mPurchaseCount = -2;
}

class ProfileFilesTest : public GameAppTest {
protected:
    ProfileFilesTest() {
        app->mRanks = {L"a", L"b", L"c"};
        // The flag is global and outlives a test, so it is cleared before and after.
        gAppNoAdPurchased = false;
    }
    ~ProfileFilesTest() override {
        hostkit::fault::DisarmAll();
        gAppNoAdPurchased = false;
    }

    static void Store(const std::wstring& name, const Buffer& bytes) {
        const std::string path = Profile::GetProfilePath(name);
        ASSERT_TRUE(fs::MakeFolders(Vilo::GetFileDir(path)).ok());
        ASSERT_TRUE(fs::WriteFileAtomic(path, std::span(bytes.GetDataPtr(), bytes.GetDataLen())).ok());
    }
    // Comparing two saved images covers the fields the file holds without naming them one by one.
    static std::vector<uint8_t> Saved(const Profile& p) {
        Buffer buffer;
        p.SaveToBuffer(buffer);
        return std::vector<uint8_t>(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    }
    // Every file below the data folder with its bytes.
    static std::map<std::string, fs::Bytes> Snapshot() {
        std::map<std::string, fs::Bytes> files;
        const std::string root = fs::DataDir();
        std::vector<std::string> pending = {root};
        while (!pending.empty()) {
            const std::string dir = pending.back();
            pending.pop_back();
            for (const std::string& name : fs::List(dir)) {
                const std::string path = dir + "/" + name;
                if (fs::Stat(path).isDir)
                    pending.push_back(path);
                else
                    files[path] = fs::ReadFile(path).value_or(fs::Bytes{});
            }
        }
        return files;
    }
    static std::set<std::string> Folders() {
        const std::vector<std::string> names = fs::List(fs::DocumentsDir() + "/users");
        std::set<std::string> folders;
        for (const std::string& name : names)
            if (fs::Stat(fs::DocumentsDir() + "/users/" + name).isDir) folders.insert(name);
        return folders;
    }
};

// Slash, backslash, colon and non-ASCII characters become an underscore, and so does each dot of
// "..", so "a\..\b" has four between its letters and ".." cannot climb out of the users folder.
// Brackets, spaces and digits stay, and an empty name gets _temp.
TEST_F(ProfileFilesTest, FolderRuleKeepsEveryNameInsideItsOwnFolder) {
    for (auto [name, folder] : std::vector<std::pair<std::wstring, std::string>>{
             {L"A/b:c", "users\\A_b_c"},
             {L"\u00EB", "users\\_"},
             {L"[x] 9", "users\\[x] 9"},
             {L"", "users\\_temp"},
             {L"\\", "users\\_"},
             {L"..", "users\\__"},
             {L"a\\..\\b", "users\\a____b"}})
        EXPECT_EQ(Profile::GetProfileDir(name), folder);
}

TEST_F(ProfileFilesTest, EveryFieldRoundTripsThroughVersion86) {
    Profile written;
    FillDistinct(written);
    written.mName = L"Ann";
    // These values belong to the application or are global, yet they are stored in the profile
    // file.
    app->mPlayerAge = 33;
    app->mDMExtraTimeCount = 4;
    for (int i = 0; i < 5; ++i) app->mAdsServed[i] = i + 1;
    gAppNoAdPurchased = true;
    ASSERT_TRUE(written.WriteProfile());
    const fs::Bytes file = *fs::ReadFile(Profile::GetProfilePath(L"Ann"));
    EXPECT_EQ(file[4], 86);

    // Cleared so that the values checked below can come from nothing but the file.
    app->mPlayerAge = app->mDMExtraTimeCount = 0;
    std::fill(std::begin(app->mAdsServed), std::end(app->mAdsServed), 0);
    gAppNoAdPurchased = false;
    app->mMetricsEnabled = false;
    Profile read;
    ASSERT_TRUE(read.LoadProfileHelper(L"Ann"));
    EXPECT_FALSE(read.IsCorrupted());
    EXPECT_EQ(Saved(read), Saved(written));
    EXPECT_EQ(read.mRankPoints, 5000000000LL);
    EXPECT_EQ(read.mName, L"Ann");
    EXPECT_EQ(read.mProfileNames, std::vector<std::wstring>{L"Ann"});
    EXPECT_EQ(app->mPlayerAge, 33);
    EXPECT_EQ(app->mDMExtraTimeCount, 4);
    EXPECT_EQ(app->mAdsServed[4], 5);
    EXPECT_TRUE(gAppNoAdPurchased);
    EXPECT_TRUE(app->mMetricsEnabled); // the consent's copy
}

TEST_F(ProfileFilesTest, OlderVersionsLoadWithTheOlderColumnsValues) {
    Profile source;
    FillDistinct(source);
    // The versions lie on both sides of the steps checked below: 71 lacks much, 75 to 80 fill part
    // of it and 85 lacks the newest columns.
    for (int version : {71, 75, 76, 80, 85}) {
        SCOPED_TRACE(version);
        Store(L"Old", ProfileFixture(source, version, {true, 44, {1, 2, 3, 4, 5}, 6}));
        Profile held; // what the object holds before the load
        // Values unlike those of the source, so the checks can tell a loaded field from one that
        // the file lacks and the load left alone. With version 80, for example, the age 44 is read
        // but the tool charges stay 99.
        held.mPendingGameCenterScores[2] = held.mReplayStates[2] = 1;
        held.mBankedRankPoints = 7;
        held.mToolCharges[0] = held.mSuperToolCharges[5] = 99;
        held.mHints[Profile::HINT_C] = false;
        held.mLastSuperAdTime = 5;
        held.mPartnerMarketing = held.mPublisherMarketing = false;
        held.mPromotions = true;
        app->mPlayerAge = 8;
        Profile p(held);
        ASSERT_TRUE(p.LoadProfileHelper(L"Old"));
        ASSERT_FALSE(p.IsCorrupted());
        EXPECT_EQ(p.GetLiveStats()[37], 1037);
        // A version 71 file has shorter arrays: statistic 37 and badge 9 are read, statistic 38
        // and badge 10 come out as 0.
        EXPECT_EQ(p.GetLiveStats()[38], version == 71 ? 0 : 1038);
        EXPECT_EQ(p.mBadgeLevels[9], 3);
        EXPECT_EQ(p.mBadgeLevels[10], version == 71 ? 0 : 4);
        EXPECT_EQ(p.mProfileId, version == 71 ? 1 : 55);
        EXPECT_EQ(p.mUnannouncedBadges.size(), version == 71 ? 0u : 3u);
        EXPECT_EQ(p.mBadgeLevelsLastShown[1], version == 71 ? 1 : 2);
        EXPECT_EQ(p.mInitialBadgeReportPending, version == 71);
        EXPECT_EQ(p.mRecentScores[2], version == 71 ? 0 : 150000);
        EXPECT_THAT(p.mRecentBadges, ::testing::ElementsAre(23, 0, 9));
        EXPECT_EQ(p.mPendingGameCenterScores[2], version < 74 ? 1 : 9002);
        EXPECT_EQ(p.mReplayStates[2], version < 75 ? 1 : 2);
        EXPECT_EQ(p.mBankedRankPoints, version < 75 ? 7 : 4000000000LL);
        EXPECT_EQ(p.mRankPoints, 5000000000LL);
        // Below version 86 the rate prompt fields are not taken from the source's 2 and 777; the
        // time becomes statistic 0, here 1000.
        EXPECT_EQ(p.mRatePromptState, 0);
        EXPECT_EQ(p.mRatePromptTime, 1000); // statistic 0
        EXPECT_EQ(app->mPlayerAge, version < 78 ? 8 : 44);
        EXPECT_EQ(p.mToolCharges[0], version < 82 ? 99 : 30);
        EXPECT_EQ(p.mHints[Profile::HINT_C], version < 82 ? false : true);
        EXPECT_EQ(p.mSuperToolCharges[5], version < 83 ? 99 : 45);
        EXPECT_EQ(p.mLastSuperAdTime, version < 83 ? 5u : 0x123456789AULL);
        EXPECT_EQ(p.mPromotions, version < 84);
        EXPECT_EQ(p.mPartnerMarketing, version >= 85);
        // The source has true here, but a version 85 file does not yet carry this column.
        EXPECT_FALSE(p.mPublisherMarketing);
    }
}

TEST_F(ProfileFilesTest, AFileSavedWhileTheBoardWasBusyResumesFromTheSnapshot) {
    Profile source;
    FillDistinct(source);
    // Different numbers in the two blocks show which one was taken: statistic 5 is 2005 in the
    // snapshot and 1005 in the live block.
    for (int s = 0; s < Profile::kNumStats; ++s) source.mStats[1][s] = 2000 + s; // the snapshot block
    for (bool busy : {true, false}) {
        source.mSavedGameBusy = busy;
        Store(L"Busy", ProfileFixture(source, 86));
        Profile p;
        ASSERT_TRUE(p.LoadProfileHelper(L"Busy"));
        EXPECT_EQ(p.GetLiveStats()[5], busy ? 2005 : 1005);
        EXPECT_EQ(p.mStats[0][5], p.mStats[1][5]); // the other block is a copy of the live one
    }
}

TEST_F(ProfileFilesTest, CountsLongerThanTheArrayKeepItsLengthAndSkipTheRest) {
    Profile source;
    FillDistinct(source);
    const Buffer file = ProfileFixture(source, 86);
    std::vector<uint8_t> bytes(file.GetDataPtr(), file.GetDataPtr() + file.GetDataLen());
    // The start-of-day statistics (after magic, version, rank, day, year and
    // the counted live block) claim two values more than the array holds.
    const size_t count = 20 + 4 + 4 * Profile::kNumStats;
    // The offset is five four-byte fields, the live block's count and its values. This check stops
    // the test if the layout has moved, before it patches the wrong byte.
    ASSERT_EQ(bytes[count], Profile::kNumStats);
    // Just the lowest byte of the count is patched, so the new count must stay below 256.
    bytes[count] = Profile::kNumStats + 2;
    const size_t end = count + 4 + 4 * Profile::kNumStats;
    // The two extra values, 1 and 2, go directly behind the array's own. If the reader did not
    // skip them, the fields after them would be read eight bytes out of place.
    bytes.insert(bytes.begin() + static_cast<long>(end), {1, 0, 0, 0, 2, 0, 0, 0});
    Buffer longer;
    longer.SetData(std::move(bytes));
    Store(L"Long", longer);

    Profile p;
    ASSERT_TRUE(p.LoadProfileHelper(L"Long"));
    ASSERT_FALSE(p.IsCorrupted());
    EXPECT_TRUE(std::equal(std::begin(p.mStartOfDayStats), std::end(p.mStartOfDayStats), source.mStartOfDayStats));
    EXPECT_TRUE(std::equal(std::begin(p.mStoredValues), std::end(p.mStoredValues), source.mStoredValues));
    EXPECT_EQ(p.mLastSuperAdTime, source.mLastSuperAdTime);
}

TEST_F(ProfileFilesTest, KilledWritesLeaveTheOldFilesWhole) {
    Profile p;
    FillDistinct(p);
    p.mName = L"Ann";
    p.mProfileNames = {L"Ann"};
    ASSERT_TRUE(p.WriteProfile());
    ASSERT_TRUE(p.WriteProfileList());
    const auto before = Snapshot();
    p.mGamesFinished = 999;
    p.mProfileNames.push_back(L"Bob");
    for (const char* point : {"fs.write", "fs.fsync", "fs.rename"}) {
        SCOPED_TRACE(point);
        hostkit::fault::Arm(point, {.code = EIO, .times = hostkit::fault::kForever, .partialBytes = 10});
        EXPECT_FALSE(p.WriteProfile());
        EXPECT_FALSE(p.WriteProfileList());
        hostkit::fault::DisarmAll();
        // Compares the whole data folder, so a half-written temporary file left behind would fail
        // too.
        EXPECT_EQ(Snapshot(), before);
        Profile fresh;
        std::wstring current;
        fresh.ReadProfileList(current);
        EXPECT_EQ(current, L"Ann");
        // The old count arrives through ReadProfileList alone; no separate load is asked for here.
        EXPECT_EQ(fresh.mGamesFinished, 321);
        EXPECT_EQ(fresh.mProfileNames, std::vector<std::wstring>{L"Ann"});
    }
}

TEST_F(ProfileFilesTest, DamagedProfileFilesFailOrResetWithoutTouchingOtherFiles) {
    Profile good;
    FillDistinct(good);
    good.mName = L"Other";
    ASSERT_TRUE(good.WriteProfile());
    const Buffer full = ProfileFixture(good, 86);
    const std::vector<uint8_t> bytes(full.GetDataPtr(), full.GetDataPtr() + full.GetDataLen());

    // Refused means that the load returns false and leaves the object as it was. Corrupted means
    // that it returns true but gives the player default values and marks the profile corrupted.
    enum class Outcome { Refused, Corrupted };
    struct Case {
        std::string what;
        std::vector<uint8_t> file;
        Outcome outcome;
    };
    std::vector<Case> cases;
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> file = bytes;
        std::copy(with.begin(), with.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    // The offsets follow the file's start: magic number at 0, version at 4 and the live
    // statistics' count at 20. Versions 70 and 87 lie just outside the range 71 to 86.
    cases.push_back({"bad magic", patched(0, {0, 0, 0, 0}), Outcome::Refused});
    cases.push_back({"version 70", patched(4, {70}), Outcome::Refused});
    cases.push_back({"version 87", patched(4, {87}), Outcome::Refused});
    cases.push_back({"empty", {}, Outcome::Refused});
    cases.push_back({"huge statistics count", patched(20, {0xFF, 0xFF, 0xFF, 0x7F}), Outcome::Corrupted});
    // From length 8 on the magic number and the version are intact, so the load begins and then
    // runs out of data. Steps of 7 make the cuts fall inside fields too, and the case after the
    // loop loses a single byte.
    for (size_t length = 8; length < bytes.size(); length += 7)
        cases.push_back({"truncated to " + std::to_string(length),
                         std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)),
                         Outcome::Corrupted});
    cases.push_back({"truncated by one", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), Outcome::Corrupted});

    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> file(bytes.begin(), bytes.begin() + 8);
        std::vector<uint8_t> whole;
        for (int n = 0; n < 600; ++n) {
            // One file keeps the good header and gets random data behind it, the other is random
            // from the first byte and fails on its header.
            file.push_back(static_cast<uint8_t>(random()));
            whole.push_back(static_cast<uint8_t>(random()));
        }
        cases.push_back({"random body", file, Outcome::Corrupted});
        cases.push_back({"random file", whole, Outcome::Refused});
    }

    Store(L"Bad", Buffer());
    const std::string path = Profile::GetProfilePath(L"Bad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs::WriteFileAtomic(path, c.file).ok());
        // Taken after the damaged file is in place: loading must not repair, delete or replace it,
        // nor touch the other player's file.
        const auto before = Snapshot();
        Profile p;
        p.mName = L"Keep";
        p.mToolCharges[0] = 5;
        hostkit::log::Capture(true);
        const bool loaded = p.LoadProfileHelper(L"Bad");
        const auto lines = hostkit::log::Take();
        hostkit::log::Capture(false);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().text.find(path), std::string::npos);
        EXPECT_EQ(Snapshot(), before);
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(p.mName, L"Keep");
            EXPECT_EQ(p.mToolCharges[0], 5);
        } else if (p.IsCorrupted()) {
            // A random body may also happen to parse; a damaged one resets the player.
            EXPECT_TRUE(loaded);
            // The reset player goes by the name that was asked for, with default charges in place
            // of 5.
            EXPECT_EQ(p.mName, L"Bad");
            EXPECT_EQ(p.mToolCharges[0], 20);
            EXPECT_EQ(p.mSuperToolCharges[6], 10);
        } else {
            EXPECT_EQ(c.what, "random body");
        }
        // Random data that happens to parse must still yield levels and badge ids within range.
        for (int level : p.mBadgeLevels) EXPECT_TRUE(level >= 0 && level <= 5);
        for (int id : p.mUnannouncedBadges) EXPECT_TRUE(id >= 0 && id < 24);
    }

    // A missing file is refused naming the file that was asked for.
    ASSERT_TRUE(fs::Remove(path).ok());
    Profile missing;
    hostkit::log::Capture(true);
    EXPECT_FALSE(missing.LoadProfileHelper(L"Bad"));
    const auto lines = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find(path), std::string::npos) << lines.back().text;
}

TEST_F(ProfileFilesTest, ZenFileNamesMustBePlainNames) {
    Profile source;
    FillDistinct(source);
    // One name climbs out of its folder and the other contains a backslash. Both come back empty
    // while the plain name is kept, and the profile itself still loads.
    source.mAmbientSoundFile = "../../users/users.dat";
    source.mBinauralFile = "sub\\x.bin";
    Store(L"Zen", ProfileFixture(source, 86));
    Profile p;
    ASSERT_TRUE(p.LoadProfileHelper(L"Zen"));
    EXPECT_EQ(p.mAmbientSoundFile, "");
    EXPECT_EQ(p.mBinauralFile, "");
    EXPECT_EQ(p.mAffirmationFile, "calm.txt");
}

} // namespace
} // namespace gametest
