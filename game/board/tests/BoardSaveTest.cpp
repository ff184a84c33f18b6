/*
 * Exercises the saving and resuming of a board, through files and through an in-memory Serialiser.
 * Most tests build a board with Played, save it, load the result into a second board and compare
 * the two by digest. The rest damage the bytes or the board first and expect the load to be
 * refused with the target unchanged. HostileSaveTest adds a good save, a target board and that
 * target's reference digest to the fixture. OldFormatGame writes a small game by hand in an older
 * layout, so pair order and literal types there are part of what is tested. The script, the
 * profile and the save file belong to the fixture and are shared within a test, so the order of
 * steps, saves and deletes matters.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <random>

#include "game/board/LightningStorm.h"
#include "game/board/tests/BoardSaveKit.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

TEST_F(BoardSaveTest, AGameResumedFromItsFilePlaysOnIdentically) {
    auto board = Played(9, 900);
    // At least one thing must be under way: a recorded move, a swap, a queued move or a board not
    // yet still. A save of a resting board would leave the in-motion state untested.
    ASSERT_FALSE(board->mMoveDataVector.empty() && board->mSwapData.empty() && board->mQueuedMoves.empty() &&
                 board->IsBoardStill())
        << "the save should catch the game in motion";
    ASSERT_TRUE(board->SaveGame(false));
    EXPECT_TRUE(board->HasSavedGame());

    // A new board of the mode resumes the file when it starts its game.
    auto loaded = std::make_unique<SavingBoard>(4);
    StartGame(*loaded);
    ASSERT_TRUE(loaded->mGameLoaded);
    EXPECT_EQ(FullDigest(*loaded), FullDigest(*board));
    // Snapshots inside the move records do not come back with a load, so a resumed game holds
    // records with empty ones.
    for (const MoveData& move : loaded->mMoveDataVector) EXPECT_EQ(move.mSnapshot.GetDataLen(), 0);

    // The script has to be copied before either board steps. Both copies then start from the same
    // script state, and a difference between the boards can only come from the boards.
    MoveScript other = script;
    for (int step = 0; step < 1000; ++step) {
        script.Step(*board);
        other.Step(*loaded);
        // Comparing after each step names the first tick at which the games part; the full digest
        // is compared only before and after the run.
        ASSERT_EQ(Digest(*loaded), Digest(*board)) << "step " << step;
    }
    EXPECT_EQ(FullDigest(*loaded), FullDigest(*board));
    // Guards against a run that agrees only because hardly any move was made.
    EXPECT_GT(script.moves, 5);
}

TEST_F(BoardSaveTest, TheSavedChunkCarriesItsPairsInOrder) {
    auto board = Played(3, 0);
    Serialiser atStart;
    // Both saves come from the same unstepped board and differ only in the update count, 0 against
    // 10. The length difference of 31 bytes is therefore exactly what the extra pairs add.
    board->mUpdateCount = 0;
    ASSERT_TRUE(board->SaveGame(atStart));
    Serialiser later;
    board->mUpdateCount = 10;
    ASSERT_TRUE(board->SaveGame(later));
    // Only a game past tick 0 carries the replay pairs 50 to 52 (the
    // recording is empty, so 53 to 56 stay out).
    EXPECT_EQ(later.GetDataLen() - atStart.GetDataLen(), 8 + 4 + 2 + 9 + 8);
    int format, version, revision;
    ASSERT_TRUE(later.ReadFileHeader(format, version, revision));
    EXPECT_EQ(version, 101);
    EXPECT_EQ(later.GetDataPtr()[24], 1); // one chunk

    // A mode with data of its own: it appends a second chunk holding pair 100, whose value is the
    // format number handed to the save hook. The position returned by WriteGameChunkHeader must be
    // kept, because FinalizeGameChunkHeader needs it once the chunk's content is written.
    struct ExtraBoard : SavingBoard {
        ExtraBoard() : SavingBoard(3) {}
        bool SaveGameExtra(Serialiser& s, int format) override {
            const long start = s.WriteGameChunkHeader(GAMECHUNK_POKER_BOARD, -1);
            s.WriteValuePair(100, format);
            s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
            return true;
        }
        void LoadGameExtra(const Serialiser& s, int format) override {
            GameChunkHeader header;
            unsigned start;
            if (s.CheckReadGameChunkHeader(GAMECHUNK_POKER_BOARD, header, start)) s.ReadValuePair(extra);
            loadedFormat = format;
        }
        // Both fields start at 0, so finding kFormat in them after the load proves that the hook
        // ran and read the pair.
        int extra = 0;
        int loadedFormat = 0;
    } extra;
    StartGame(extra);
    Serialiser withMode;
    ASSERT_TRUE(extra.SaveGame(withMode));
    // The chunk count at byte 24 includes the chunk of the mode: one from the board plus one from
    // SaveGameExtra.
    EXPECT_EQ(withMode.GetDataPtr()[24], 2);
    ASSERT_TRUE(extra.LoadGame(withMode, true));
    EXPECT_EQ(extra.extra, Serialiser::kFormat);
    EXPECT_EQ(extra.loadedFormat, Serialiser::kFormat);
}

TEST_F(BoardSaveTest, AFailedWriteKeepsThePreviousFileWhole) {
    auto board = Played(5, 400);
    ASSERT_TRUE(board->SaveGame(false));
    const std::vector<unsigned char> first = ReadFile(*board).mData;
    // Plays on so that the board no longer matches the stored file. A save that got through would
    // then change the bytes compared below.
    for (int i = 0; i < 300; ++i) script.Step(*board);
    hostkit::log::Capture(true);
    // The three points are successive stages of replacing a file: writing, flushing and renaming.
    // The write fault also lets 1000 bytes through, which covers a file cut short halfway.
    for (const char* point : {"fs.write", "fs.fsync", "fs.rename"}) {
        hostkit::fault::Spec spec;
        if (std::string(point) == "fs.write") spec.partialBytes = 1000;
        hostkit::fault::Arm(point, spec);
        EXPECT_FALSE(board->SaveGame(false)) << point;
        // Faults are disarmed before the file is read back, so the check itself runs on a normal
        // file system.
        hostkit::fault::DisarmAll();
        EXPECT_EQ(ReadFile(*board).mData, first) << point;
        const auto lines = hostkit::log::Take();
        // Taking the log on each pass keeps the counts apart: one failed save yields one line, and
        // that line names the file.
        ASSERT_EQ(lines.size(), 1u) << point;
        EXPECT_NE(lines[0].text.find("classic.sav"), std::string::npos);
    }
    hostkit::log::Capture(false);
    auto loaded = Fresh(1);
    ASSERT_TRUE(loaded->LoadGame());
}

// Damaged files fail with the file named and leave the board and the file as
// they were.
class HostileSaveTest : public BoardSaveTest {
protected:
    // The target plays without a file name and gets it only afterwards. With the name set from the
    // start it could resume the file the source has just written instead of playing its own game.
    // The checks here are EXPECT because ASSERT returns from the function, which a constructor
    // does not allow.
    HostileSaveTest() {
        auto source = Played(7, 500);
        EXPECT_TRUE(source->SaveGame(false));
        good = ReadFile(*source);
        target = Played(8, 200, L"");
        target->mName = L"classic.sav";
        before = FullDigest(*target);
    }
    // Loads the bytes from memory; true when they loaded.
    bool LoadBytes(const std::vector<unsigned char>& bytes) {
        Serialiser s;
        s.SetData(bytes);
        const bool loaded = target->LoadGame(s, true);
        // A refused load must do two things: leave the target exactly as it was, and record the
        // refusal in the Serialiser, even when the bytes could be read but their content was
        // rejected.
        if (!loaded) {
            EXPECT_EQ(FullDigest(*target), before);
            EXPECT_TRUE(s.ReadFailed());
        }
        // Checked on both outcomes, since a flag left set by an early return would outlast the
        // load.
        EXPECT_FALSE(target->mInSaveLoad);
        return loaded;
    }

    Serialiser good;
    std::unique_ptr<SavingBoard> target;
    // Digest of the target before a load. It must be taken again whenever a load succeeds or the
    // target is stepped, or the next refusal is compared with a stale state.
    std::string before;
};

TEST_F(HostileSaveTest, EveryPrefixOfASavedGameFails) {
    std::vector<unsigned char> bytes = good.mData;
    // Runs from the empty buffer up to one byte short of the whole. One target serves for every
    // length because a refused load leaves it unchanged.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + static_cast<long>(length));
        ASSERT_FALSE(LoadBytes(prefix)) << length;
    }
    // The uncut bytes load, which shows that the refusals above came from the missing tail.
    EXPECT_TRUE(LoadBytes(bytes));
}

TEST_F(HostileSaveTest, RandomBytesAndBitFlipsNeverCrash) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    for (int i = 0; i < 200; ++i) {
        std::vector<unsigned char> noise(random() % 4000);
        for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
        // Half of them with a sound header in front.
        if (i % 2 == 0) std::copy(good.mData.begin(), good.mData.begin() + 28 + 20, std::back_inserter(noise));
        EXPECT_FALSE(LoadBytes(noise));
    }
    int loaded = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<unsigned char> flipped = good.mData;
        // Flips exactly one bit: a draw of 3 gives the mask 0x08. The right side of the assignment
        // is evaluated first since C++17, so the bit is drawn before the byte position and the
        // sequence stays reproducible.
        flipped[random() % flipped.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
        if (!LoadBytes(flipped)) continue;
        // What loads plays on.
        ++loaded;
        for (int step = 0; step < 20; ++step) script.Step(*target);
        // The target now holds the flipped game, 20 steps on, so the reference for later refusals
        // moves with it.
        before = FullDigest(*target);
    }
    // Some flips only change a value to another valid one. Without at least one such load the
    // playing-on branch would never have run.
    EXPECT_GT(loaded, 0);
}

// The offsets add up from the layout: 28 bytes of file header and 20 of chunk header end at 48,
// and the grid count sits at 60. After the flag at 64 come the row at 65, the column at 67, the id
// at 69 and the piece record at 73, so the curve's form byte is 16 bytes into the record. A change
// to any earlier field shifts these numbers.
TEST_F(HostileSaveTest, HandMadeDamageFailsWithTheFileNamed) {
    // The first grid entry: occupied flag at 64, row, column, id, then the
    // piece record, whose scale curve's form byte is at 89.
    const std::vector<std::pair<const char*, std::function<void(Serialiser&)>>> cases = {
        {"bad magic", [](Serialiser& s) { s.SeekWriteByte(0), s.WriteLong(1); }},
        {"format 100", [](Serialiser& s) { s.SeekWriteByte(4), s.WriteLong(100); }},
        {"version 100", [](Serialiser& s) { s.SeekWriteByte(8), s.WriteLong(100); }},
        {"chunk count 10^9", [](Serialiser& s) { s.SeekWriteByte(24), s.WriteLong(1000000000); }},
        {"extension past the end", [](Serialiser& s) { s.SeekWriteByte(4), s.WriteLong(Serialiser::kFormat + 1), s.SeekWriteByte(16),
                                                           s.WriteLong(1 << 30); }},
        {"grid count -1", [](Serialiser& s) { s.SeekWriteByte(60), s.WriteLong(-1); }},
        {"grid count 0x40000000", [](Serialiser& s) { s.SeekWriteByte(60), s.WriteLong(0x40000000); }},
        {"row 9", [](Serialiser& s) { s.SeekWriteByte(65), s.WriteShort(9); }},
        {"curve form 3", [](Serialiser& s) { s.SeekWriteByte(89), s.WriteByte(3); }},
        {"other chunk id", [](Serialiser& s) { s.SeekWriteByte(36), s.WriteLong(5); }},
    };
    hostkit::log::Capture(true);
    for (const auto& [name, damage] : cases) {
        // Each case damages its own copy of the good save, so exactly one kind of damage is
        // present at a time.
        Serialiser bytes = good;
        damage(bytes);
        WriteFile(*target, bytes);
        EXPECT_FALSE(target->LoadGame()) << name;
        EXPECT_EQ(FullDigest(*target), before) << name;
        // A refused file stays on disk byte for byte; loading neither deletes nor repairs it.
        EXPECT_EQ(ReadFile(*target).mData, bytes.mData) << name;
        bool named = false;
        // Any one of the captured lines may carry the file name. Taking them here also keeps a
        // line of this case from counting for the next.
        for (const auto& line : hostkit::log::Take()) named |= line.text.find("classic.sav") != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
    hostkit::log::Capture(false);
}

// Damage made through the board before it saves: what the writer would never
// produce on its own.
TEST_F(HostileSaveTest, InconsistentContentFails) {
    // The damage is done to a live board and then saved normally, so the structure of the bytes is
    // sound and only a value is wrong. The refusal has to come from the reader's checks on values.
    // Several cases sit just past a limit, such as kMaxLevel + 1; the next piece id is tried at
    // kMaxCount + 2, one above the tried piece id, because it runs one ahead of the highest id.
    const std::vector<std::pair<const char*, std::function<void(Board&)>>> cases = {
        {"colour 7", [](Board& b) { b.mGrid[2][3]->mColor = 7; }},
        {"duplicate id", [](Board& b) { b.mGrid[4][4]->mId = b.mGrid[0][0]->mId; }},
        {"cell mismatch", [](Board& b) { b.mGrid[1][1]->mCol = 2; }},
        {"position beyond any cell", [](Board& b) { b.mGrid[5][2]->mY = 3.7e19f; }},
        {"position not a number", [](Board& b) { b.mGrid[5][2]->mX = std::nanf(""); }},
        {"endless fall speed", [](Board& b) { b.mGrid[0][7]->mFallVelocity = INFINITY; }},
        {"fall speed past a board a step", [](Board& b) { b.mGrid[1][7]->mFallVelocity = -5000; }},
        {"column bump far past a board a step", [](Board& b) { b.mColumnBump[3] = -1.6e29f; }},
        {"turn far past a whole turn", [](Board& b) { b.mGrid[3][3]->mRotPct = 1.9e23f; }},
        {"turn not a number", [](Board& b) { b.mGrid[3][4]->mRotPct = std::nanf(""); }},
        {"endless shake", [](Board& b) { b.mGrid[6][1]->mShakeAmount = INFINITY; }},
        {"flip phase beyond any turn", [](Board& b) { b.mGrid[7][7]->mFlipPhase = -4e30f; }},
        {"level below the first", [](Board& b) { b.mLevel = -1; }},
        {"level past the last", [](Board& b) { b.mLevel = Board::kMaxLevel + 1; }},
        {"piece id past the last", [](Board& b) { b.mGrid[2][2]->mId = Board::kMaxCount + 1; }},
        {"next piece id past the last", [](Board& b) { b.mNextPieceId = Board::kMaxCount + 2; }},
        {"update count past the last", [](Board& b) { b.mUpdateCount = Board::kMaxCount + 1; }},
        {"idle ticks below zero", [](Board& b) { b.mIdleTicks = -5; }},
        {"idle mark before the game", [](Board& b) { b.mLastMatchIdleTicks = -1001; }},
        {"speed chain below zero", [](Board& b) { b.mSpeedChain = -3; }},
        {"level bar far past full", [](Board& b) { b.mLevelBarPct = 3e30f; }},
        {"countdown bar not a number", [](Board& b) { b.mCountdownBarPct = std::nanf(""); }},
        {"speed bonus level past full", [](Board& b) { b.mSpeedBonusLevel = 1e200; }},
        {"endless Blazing Speed", [](Board& b) { b.mBlazingSpeedPct = INFINITY; }},
        {"multiplier past the last", [](Board& b) { b.mPointMultiplier = INT_MAX; }},
        {"level points below zero", [](Board& b) { b.mLevelPointsTotal = INT_MIN; }},
        {"scramble ticks past the last", [](Board& b) { b.mScrambleTicks = INT_MAX; }},
        {"continues past the last", [](Board& b) { b.mContinueCount = INT_MAX; }},
        {"fall ticks below zero", [](Board& b) { b.mFallTicks = -3; }},
        {"matches since a continue before none", [](Board& b) { b.mMatchesSinceContinue = -2; }},
        {"swap of a missing piece",
         [](Board& b) {
             // Static, because the swap keeps a pointer to the piece that the save follows after
             // this lambda has returned.
             static Piece stray(nullptr, 9999);
             SwapData swap;
             swap.mPiece1 = &stray;
             b.mSwapData.push_back(swap);
         }},
        {"swap direction 2",
         [](Board& b) {
             SwapData swap;
             // The piece is a real one from the grid, which leaves the direction as the only thing
             // wrong.
             swap.mPiece1 = b.mGrid[0][0];
             swap.mSwapDir[0] = 2;
             b.mSwapData.push_back(swap);
         }},
        {"bad embedded replay state",
         [](Board& b) {
             // The replay pairs are written only for a game past tick 0. An unstepped board at 0
             // is raised to 5 here; otherwise the bad state would never reach the bytes.
             b.mUpdateCount = std::max(b.mUpdateCount, 5);
             b.mWholeGameReplay.mState.WriteLong(12345);
         }},
    };
    for (const auto& [name, damage] : cases) {
        auto source = Played(7, 0, L"");
        // Leaves only the swaps that the damage adds.
        source->mSwapData.clear();
        damage(*source);
        Serialiser s;
        // The writer does not refuse inconsistent content, so the save has to succeed for the load
        // to be tested at all.
        ASSERT_TRUE(source->SaveGame(s)) << name;
        EXPECT_FALSE(target->LoadGame(s, true)) << name;
        EXPECT_TRUE(s.ReadFailed()) << name;
        EXPECT_EQ(FullDigest(*target), before) << name;
        // Takes the planted content out again before the source board is destroyed at the end of
        // the pass, so its teardown meets neither the stray piece nor the bad replay state.
        for (SwapData& swap : source->mSwapData) swap.mPiece1 = swap.mPiece2 = nullptr;
        source->mSwapData.clear();
        source->mWholeGameReplay.mState.Clear();
    }
}

TEST_F(BoardSaveTest, RecordReadersRefuseCountsTheDataCannotHold) {
    auto board = Fresh(1);
    Serialiser s;
    // The buffer holds just four bytes, while two queued moves alone take 26. The count 2 is thus
    // plausible in itself but not covered by the data, unlike -1 and 0x40000000.
    s.WriteLong(5);
    std::vector<QueuedMove> queued;
    std::vector<MoveData> moves;
    std::vector<SwapData> swaps;
    for (int count : {-1, 0x40000000, 2}) {
        s.SeekReadByte(0);
        // A read error stays set until cleared, so each count starts from the first byte with a
        // clean state.
        s.ClearReadError();
        EXPECT_FALSE(board->LoadQueuedMoves(s, queued, count)) << count;
        EXPECT_FALSE(board->LoadMoveData(s, moves, count, 106)) << count;
        EXPECT_FALSE(board->LoadSwapData(s, swaps, count)) << count;
        EXPECT_TRUE(queued.empty() && moves.empty() && swaps.empty());
    }
    // A move record claiming more than 41 statistics.
    Serialiser records;
    for (int word : {1, 1}) records.WriteLong(word);
    records.WriteByte(0);
    records.WriteByte(0);
    records.WriteLong(0);
    records.WriteLong(42);
    // All 42 values are really present. The reader therefore has to refuse the count itself and
    // cannot merely run out of data.
    for (int i = 0; i < 42; ++i) records.WriteLong(0);
    EXPECT_FALSE(board->LoadMoveData(records, moves, 1, 106));
    EXPECT_TRUE(records.ReadFailed());

    // A queued-move list round-trips through a plain buffer.
    Buffer plain;
    std::vector<QueuedMove> written{{10, 4, 2, 3, true, false, true}, {11, 5, 7, 0, false, true, false}};
    board->SaveQueuedMoves(plain, written);
    // Two records of 13 bytes each.
    EXPECT_EQ(plain.GetDataLen(), 26);
    ASSERT_TRUE(board->LoadQueuedMoves(plain, queued, 2));
    EXPECT_EQ(queued[1].mPieceId, 5);
    EXPECT_EQ(queued[1].mRow, 7);
    EXPECT_TRUE(queued[0].mDestroyTarget);
}

// Files of the older formats, made the way those versions wrote them: 101
// without chunk headers and without the piece's butterfly value, 102 and
// below with move records lacking their statistics count, 104 adding pair 173
// and 105 pairs 189 and 190.
Serialiser OldFormatGame(Board& board, int format) {
    Serialiser s;
    // Four words fill bytes 0 to 15: the magic number, the format, the version 101 and one more.
    for (int word : {37803, format, 101, 2}) s.WriteLong(word);
    long chunk = -1;
    // For format 101 the grid follows the four words directly and chunk stays at -1, which also
    // skips the finalising step at the end. Otherwise three more words fill bytes 16 to 27, the
    // last being the chunk count at 24.
    if (format != 101) {
        for (int word : {12, 0, 1}) s.WriteLong(word);
        chunk = s.WriteGameChunkHeader(0, -1);
    }
    s.WriteValuePair(1, 50);
    s.WriteSpecialBlock(2, 64);
    for (int cell = 0; cell < 64; ++cell) {
        // Every cell writes its flag, but only cell 9 is followed by a record: 9 = 1 * 8 + 1, so
        // row 1, column 1.
        s.WriteBoolean(cell == 9);
        if (cell != 9) continue;
        s.WriteShort(1);
        s.WriteShort(1);
        s.WriteLong(77);
        Piece piece(nullptr, 77);
        piece.mColor = 3;
        piece.mButterflyValue = 0.5f;
        piece.mCounter = 1500; // stored as one byte: 127
        Serialiser record;
        piece.Save(record);
        std::vector<unsigned char> bytes = record.mData;
        // Cuts the four bytes of the butterfly value, which start 40 bytes before the end of the
        // record. The distance is counted from the end, so fields added behind it change both
        // numbers.
        if (format == 101) bytes.erase(bytes.end() - 40, bytes.end() - 36);
        s.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    float bump[8] = {};
    int ids[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    s.WriteArrayPair(3, 8, bump);
    s.WriteArrayPair(4, 8, ids);
    s.WriteStringPair(5, MTRand().Serialize());
    // The numbers do not ascend in the file: blocks 47 to 49 stand between pairs 5 and 6, and pair
    // 173 between 36 and 37.
    s.WriteSpecialBlock(47, 0);
    s.WriteSpecialBlock(48, 1);
    std::vector<MoveData> moves(1);
    moves[0].mMoveId = 3;
    // Index 40 is the last of the 41 statistics, so the 8 comes back only if the whole array was
    // read, with or without a count in front.
    moves[0].mStats[40] = 8;
    board.SaveMoveData(s, moves, format);
    s.WriteSpecialBlock(49, 0);
    int stats[41] = {};
    stats[1] = 123;
    s.WriteArrayPair(6, 41, stats);
    s.WriteValuePair(7, 4321);
    s.WriteSpecialBlock(8, 1, 5);
    for (int i = 0; i < 5; ++i) s.WriteLong(i);
    // The type of each literal chooses how the value is written: 3L, 0.25f, 0.0 and 0 are not
    // interchangeable, even where the number is the same.
    s.WriteValuePair(9, 3L);
    s.WriteValuePair(10, 0.25f);
    s.WriteValuePair(11, 0.0f);
    // Gives pair 13 the value 4, pair 14 the value 1 and the others up to 23 the value 0; the 4 is
    // what the test expects as the level.
    for (int pair = 12; pair <= 23; ++pair) s.WriteValuePair(pair, pair == 13 ? 4 : pair == 14 ? 1 : 0);
    CurvedVal one;
    one.SetConstant(1);
    s.WriteValuePair(24, one);
    s.WriteValuePair(25, 0.0f);
    s.WriteStringPair(26, std::wstring());
    for (int pair = 27; pair <= 29; ++pair) s.WriteValuePair(pair, CurvedVal());
    s.WriteValuePair(30, 0.0f);
    s.WriteValuePair(31, 0);
    s.WriteValuePair(32, 0.0);
    for (int pair = 33; pair <= 35; ++pair) s.WriteValuePair(pair, 0);
    s.WriteValuePair(36, true);
    if (format >= 104) s.WriteValuePair(173, 0.75f);
    int combo[5] = {};
    s.WriteArrayPair(37, 5, combo);
    s.WriteValuePair(38, 0);
    s.WriteValuePair(39, 0);
    s.WriteValuePair(40, 0.0f);
    s.WriteValuePair(41, CurvedVal());
    s.WriteValuePair(42, -1);
    board.SaveReplayData(s, ReplayData());
    s.WriteValuePair(44, 10); // below the highest id: the reader raises it
    s.WriteValuePair(45, 0);
    s.WriteValuePair(46, false);
    if (format >= 105) {
        s.WriteValuePair(189, 2);
        s.WriteValuePair(190, 6);
    }
    if (chunk >= 0) s.FinalizeGameChunkHeader(static_cast<unsigned>(chunk));
    return s;
}

TEST_F(BoardSaveTest, OlderFormatsReadAsTheyWereWritten) {
    for (int format : {101, 103, 104, 105, 106}) {
        auto board = Fresh(1);
        // These three values differ from anything the file holds for them. Where a format lacks a
        // pair, the board's own value must still be there after the load, and a wrongly read or
        // reset field shows up.
        board->mFallTicks = 12;
        board->mBlazingSpeedPct = 0.125f;
        board->mContinueCount = 9;
        Serialiser s = OldFormatGame(*board, format);
        ASSERT_TRUE(board->LoadGame(s, true)) << format << " " << s.GetReadError();
        Piece* piece = board->mGrid[1][1];
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->mId, 77);
        EXPECT_EQ(piece->mColor, 3);
        EXPECT_EQ(piece->mCounter, 127);
        EXPECT_EQ(piece->mButterflyValue, format == 101 ? 0.0f : 0.5f) << format;
        // The stored next id is 10, but piece 77 is on the board, so the reader raises it to 77 +
        // 1.
        EXPECT_EQ(board->mNextPieceId, 78);
        EXPECT_EQ(board->mPoints, 4321);
        EXPECT_EQ(board->mDispPoints, 4321);
        EXPECT_EQ(board->mLevel, 4);
        EXPECT_EQ(board->mCoinDisplay, 3);
        EXPECT_EQ(board->mGameStats[1], 123);
        ASSERT_EQ(board->mMoveDataVector.size(), 1u);
        EXPECT_EQ(board->mMoveDataVector[0].mMoveId, 3);
        EXPECT_EQ(board->mMoveDataVector[0].mStats[40], 8);
        // Formats 101 and 103 lack pair 173 and keep the preset 0.125; from 104 on the stored 0.75
        // replaces it. The continue count below works the same way, with 105 as its first format.
        EXPECT_EQ(board->mBlazingSpeedPct, format >= 104 ? 0.75f : 0.125f) << format;
        EXPECT_EQ(board->mContinueCount, format >= 105 ? 2 : 9) << format;
        EXPECT_EQ(board->mFallTicks, 0) << format; // no landing time: the pieces count as landed
        EXPECT_FALSE(s.ReadFailed()) << s.GetReadError();
    }
}

TEST_F(BoardSaveTest, StatisticsFollowTheSaves) {
    auto board = Played(2, 300);
    profile.GetLiveStats()[5] = 17;
    // The profile keeps two blocks of statistics and this index says which is live. A save turns
    // it over, from 0 to 1 or back: the old block stays as the record belonging to the stored
    // game, and the new live block carries on with the same numbers.
    const int live = profile.mCurrentStatsBlock;
    ASSERT_TRUE(board->SaveGame(false));
    EXPECT_EQ(profile.mCurrentStatsBlock, 1 - live);
    EXPECT_EQ(profile.mStats[live][5], 17);
    EXPECT_EQ(profile.GetLiveStats()[5], 17);

    // Leaving for the menu in the middle of a cascade stores the state from
    // before the last move, and the statistics go back to the stored game.
    while (!(board->mMoveDataVector.size() == 1 && !board->IsGameIdle() && board->mLightningStorms.empty())) {
        // Ends the search with a failure if the script never reaches a busy board with exactly one
        // recorded move and no storm.
        ASSERT_LT(board->mUpdateCount, 100000);
        script.Step(*board);
    }
    // The 99 is counted after the last save, so it must vanish once the game falls back to the
    // stored state with its 17.
    profile.GetLiveStats()[5] = 99;
    board->mLeavingToMenu = true;
    ASSERT_TRUE(board->SaveGame(false));
    // The file is the snapshot of the last move byte for byte, not a new save of the busy board.
    EXPECT_EQ(ReadFile(*board).mData, board->mMoveDataVector.back().mSnapshot.mData);
    EXPECT_EQ(profile.GetLiveStats()[5], 17);

    // Busy with nothing to fall back to: nothing is written.
    board->mMoveDataVector.clear();
    // Both sources of a fallback are now empty, the move records and this snapshot. Deleting the
    // file as well makes HasSavedGame show whether the refused save wrote anything.
    board->mPreMoveSnapshot.Clear();
    board->DeleteSavedGame();
    EXPECT_FALSE(board->SaveGame(false));
    EXPECT_FALSE(board->HasSavedGame());
}

TEST_F(BoardSaveTest, AStormHoldsTheSaveBackToTheSnapshot) {
    auto board = Played(2, 300);
    board->mLightningStorms.push_back(new LightningStorm(board.get(), board->mGrid[0][0], 1));
    Serialiser s;
    // Saving into a Serialiser has no fallback and is refused while a storm is running; the file
    // save below succeeds by storing the snapshot.
    EXPECT_FALSE(board->SaveGame(s));
    board->mPreMoveSnapshot.Clear();
    // A stand-alone four-byte snapshot serves as a marker: a file of length 4 can only be this
    // snapshot. The move records are cleared so that none of theirs is taken first.
    board->mPreMoveSnapshot.WriteLong(37803);
    board->mMoveDataVector.clear();
    ASSERT_TRUE(board->SaveGame(false));
    EXPECT_EQ(ReadFile(*board).GetDataLen(), 4);
}

TEST_F(BoardSaveTest, APreReplayCopyResumesAfterAStopDuringAReplay) {
    auto board = Played(6, 300);
    ASSERT_TRUE(board->SaveGame(true));
    EXPECT_GT(board->mPreReplayState.GetDataLen(), 0);
    // Taken before the board plays on, since this is the state the resumed game has to return to.
    const std::string atReplay = FullDigest(*board);
    for (int i = 0; i < 300; ++i) script.Step(*board);
    ASSERT_TRUE(board->SaveGame(false));
    // With this state at 2, LoadGame takes the copy made by SaveGame(true) instead of the later
    // ordinary save, and sets the state back to 0 once it has loaded.
    profile.mReplayStates[0] = 2;
    auto resumed = Fresh(1);
    ASSERT_TRUE(resumed->LoadGame());
    EXPECT_EQ(FullDigest(*resumed), atReplay);
    EXPECT_EQ(profile.mReplayStates[0], 0);
}

TEST_F(BoardSaveTest, ABoardWithoutAFileNameIsNeverSaved) {
    auto board = Played(2, 100, L"");
    // Only the file operations need a name; a nameless board can still be saved into a Serialiser,
    // as InconsistentContentFails does.
    EXPECT_FALSE(board->SaveGame(false));
    EXPECT_FALSE(board->SaveGame(true));
    EXPECT_FALSE(board->HasSavedGame());
    EXPECT_FALSE(board->LoadGame());
    board->DeleteSavedGame();

    // With a name, deleting removes the file.
    auto named = Played(2, 100);
    ASSERT_TRUE(named->SaveGame(false));
    named->DeleteSavedGame();
    EXPECT_FALSE(named->HasSavedGame());
}

// A board taken out of the widget tree saves a game still running, and
// nothing once its game is over.
TEST_F(BoardSaveTest, ARunningGameIsSavedWhenTheBoardLeavesTheTree) {
    auto board = Played(5, 40);
    for (int gameOverState : {2, 0}) {
        // Removes what an earlier pass or save left behind, so the check at the end sees only what
        // this removal wrote.
        board->DeleteSavedGame();
        board->mGameOverState = gameOverState;
        manager()->AddWidget(board.get());
        // Leaving the tree is what triggers the save, so the state has to be set before this call.
        // It also takes the board from the manager before the unique_ptr destroys it.
        manager()->RemoveWidget(board.get());
        EXPECT_EQ(board->HasSavedGame(), gameOverState == 0) << gameOverState;
    }
}

} // namespace
} // namespace gametest
