/*
 * Exercises the high-score tables in memory and on disk: placing submitted scores, generating
 * defaults, reading both file versions and surviving damaged files or failed writes.
 * HighScoreFixture builds file images field by field, so that tests can spoil a chosen one. The
 * fixture class puts one manager and one profile into the application, because submitting reaches
 * the profile's best scores and the saving code by way of it.
 */
#include "game/player/HighScoreMgr.h"

#include <random>
#include <set>

#include "framework/foundation/Buffer.h"
#include "game/player/Profile.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

namespace fs = hostkit::fs;

std::vector<int> Scores(const HighScoreTable& table) {
    std::vector<int> scores;
    for (const auto& entry : table.mEntries) scores.push_back(entry.mScore);
    return scores;
}

// A high-score file of version 1 (no entry counts) or 2, with one table
// whose entries carry the given scores; checked marks entries with a good check word.
Buffer HighScoreFixture(int version, const std::wstring& id, const std::vector<int>& scores, bool checked = true) {
    Buffer b;
    // The header is fixed: version in bytes 0-3, the magic number in 4-7 and the table count in
    // 8-11. The damage test patches these offsets, so the order matters there as well.
    b.WriteLong(version);
    b.WriteLong(static_cast<int>(HighScoreMgr::kMagic));
    b.WriteLong(1);
    b.WriteUTF8String(id);
    b.WriteUTF8String(id);
    b.WriteShort(0);
    // Version 1 has no count and implies ten entries, so its callers must pass ten scores.
    if (version >= 2) b.WriteLong(static_cast<int>(scores.size()));
    for (size_t i = 0; i < scores.size(); ++i) {
        const std::wstring name = L"P" + std::to_wstring(i);
        b.WriteUTF8String(name);
        b.WriteLong(scores[i]);
        b.WriteLong(1700000000);
        b.WriteShort(static_cast<short>(i));
        // Id 0 stands for an entry without a profile; the load test expects the current profile's
        // 42 in its place, while 9 is kept.
        b.WriteLong(i == 0 ? 0 : 9);
        b.WriteBoolean(true);
        // A word computed for score-1 no longer fits the stored score, which imitates an edited
        // file.
        b.WriteLong(HighScoreMgr::CheckWord(checked ? scores[i] : scores[i] - 1, name));
    }
    return b;
}

class HighScoreMgrTest : public GameAppTest {
protected:
    HighScoreMgrTest() {
        app->mProfile = &profile;
        app->mHighScoreMgr = &manager;
        profile.mProfileId = 42;
    }
    // Both objects are members and die before the base class's part. A fatal assertion may leave a
    // test early, so faults still armed are cleared here too.
    ~HighScoreMgrTest() override {
        app->mProfile = nullptr;
        app->mHighScoreMgr = nullptr;
        hostkit::fault::DisarmAll();
    }
    static std::string FilePath() { return fs::DocumentsDir() + "/users/hiscores.dat"; }

    Profile profile;
    HighScoreMgr manager;
};

TEST_F(HighScoreMgrTest, SubmitPlacesBelowEqualScoresAndKeepsTen) {
    HighScoreTable* table = manager.GetOrCreateTable(L"CLASSIC");
    EXPECT_EQ(table->mMode, 0);
    EXPECT_FALSE(table->Submit(L"Ann", -1, 1)); // -1 never enters a table of empty entries
    // A score of 0 enters, but GenerateDefaults still treats the table as empty and fills its ten
    // places, from 50000 up to 50000+9*10000=140000.
    EXPECT_TRUE(table->Submit(L"Ann", 0, 1));
    table->GenerateDefaults(50000, 10000, -1, false);
    EXPECT_EQ(Scores(*table), (std::vector<int>{140000, 130000, 120000, 110000, 100000, 90000, 80000, 70000,
                                                60000, 50000}));
    manager.mChanged = false;
    EXPECT_TRUE(table->Submit(L"Ann", 110000, 7)); // rank 3's score: goes to rank 4
    EXPECT_EQ(table->mEntries[4].mName, L"Ann");
    EXPECT_EQ(table->mEntries[4].mPicture, 7);
    EXPECT_EQ(table->mEntries[4].mProfileId, 42);
    EXPECT_TRUE(table->mEntries[4].mNew && table->mEntries[4].mPlayerEntry);
    EXPECT_EQ(table->mEntries[4].mTime, static_cast<int>(hostkit::clock::WallSeconds()));
    EXPECT_EQ(table->mEntries[9].mScore, 60000); // the old rank 9 dropped out
    EXPECT_TRUE(manager.mChanged);
    // An equal score goes below the old one, and below rank 9 there is no place.
    EXPECT_FALSE(table->Submit(L"Bob", 60000, 1)); // rank 9's score
    EXPECT_EQ(profile.mBestScores[0], 110000);
    EXPECT_EQ(profile.mBestScoresOfDay[0], 110000);

    // A quest table has mode 7: no best score of the profile moves.
    HighScoreTable* quest = manager.GetOrCreateTable(L"Some Quest");
    EXPECT_EQ(quest->mMode, 7);
    EXPECT_TRUE(quest->Submit(L"Ann", 999999, 1));
    EXPECT_EQ(profile.mBestScores[0], 110000);
}

