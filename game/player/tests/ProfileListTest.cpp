/*
 * Checks how Profile keeps players on disk: creating, loading, renaming and deleting them, and
 * reading player lists that are damaged or name players who cannot be loaded. The fixture class
 * stores players and lists in the users folder, and the tests compare the state of a Profile with
 * the files and folders found there. A player has a listed name and a folder derived from it, and
 * several names can lead to one folder, which is why many checks look at both.
 */
#include <cstdio>
#include <random>

#include "framework/app/Dialog.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "game/player/tests/ProfileFixture.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"

namespace gametest {
namespace {

namespace fs = hostkit::fs;

class ProfileListTest : public GameAppTest {
protected:
    ProfileListTest() {
        app->mRanks = {L"a", L"b", L"c"};
        app->mRegKey = "Qo\\Qv3";
    }
    // A failed ASSERT leaves a test early, so an armed fault is cleared here as well and cannot
    // reach the next test.
    ~ProfileListTest() override { hostkit::fault::DisarmAll(); }

    static std::string UsersDir() { return fs::DocumentsDir() + "/users"; }
    // Keeps folders alone, so users.dat does not show up, and returns a set, so the order of the
    // directory listing does not matter.
    static std::set<std::string> Folders() {
        std::set<std::string> folders;
        for (const std::string& name : fs::List(UsersDir()))
            if (fs::Stat(UsersDir() + "/" + name).isDir) folders.insert(name);
        return folders;
    }
    // ASSERT_TRUE needs a function returning void, and on failure it ends this helper, not the
    // calling test.
    static void StoreList(const Buffer& list) {
        ASSERT_TRUE(fs::MakeFolders(UsersDir()).ok());
        ASSERT_TRUE(fs::WriteFileAtomic(UsersDir() + "/users.dat", std::span(list.GetDataPtr(), list.GetDataLen())).ok());
    }
    // A player with a profile file on disk.
    static void StorePlayer(const std::wstring& name, int gamesFinished) {
        // The name decides the folder, and gamesFinished serves as a marker that shows a test
        // whose file was loaded.
        Profile p;
        p.mName = name;
        p.mGamesFinished = gamesFinished;
        ASSERT_TRUE(p.WriteProfile());
    }
};

TEST_F(ProfileListTest, APlayersLifeSurvivesARestart) {
    Profile ann;
    ASSERT_TRUE(ann.CreateProfile(L"Ann", true));
    // A game: statistics kept, rank points banked at game over and applied by the end screen,
    // a badge earned and not yet announced, a charge spent.
    ann.GetLiveStats()[0] = 95;
    ann.GetLiveStats()[4] = 1200;
    Board board;
    board.mRankPoints = 300000;
    ann.UpdateRank(&board, true);
    ann.mGamesFinished += 1;
    ann.mBadgeLevels[21] = 5;
    ann.mUnannouncedBadges.push_back(21);
    ann.AddRecentBadge(21);
    ann.AddToolCharges(0, -1);
    ann.UpdateRank(&board, false);
    ASSERT_TRUE(ann.WriteProfile());

    // A fresh object plays the restarted program: it shares the files and the app with ann, but
    // none of her fields.
    Profile restarted;
    std::wstring current;
    restarted.ReadProfileList(current);
    EXPECT_EQ(current, L"Ann");
    std::string lastUser;
    ASSERT_TRUE(app->RegistryReadString("LastUser", &lastUser));
    EXPECT_EQ(lastUser, "Ann");
    ASSERT_TRUE(restarted.LoadProfile(current, false));
    EXPECT_EQ(restarted.GetLiveStats()[4], 1200);
    // Live statistic 0 was set to 95, which is 1 minute and 35 seconds.
    EXPECT_EQ(restarted.GetTotalTimePlayed(), L"01:35");
    EXPECT_EQ(restarted.mRankPoints, 650);
    // The second UpdateRank brings the rank points level with the banked ones: both are 650 for
    // the board's 300000.
    EXPECT_EQ(restarted.mBankedRankPoints, 650);
    EXPECT_EQ(restarted.mRank, 1);
    EXPECT_EQ(restarted.mGamesFinished, 1);
    EXPECT_EQ(restarted.mBadgeLevels[21], 5);
    EXPECT_EQ(restarted.mUnannouncedBadges, std::vector<int>{21});
    EXPECT_EQ(restarted.mRecentBadges[0], 21);
    EXPECT_EQ(restarted.mToolCharges[0], 0);
    EXPECT_EQ(restarted.mProfileId, ann.mProfileId);

    ASSERT_TRUE(restarted.CreateProfile(L"Bob", true));
    ASSERT_TRUE(restarted.WriteProfile());
    EXPECT_EQ(Folders(), (std::set<std::string>{"Ann", "Bob"}));
    ASSERT_TRUE(restarted.RenameProfile(L"Bob", L"Carl"));
    EXPECT_EQ(Folders(), (std::set<std::string>{"Ann", "Carl"}));
    EXPECT_EQ(restarted.mName, L"Carl");
    // Only the letter case changes, so the folder stays Carl while the list takes CARL. Name and
    // folder may thus differ in case from here on.
    ASSERT_TRUE(restarted.RenameProfile(L"Carl", L"CARL"));
    EXPECT_EQ(Folders(), (std::set<std::string>{"Ann", "Carl"}));
    // Ann is not the current player here, so the deletion leaves the loaded CARL in place.
    restarted.DeleteProfile(L"Ann");
    ASSERT_TRUE(restarted.WriteProfileList());
    EXPECT_EQ(Folders(), (std::set<std::string>{"Carl"}));

    // The case-only rename still loads after a restart.
    Profile again;
    again.ReadProfileList(current);
    EXPECT_EQ(current, L"CARL");
    EXPECT_EQ(again.mProfileNames, std::vector<std::wstring>{L"CARL"});
    EXPECT_TRUE(again.LoadProfile(current, false));
}

TEST_F(ProfileListTest, CreatingAListedNameOrATakenFolderIsRefused) {
    Profile p;
    ASSERT_TRUE(p.CreateProfile(L"Bob", true));
    ASSERT_TRUE(p.WriteProfile());
    // Both ! and ? become _ in a folder name, so this player gets Bob_, apart from the folder of
    // Bob.
    ASSERT_TRUE(p.CreateProfile(L"Bob!", true));
    ASSERT_TRUE(p.WriteProfile());
    // Kept to show that the refused creation of "Bob?" leaves the file of the folder's owner
    // untouched.
    const auto bobFile = fs::ReadFile(UsersDir() + "/Bob_/profile.dat");
    ASSERT_TRUE(bobFile);

    // Names are compared without regard to case, and the message shows the listed spelling, Bob.
    EXPECT_FALSE(p.CreateProfile(L"bob", true));
    Dialog* dialog = app->GetDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mHeader, L"SAME NAME");
    EXPECT_EQ(dialog->mBody, L"There is already a user named Bob");
    EXPECT_EQ(dialog->mFooter, L"OK");
    // Removed so that the next check reads the dialog of the second refusal and not this one.
    app->KillDialog(0);