TEST_F(HighScoreMgrTest, DefaultsFollowBaseStepAndUpperStepWithDistinctNames) {
    HighScoreTable* table = manager.GetOrCreateTable(L"CLASSIC");
    // Counting from the bottom, five steps of 5000 lead from 35000 to 60000, then the upper step
    // of 10000 leads on to 100000.
    table->GenerateDefaults(35000, 5000, 10000, true);
    EXPECT_EQ(Scores(*table),
              (std::vector<int>{100000, 90000, 80000, 70000, 60000, 55000, 50000, 45000, 40000, 35000}));
    std::set<std::wstring> names;
    for (const auto& entry : table->mEntries) {
        names.insert(entry.mName);
        EXPECT_EQ(entry.mTime, 0);
        EXPECT_EQ(entry.mProfileId, -1);
        EXPECT_FALSE(entry.mPlayerEntry || entry.mNew);
        EXPECT_TRUE(entry.mPicture >= 0 && entry.mPicture < 30);
    }
    EXPECT_EQ(names.size(), 10u);
    // A table whose top entry holds a score is left alone.
    table->mEntries[0].mScore = 5;
    table->GenerateDefaults(1, 1, 1, true);
    EXPECT_EQ(table->mEntries[1].mScore, 90000);

    const std::wstring generated = table->mEntries[3].mName;
    // The player takes the same name as a generated entry, so the rename has to tell them apart by
    // more than the name.
    table->Submit(generated, 95000, 2);
    manager.RenameDefaultScore(Upper(generated)); // names compare without case
    int replaced = 0, kept = 0;
    for (const auto& entry : table->mEntries) {
        replaced += entry.mName == HighScoreMgr::kReplacementName;
        kept += entry.mName == generated;
    }
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(kept, 1); // the player's own entry keeps the name
}

TEST_F(HighScoreMgrTest, FileRoundTripsAndReadsVersionOneAndEditedScores) {
    manager.GenerateDefaults(L"POKER", 50000, 10000, 50000, true);
    manager.Submit(L"POKER", L"Ann", 77777, 3); // saves at once through the application
    const auto file = fs::ReadFile(FilePath());
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[0], 2);

    HighScoreMgr reread;
    ASSERT_TRUE(reread.Load(FilePath()));
    ASSERT_EQ(reread.mTables.size(), 1u);
    const HighScoreTable& poker = reread.mTables.at(L"POKER");
    EXPECT_EQ(Scores(poker), Scores(manager.mTables.at(L"POKER")));
    EXPECT_EQ(poker.mMode, 6);
    EXPECT_FALSE(reread.mChanged);

    Buffer v1 = HighScoreFixture(1, L"ZEN", {900, 800, 700, 600, 500, 400, 300, 200, 100, 1});
    ASSERT_TRUE(reread.Load(v1));
    EXPECT_EQ(reread.mTables.size(), 2u); // tables not in the file stay
    EXPECT_EQ(reread.mTables.at(L"ZEN").mEntries[9].mScore, 1);
    EXPECT_EQ(reread.mTables.at(L"ZEN").mEntries[0].mProfileId, 42); // a player entry without an id
    EXPECT_EQ(reread.mTables.at(L"ZEN").mEntries[1].mProfileId, 9);
    Buffer saved;
    reread.Save(saved);
    EXPECT_EQ(saved.GetDataPtr()[0], 2);

    HighScoreMgr edited;
    // With a wrong check word the score is cut to its remainder by 256 and the entry is kept. The
    // remainder has the sign of the score: 1000 gives 232 and -1000 gives -232.
    ASSERT_TRUE(edited.Load(HighScoreFixture(2, L"ZEN", {1000, -1000}, false)));
    EXPECT_EQ(edited.mTables.at(L"ZEN").mEntries[0].mScore, 1000 % 256);
    EXPECT_EQ(edited.mTables.at(L"ZEN").mEntries[1].mScore, -1000 % 256);
    EXPECT_EQ(edited.mTables.at(L"ZEN").mEntries[0].mName, L"P0");

    // Entries beyond ten are read and dropped.
    HighScoreMgr many;
    ASSERT_TRUE(many.Load(HighScoreFixture(2, L"ZEN", std::vector<int>(12, 5))));
    EXPECT_EQ(many.mTables.at(L"ZEN").mEntries[9].mScore, 5);
}

TEST_F(HighScoreMgrTest, DamagedFilesLoadNothing) {
    const Buffer good = HighScoreFixture(2, L"ZEN", {9, 8, 7});
    const std::vector<uint8_t> bytes(good.GetDataPtr(), good.GetDataPtr() + good.GetDataLen());
    std::vector<std::vector<uint8_t>> files;
    std::vector<uint8_t> badMagic = bytes;
    badMagic[4] ^= 1;
    files.push_back(badMagic);
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = 0xFF; // 0x7FFFFFFF tables
    hugeCount[11] = 0x7F;
    files.push_back(hugeCount);
    for (size_t length = 0; length < bytes.size(); length += 3)
        files.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(length));
    std::mt19937 random(5);
    for (int i = 0; i < 20; ++i) {
        // The good version and magic number are kept so that the reader gets past them and into
        // the random bytes; the fixed seed repeats the same files on each run.
        std::vector<uint8_t> file(bytes.begin(), bytes.begin() + 8);
        for (int n = 0; n < 200; ++n) file.push_back(static_cast<uint8_t>(random()));
        files.push_back(file);
    }
    for (const auto& file : files) {
        Buffer buffer;
        buffer.SetData(file);
        // Starting from no tables and a set flag shows that a failed load neither leaves half a
        // table behind nor clears the unsaved mark.
        manager.mTables.clear();
        manager.mChanged = true;
        EXPECT_FALSE(manager.Load(buffer));
        EXPECT_TRUE(manager.mTables.empty());
        EXPECT_TRUE(manager.mChanged);
    }
}

TEST_F(HighScoreMgrTest, FailedReadsAndWritesShowTheirPopupsAndKeepTheOldFile) {
    const std::string kPopup = "iPhoneOSAppDriver::Popup: "; // how the platform shows a popup in the log
    hostkit::log::Capture(true);
    EXPECT_FALSE(manager.Load(FilePath()));
    auto lines = hostkit::log::Take();
    // The check after this one is a prefix test: rfind with position 0 can match at the very start
    // and nowhere else.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text.rfind(std::string(kPopup) + "Failed to read high score file!\nPlease contact customer support", 0),
              0u);

    manager.GenerateDefaults(L"CLASSIC", 35000, 5000, 10000, true);
    ASSERT_TRUE(manager.Save(FilePath()));
    const auto before = fs::ReadFile(FilePath());
    // Makes the tables in memory differ from the saved file, so a write that got through would
    // show.
    manager.GetOrCreateTable(L"CLASSIC")->Submit(L"Ann", 1000000, 1);
    // Saving can fail while writing, flushing or renaming. The old bytes must survive each of
    // these, the changed flag must stay set for a later save, and the popup must name the path.
    for (const char* point : {"fs.write", "fs.fsync", "fs.rename"}) {
        hostkit::fault::Arm(point, {.code = EIO, .times = hostkit::fault::kForever, .partialBytes = 7});
        EXPECT_FALSE(manager.Save(FilePath()));
        hostkit::fault::DisarmAll();
        EXPECT_TRUE(manager.mChanged);
        EXPECT_EQ(fs::ReadFile(FilePath()), before);
        lines = hostkit::log::Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, kPopup + "Failed to create high score file!\n\n" + FilePath() +
                                         "\n\nPlease contact customer support at support@qv3.example.");
    }
    hostkit::log::Capture(false);
    HighScoreMgr reread;
    ASSERT_TRUE(reread.Load(FilePath()));
    // 100000 is the top default from the first save, not the 1000000 submitted afterwards.
    EXPECT_EQ(reread.mTables.at(L"CLASSIC").mEntries[0].mScore, 100000);
}

} // namespace
} // namespace gametest