    EXPECT_FALSE(p.CreateProfile(L"Bob?", true)); // the folder of "Bob!"
    EXPECT_EQ(app->GetDialog(0)->mBody, L"There is already a user named Bob!");
    EXPECT_EQ(fs::ReadFile(UsersDir() + "/Bob_/profile.dat"), bobFile);
    // A refusal changes neither the list nor the current player, who is still the last one
    // created.
    EXPECT_EQ(p.mProfileNames, (std::vector<std::wstring>{L"Bob", L"Bob!"}));
    EXPECT_EQ(p.mName, L"Bob!");
}

TEST_F(ProfileListTest, RenameRefusesOtherPlayersAndKeepsTheFolderOnAFailedMove) {
    Profile p;
    for (const wchar_t* name : {L"Ann", L"Bob!", L"Cid"}) {
        ASSERT_TRUE(p.CreateProfile(name, true));
        ASSERT_TRUE(p.WriteProfile());
    }
    const auto names = p.mProfileNames;
    EXPECT_FALSE(p.RenameProfile(L"Ann", L"cid"));  // listed
    EXPECT_FALSE(p.RenameProfile(L"Ann", L"Bob?")); // the folder of "Bob!"
    EXPECT_FALSE(p.RenameProfile(L"Ann", L""));
    // Saving also goes through fs.rename, so one pass is let through and the fault hits the move
    // of Ann's file.
    hostkit::fault::Arm("fs.rename", {.skip = 1}); // the save of the current player passes
    EXPECT_FALSE(p.RenameProfile(L"Ann", L"Dee"));
    hostkit::fault::DisarmAll();
    EXPECT_EQ(p.mProfileNames, names);
    // The new folder Dee exists before the move and stays after the failure; Ann keeps her folder
    // and her file.
    EXPECT_EQ(Folders(), (std::set<std::string>{"Ann", "Bob_", "Cid", "Dee"}));
    EXPECT_TRUE(fs::Stat(UsersDir() + "/Ann/profile.dat").exists);
    // Two names of one folder: only the list changes.
    EXPECT_TRUE(p.RenameProfile(L"Bob!", L"Bob?"));
    EXPECT_TRUE(fs::Stat(UsersDir() + "/Bob_/profile.dat").exists);
    // The new name goes to the end of the list instead of taking the old one's place.
    EXPECT_EQ(p.mProfileNames, (std::vector<std::wstring>{L"Ann", L"Cid", L"Bob?"}));
}

TEST_F(ProfileListTest, UnloadablePlayersLeaveTheListButKeepTheirFolders) {
    StorePlayer(L"c", 3);
    ASSERT_TRUE(fs::MakeFolders(UsersDir() + "/a").ok());
    ASSERT_TRUE(fs::WriteFileAtomic(UsersDir() + "/a/profile.dat", fs::Bytes{1, 2, 3, 4, 5, 6, 7, 8}).ok());
    ASSERT_TRUE(fs::WriteFileAtomic(UsersDir() + "/a/classic.sav", fs::Bytes{9}).ok());
    // Three cases in one list: a has a profile file of eight junk bytes, b has no folder, and c
    // can be loaded.
    StoreList(ProfileListFixture(L"a", 10, {L"a", L"b", L"c"}));

    Profile p;
    std::wstring current;
    p.ReadProfileList(current);
    // The current name comes back as stored even though a has just left the list, so a caller
    // cannot assume that it can be loaded.
    EXPECT_EQ(current, L"a");
    EXPECT_EQ(p.mProfileNames, std::vector<std::wstring>{L"c"});
    EXPECT_EQ(p.mGamesFinished, 3);
    EXPECT_GE(p.mNextProfileId, 10);
    EXPECT_EQ(p.mInstallValueA, 0x0102030405060708);
    EXPECT_TRUE(fs::Stat(UsersDir() + "/a/classic.sav").exists);
    Profile reread;
    reread.ReadProfileList(current);
    EXPECT_EQ(reread.mProfileNames, std::vector<std::wstring>{L"c"}); // the list was written again

    // Puts the dropped names back by hand, so that GetAnyProfile has to pass over a and b before
    // it reaches c.
    p.mProfileNames = {L"a", L"b", L"c"};
    p.mName = L"";
    EXPECT_TRUE(p.GetAnyProfile());
    EXPECT_EQ(p.mName, L"c");
    EXPECT_EQ(p.mProfileNames, std::vector<std::wstring>{L"c"});
    p.mProfileNames = {L"a"};
    EXPECT_FALSE(p.GetAnyProfile());
    EXPECT_FALSE(p.LoadProfile(L"a", false));
    EXPECT_TRUE(fs::Stat(UsersDir() + "/a").exists);
}

// Loading a listed player keeps the names listed before and after it.
TEST_F(ProfileListTest, LoadingPlayersKeepsTheWholeList) {
    StorePlayer(L"b", 2);
    StorePlayer(L"c", 3);
    StoreList(ProfileListFixture(L"b", 10, {L"b", L"c"}));
    Profile p;
    std::wstring current;
    p.ReadProfileList(current);
    EXPECT_EQ(p.mProfileNames, (std::vector<std::wstring>{L"b", L"c"}));
    EXPECT_EQ(p.mGamesFinished, 3); // the last one loaded
    // Reading the list loads its players one after another into the same object, which now holds
    // c. The current player b has to be loaded again.
    ASSERT_TRUE(p.LoadProfile(current, false));
    EXPECT_EQ(p.mGamesFinished, 2);
    EXPECT_EQ(p.mProfileNames, (std::vector<std::wstring>{L"b", L"c"}));
}

// A listed player's folder spelt in another letter case is still found, and
// the players read after it load their own files.
TEST_F(ProfileListTest, ListedPlayersLoadWhateverTheLetterCaseOfTheirFolder) {
    StorePlayer(L"Ann", 4);
    StorePlayer(L"Bob", 5);
    // Changes the folder on disk alone; the list stored next still says Ann.
    ASSERT_EQ(::rename((UsersDir() + "/Ann").c_str(), (UsersDir() + "/aNN").c_str()), 0);
    StoreList(ProfileListFixture(L"Ann", 10, {L"Ann", L"Bob"}));
    Profile p;
    std::wstring current;
    p.ReadProfileList(current);
    EXPECT_EQ(p.mProfileNames, (std::vector<std::wstring>{L"Ann", L"Bob"}));
    // The 5 shows that Bob's own file was read after Ann's; loading Ann below must bring back 4.
    EXPECT_EQ(p.mGamesFinished, 5);
    ASSERT_TRUE(p.LoadProfile(L"Ann", false));
    EXPECT_EQ(p.mGamesFinished, 4);
}

TEST_F(ProfileListTest, DamagedPlayerListsNeverCrashOrLoseFolders) {
    StorePlayer(L"c", 3);
    const Buffer good = ProfileListFixture(L"c", 5, {L"c"});
    const std::vector<uint8_t> bytes(good.GetDataPtr(), good.GetDataPtr() + good.GetDataLen());
    // The fixed seed gives the same random files on each run, so a failure can be repeated.
    std::mt19937 random(3);
    struct Case {
        std::vector<uint8_t> file;
        bool rewritten; // replaced by a list of the object's state
    };
    std::vector<Case> cases;
    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] ^= 1;
    std::vector<uint8_t> version9 = bytes;
    // Byte 4 is the first byte of the version, right after the four of the magic.
    version9[4] = 9;
    cases.push_back({badMagic, true});
    cases.push_back({version9, true});
    // Cuts start at 6, so magic and version stay whole and the damage lies in what follows:
    // lengths 6, 11, 16 and so on, short of the full file.
    for (size_t length = 6; length < bytes.size(); length += 5)
        cases.push_back({std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)), false});
    for (int i = 0; i < 10; ++i) {
        // A good header lets the reader get as far as the 300 random bytes. The false below means
        // that a rewrite is not checked, not that it is forbidden.
        std::vector<uint8_t> file(bytes.begin(), bytes.begin() + 6);
        for (int n = 0; n < 300; ++n) file.push_back(static_cast<uint8_t>(random()));
        cases.push_back({file, false});
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(fs::WriteFileAtomic(UsersDir() + "/users.dat", c.file).ok());
        Profile p;
        // A stale name that the read must remove even when it rejects the header; the loop below
        // accepts c alone, or an empty list.
        p.mProfileNames = {L"x"};
        std::wstring current;
        p.ReadProfileList(current);
        for (const std::wstring& name : p.mProfileNames) EXPECT_TRUE(name == L"c") << ToString(name);
        if (c.rewritten) {
            EXPECT_NE(fs::ReadFile(UsersDir() + "/users.dat"), c.file);
        }
        EXPECT_TRUE(fs::Stat(UsersDir() + "/c/profile.dat").exists);
    }
}

} // namespace
} // namespace gametest
