// The saved game pair by pair and record by record: an independent reader
// of the layout walks what the board writes, and every field of the board
// chunk, the piece record and the swap record comes back where it was.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/board/Announcement.h"
#include "game/board/Background.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardSaveKit.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

// Reads a saved game's bytes by the written layout alone, without the
// serialiser's readers. Record layouts are strings of field letters: i
// int32, f float, s int16, B byte, b bool, c curved value.
class LayoutWalker {
public:
    // Keeps a reference, and reading moves the buffer's own position. A test can therefore mix
    // direct reads with walker calls on one serialiser, and each carries on where the last
    // stopped. The buffer has to outlive the walker.
    explicit LayoutWalker(const Buffer& bytes) : b(bytes) {}

    // 'B' and 'b' both take one byte; the two letters only tell the reader of a layout which
    // fields are flags.
    void Field(char kind) {
        switch (kind) {
        case 'i': b.ReadLong(); break;
        case 'f': b.ReadFloat(); break;
        case 's': b.ReadShort(); break;
        case 'B':
        case 'b': b.ReadByte(); break;
        case 'c': Curve(); break;
        default: ADD_FAILURE() << "unknown field " << kind;
        }
    }
    void Record(const std::string& layout) {
        for (char kind : layout) Field(kind);
    }
    // A curve has no fixed length. A form byte comes first: form 1 is followed by one double, form
    // 2 by a narrow string and 48 more bytes (2 + 12 + 4 + 16 + 6 + 8), and other forms by
    // nothing. So a record holding curves can only be stepped over by walking it.
    void Curve() {
        const int form = b.ReadByte();
        if (form == 1) b.ReadDouble();
        if (form != 2) return;
        Narrow();
        for (int i = 0; i < 2 + 12 + 4 + 16 + 6 + 8; ++i) b.ReadByte();
    }
    // The length is a 16-bit count of bytes with no terminator after them; a zero length reads
    // nothing more.
    int Narrow() {
        const int length = b.ReadShort();
        for (int i = 0; i < length; ++i) b.ReadByte();
        return length;
    }
    // A pair's id word, then its value by kind: i int, l long, f float, d
    // double, b bool, c curve, n narrow string, w wide string, I int array,
    // F float array, X byte buffer, 1 and 2 special blocks. Answers the
    // value's count (arrays, strings, buffers, blocks), else 0.
    int Pair(int id, uint32_t tag, char kind) {
        // The id sits in the low bits of the word and the type in the high ones. Pair 47 as a
        // special block, for example, is 0x80100000 | 47 = 0x8010002F. A mismatch is reported but
        // the walk goes on, so later failures may only follow from the first.
        const auto word = static_cast<uint32_t>(b.ReadLong());
        EXPECT_EQ(word, static_cast<uint32_t>(id) | tag) << "pair " << id;
        switch (kind) {
        // Ints, longs and floats all take four bytes, so one read serves for the three and only
        // the tag tells them apart.
        case 'i':
        case 'l':
        case 'f': b.ReadLong(); return 0;
        case 'd': b.ReadDouble(); return 0;
        case 'b': b.ReadByte(); return 0;
        case 'c': Curve(); return 0;
        case 'n': return Narrow();
        case 'w': {
            // The count is in characters, while each is stored as one to four UTF-8 bytes. The
            // lead byte tells how many follow: 0x41 has none, and 0xC3, which begins an e with an
            // acute accent, has one.
            const int count = b.ReadShort();
            for (int i = 0; i < count; ++i) {
                const int lead = b.ReadByte();
                const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
                for (int k = 0; k < more; ++k) b.ReadByte();
            }
            return count;
        }
        case 'I':
        case 'F':
        case 'X': {
            const int count = b.ReadLong();
            // For arrays the count is in elements of four bytes, for a byte buffer in bytes: 8
            // floats skip 32 bytes, while a buffer of 8 skips 8.
            for (int i = 0; i < count * (kind == 'X' ? 1 : 4); ++i) b.ReadByte();
            return count;
        }
        // Only the count is read. The records come next and are left to the caller, who has to
        // walk exactly that many before asking for another pair.
        case '1': return b.ReadLong();
        case '2': {
            const int count = b.ReadLong();
            // This block states the size of its sections after their count, and the sections
            // themselves are again left to the caller.
            EXPECT_EQ(b.ReadLong(), 5) << "pair " << id << " section size";
            return count;
        }
        default: ADD_FAILURE() << "unknown pair kind " << kind; return 0;
        }
    }

    const Buffer& b;
};

// The written layouts of the records in the board chunk.
const std::string kPieceRecord = "ffifcccfbbbbbbbbsiiicBBiiiBBisiibBsffffffffff"; // 45 fields
// The first int is the first piece's id, so it lies at the very start of a record; the swap test
// relies on that when it overwrites it. The two curves make the length vary from record to record.
const std::string kSwapRecord = "iiBBccbsbbb";
const std::string kQueuedMoveRecord = "iiBBbbb"; // 13 bytes
// The closing 41 ints match the 41 statistics that pair 6 holds for the whole board. With the 18
// bytes before them a move record is 182 bytes long.
const std::string kMoveRecord = "iiBBii" + std::string(41, 'i');

// The lowest bit used by a tag is 0x100000, well above the highest id, 192, so joining the two
// with OR loses nothing. The int tag is zero, which leaves an int pair's word equal to its bare
// id.
constexpr uint32_t kInt = 0, kLong = 0x200000, kFloat = 0x800000, kDouble = 0x900000, kBool = 0xA00000,
                   kCurve = 0x1000000, kNarrow = 0x2000000, kWide = 0x3000000, kIntArray = 0x10000000,
                   kFloatArray = 0x10800000, kBytes = 0x20600000, kSpecial1 = 0x80100000u, kSpecial2 = 0x90100000u;

class BoardSaveLayoutTest : public BoardSaveTest {
protected:
    // A game caught in motion, with a swap, a move record, a queued move and
    // a whole-game recording in its lists, so that every block has records.
    std::unique_ptr<SavingBoard> Busy() {
        auto board = Played(9, 600);
        Piece* a = board->mGrid[7][0];
        Piece* b = board->mGrid[7][1];
        // The script may have left a swap under way. One is added only if it has not, and only if
        // both corner cells hold a piece, so a caller that needs a swap still has to check the
        // list.
        if (board->mSwapData.empty() && a != nullptr && b != nullptr) {
            SwapData& swap = board->mSwapData.emplace_back();
            swap.mPiece1 = a;
            swap.mPiece2 = b;
            swap.mSwapDir[0] = 1;
        }
        if (board->mMoveDataVector.empty()) board->mMoveDataVector.emplace_back().mMoveId = 0;
        // Due 40 updates ahead of the board's present count. It asks for the first corner piece to
        // go to row 7, column 1, the cell next to it, and falls back to piece id 1 if the corner
        // is empty.
        board->mQueuedMoves.push_back({board->mUpdateCount + 40, a != nullptr ? a->mId : 1, 7, 1, false, true, false});
        ReplayData& whole = board->mWholeGameReplay;
        auto start = Fresh(5);
        // The recording's start state is a complete saved game of another board, nested as bytes
        // inside this one's. EXPECT is used because ASSERT cannot return from a function that
        // yields a value.
        EXPECT_TRUE(start->SaveGame(whole.mState));
        // The numbers differ within each record, so that two fields exchanged on the way through
        // the file would show.
        whole.mQueuedMoves = {{3, 4, 5, 6, true, false, true}, {7, 8, 1, 2, false, true, false}};
        whole.mTutorialBits = 0x55;
        whole.mStateInfos = {StateInfo{{1, 2, 0, 4, 5}}};
        whole.mReserved = 9;
        return board;
    }
};

// Every pair of the board chunk in its order with its id, type tag and
// count, each record block in its layout, and nothing after pair 192.
TEST_F(BoardSaveLayoutTest, TheBoardChunkIsWrittenPairByPair) {
    auto board = Busy();
    // Without this an empty swap list would let block 47 pass with no record walked.
    ASSERT_FALSE(board->mSwapData.empty());
    Serialiser s;
    ASSERT_TRUE(board->SaveGame(s));
    LayoutWalker w(s);
    // Seven words open the file, 28 bytes in all; the sixth is the application's game mode. The
    // qualified calls read through Buffer itself and leave the Serialiser's own readers out of it.
    const int header[7] = {37803, 107, 101, 2, 12, app->mGameMode, 1};
    for (int word : header) EXPECT_EQ(s.Buffer::ReadLong(), word);
    for (int word : {4557, 20, 0}) EXPECT_EQ(s.Buffer::ReadLong(), word);
    // Kept for the end of the test, where it has to account for every byte after the two headers.
    const int dataSize = s.Buffer::ReadLong();
    EXPECT_EQ(s.Buffer::ReadLong(), 28);

    EXPECT_EQ(w.Pair(1, kInt, 'i'), 0);
    ASSERT_EQ(w.Pair(2, kSpecial1, '1'), 64);
    int pieces = 0;
    for (int cell = 0; cell < 64; ++cell) {
        // Each of the 64 cells begins with a presence byte. An empty cell is that zero byte alone,
        // with no position, id or record after it.
        if (s.Buffer::ReadByte() == 0) continue;
        ++pieces;
        // Cells run row by row, so cell 19 has to state row 2 and column 3.
        EXPECT_EQ(s.Buffer::ReadShort(), cell / 8);
        EXPECT_EQ(s.Buffer::ReadShort(), cell % 8);
        // The id stands ahead of the piece record and is not one of its 45 fields.
        const int id = s.Buffer::ReadLong();
        EXPECT_EQ(id, board->mGrid[cell / 8][cell % 8]->mId);
        w.Record(kPieceRecord);
    }
    // A nearly full board is wanted, since a walk over mostly empty cells would say little about
    // the piece record.
    EXPECT_GT(pieces, 50);
    EXPECT_EQ(w.Pair(3, kFloatArray, 'F'), 8);
    EXPECT_EQ(w.Pair(4, kIntArray, 'I'), 8);
    EXPECT_EQ(w.Pair(5, kNarrow, 'n'), 2500);
    struct Block {
        int id;
        const std::string& layout;
        size_t count;
    };
    // Blocks 47 to 49 are written between pairs 5 and 6: ids do not rise through the chunk, so the
    // order of these checks is the order in the file. The counts come from the live lists, and
    // each record is walked so that pair 6 is met at the right byte.
    for (const Block& block : {Block{47, kSwapRecord, board->mSwapData.size()},
                               Block{48, kMoveRecord, board->mMoveDataVector.size()},
                               Block{49, kQueuedMoveRecord, board->mQueuedMoves.size()}}) {
        const int count = w.Pair(block.id, kSpecial1, '1');
        EXPECT_EQ(count, static_cast<int>(block.count)) << block.id;
        for (int i = 0; i < count; ++i) w.Record(block.layout);
    }
    EXPECT_EQ(w.Pair(6, kIntArray, 'I'), 41);
    w.Pair(7, kInt, 'i');
    const int sections = w.Pair(8, kSpecial2, '2');
    EXPECT_EQ(sections, static_cast<int>(board->mPointBreakdown.size()));
    // One section is five ints, the size the block itself has just stated.
    for (int i = 0; i < sections; ++i) w.Record("iiiii");
    struct Scalar {
        int id;
        uint32_t tag;
        char kind;
    };
    // The order matters as much as the tags. Pair 173 comes straight after 36 and before 37, so a
    // new pair has to be entered here where it is written, not where its number would put it.
    const std::vector<Scalar> middle = {
        {9, kLong, 'l'},   {10, kFloat, 'f'}, {11, kFloat, 'f'}, {12, kInt, 'i'},  {13, kInt, 'i'},  {14, kInt, 'i'},
        {15, kInt, 'i'},   {16, kInt, 'i'},   {17, kInt, 'i'},   {18, kInt, 'i'},  {19, kInt, 'i'},  {20, kInt, 'i'},
        {21, kInt, 'i'},   {22, kInt, 'i'},   {23, kInt, 'i'},   {24, kCurve, 'c'}, {25, kFloat, 'f'}, {26, kWide, 'w'},
        {27, kCurve, 'c'}, {28, kCurve, 'c'}, {29, kCurve, 'c'}, {30, kFloat, 'f'}, {31, kInt, 'i'},  {32, kDouble, 'd'},
        {33, kInt, 'i'},   {34, kInt, 'i'},   {35, kInt, 'i'},   {36, kBool, 'b'},  {173, kFloat, 'f'}};
    for (const Scalar& pair : middle) w.Pair(pair.id, pair.tag, pair.kind);
    EXPECT_EQ(w.Pair(37, kIntArray, 'I'), 5);
    for (const Scalar& pair : std::vector<Scalar>{{38, kInt, 'i'}, {39, kInt, 'i'}, {40, kFloat, 'f'},
                                                  {41, kCurve, 'c'}, {42, kInt, 'i'}})
        w.Pair(pair.id, pair.tag, pair.kind);
    // The whole-game recording (the board is past tick 0).
    w.Pair(50, kInt, 'i');
    EXPECT_EQ(w.Pair(51, kNarrow, 'n'), 9); // "Corvandel"
    // The count equals the nested state's length in bytes, so the recorded start state is stored
    // whole.
    EXPECT_EQ(w.Pair(52, kBytes, 'X'), board->mWholeGameReplay.mState.GetDataLen());
    const int queued = w.Pair(53, kSpecial1, '1');
    EXPECT_EQ(queued, 2);
    for (int i = 0; i < queued; ++i) w.Record(kQueuedMoveRecord);
    w.Pair(54, kInt, 'i');
    const int infos = w.Pair(55, kSpecial1, '1');
    EXPECT_EQ(infos, 1);
    // A state check is five ints, as in the {1, 2, 0, 4, 5} that Busy puts in.
    for (int i = 0; i < infos; ++i) w.Record("iiiii");
    // After 56 the ids drop back to 44 to 46 and then jump to 189.
    for (const Scalar& pair : std::vector<Scalar>{{56, kInt, 'i'}, {44, kInt, 'i'}, {45, kInt, 'i'}, {46, kBool, 'b'},
                                                  {189, kInt, 'i'}, {190, kInt, 'i'}, {191, kCurve, 'c'},
                                                  {192, kInt, 'i'}})
        w.Pair(pair.id, pair.tag, pair.kind);
    // The chunk's own header is five words, 20 bytes, after the file's 28. The stated data size
    // therefore has to cover exactly what the walk consumed; the next check adds that the file
    // ends there.
    EXPECT_EQ(s.GetCurrReadBytePos(), 28 + 20 + dataSize);
    EXPECT_EQ(s.GetCurrReadBytePos(), s.GetDataLen());
}

// Each field of the board chunk comes back on a fresh board, distinct from
// the fresh board's own value: a field written or read out of its place,
// or dropped, shows.
TEST_F(BoardSaveLayoutTest, EveryBoardFieldComesBackInItsPlace) {
    // One entry per field: set gives it a value a fresh board does not have, and get turns it into
    // text so that one loop can compare ints, floats, curves and lists. A field added to the chunk
    // is covered by adding an entry.
    struct Field {
        const char* name;
        std::function<void(Board&)> set;
        std::function<std::string(Board&)> get;
    };
    // Type and output are enough here, as the entries set their curves to constants.
    const auto curve = [](CurvedVal& c) { return std::to_string(c.mCurveType) + ":" + std::to_string(c.GetOutVal()); };
    const auto text = [](auto value) { return std::to_string(value); };
    const std::vector<Field> fields = {
        {"update count", [](Board& b) { b.mUpdateCount = 37; }, [&](Board& b) { return text(b.mUpdateCount); }},
        {"column bump", [](Board& b) { b.mColumnBump[3] = 2.5f; }, [&](Board& b) { return text(b.mColumnBump[3]); }},
        {"column move id", [](Board& b) { b.mColumnMoveId[5] = 9; }, [&](Board& b) { return text(b.mColumnMoveId[5]); }},
        {"generator", [](Board& b) { for (int i = 0; i < 5; ++i) b.mRand.Next(); }, [](Board& b) { return b.mRand.Serialize(); }},
        {"statistics", [](Board& b) { b.mGameStats[7] = 11, b.mGameStats[40] = 3; },
         [&](Board& b) { return text(b.mGameStats[7]) + text(b.mGameStats[40]); }},
        {"points", [](Board& b) { b.mPoints = 1234; }, [&](Board& b) { return text(b.mPoints); }},
        {"breakdown", [](Board& b) { b.mPointBreakdown = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}; },
         [&](Board& b) {
             // The commas keep neighbouring values apart, so 1 and 23 do not read like 12 and 3.
             std::string all;
             for (const auto& section : b.mPointBreakdown)
                 for (int value : section) all += text(value) + ",";
             return all;
         }},
        {"coins", [](Board& b) { b.mCoinsFound = 17; }, [&](Board& b) { return text(b.mCoinsFound); }},
        {"level bar", [](Board& b) { b.mLevelBarPct = 0.3f; }, [&](Board& b) { return text(b.mLevelBarPct); }},
        {"countdown bar", [](Board& b) { b.mCountdownBarPct = 0.6f; }, [&](Board& b) { return text(b.mCountdownBarPct); }},
        {"level points", [](Board& b) { b.mLevelPointsTotal = 4321; }, [&](Board& b) { return text(b.mLevelPointsTotal); }},
        {"level", [](Board& b) { b.mLevel = 3; }, [&](Board& b) { return text(b.mLevel); }},
        {"multiplier", [](Board& b) { b.mPointMultiplier = 4; }, [&](Board& b) { return text(b.mPointMultiplier); }},
        {"move counter", [](Board& b) { b.mMoveCounter = 12; }, [&](Board& b) { return text(b.mMoveCounter); }},
        {"reserved int", [](Board& b) { b.mReservedInt = 5; }, [&](Board& b) { return text(b.mReservedInt); }},
        {"fall delay", [](Board& b) { b.mFallDelay = 6; }, [&](Board& b) { return text(b.mFallDelay); }},
        {"match count", [](Board& b) { b.mMatchCount = 7; }, [&](Board& b) { return text(b.mMatchCount); }},
        {"game ticks", [](Board& b) { b.mGameTicks = 8000; }, [&](Board& b) { return text(b.mGameTicks); }},
        {"idle ticks", [](Board& b) { b.mIdleTicks = 900; }, [&](Board& b) { return text(b.mIdleTicks); }},
        {"last match", [](Board& b) { b.mLastMatchIdleTicks = 850; }, [&](Board& b) { return text(b.mLastMatchIdleTicks); }},
        {"match gap", [](Board& b) { b.mLastMatchGap = 44; }, [&](Board& b) { return text(b.mLastMatchGap); }},
        {"speed matches", [](Board& b) { b.mSpeedMatchCount = 13; }, [&](Board& b) { return text(b.mSpeedMatchCount); }},
        {"speed factor", [](Board& b) { b.mSpeedModeFactor.SetConstant(1.25f); }, [&](Board& b) { return curve(b.mSpeedModeFactor); }},
        {"reserved float", [](Board& b) { b.mReservedFloat = 0.7f; }, [&](Board& b) { return text(b.mReservedFloat); }},
        {"reserved text", [](Board& b) { b.mReservedText = L"spare \u00e9"; },
         [](Board& b) { return std::string(b.mReservedText.begin(), b.mReservedText.end()); }},
        {"reserved curve 1", [](Board& b) { b.mReservedCurves[0].SetConstant(2); }, [&](Board& b) { return curve(b.mReservedCurves[0]); }},
        {"reserved curve 2", [](Board& b) { b.mReservedCurves[1].SetConstant(3); }, [&](Board& b) { return curve(b.mReservedCurves[1]); }},
        {"caption", [](Board& b) { b.mSpeedBonusCaption.SetConstant(0.4f); }, [&](Board& b) { return curve(b.mSpeedBonusCaption); }},
        {"meter drawn", [](Board& b) { b.mSpeedBonusDisp = 12.5f; }, [&](Board& b) { return text(b.mSpeedBonusDisp); }},
        {"bonus points", [](Board& b) { b.mSpeedBonusPoints = 260; }, [&](Board& b) { return text(b.mSpeedBonusPoints); }},
        {"bonus level", [](Board& b) { b.mSpeedBonusLevel = 0.625; }, [&](Board& b) { return text(b.mSpeedBonusLevel); }},
        {"chain", [](Board& b) { b.mSpeedChain = 4; }, [&](Board& b) { return text(b.mSpeedChain); }},
        {"longest chain", [](Board& b) { b.mSpeedChainMax = 9; }, [&](Board& b) { return text(b.mSpeedChainMax); }},
        {"last chain", [](Board& b) { b.mLastSpeedChain = 3; }, [&](Board& b) { return text(b.mLastSpeedChain); }},
        {"settled", [](Board& b) { b.mSettled = true; }, [&](Board& b) { return text(b.mSettled); }},
        {"blazing speed", [](Board& b) { b.mBlazingSpeedPct = 0.5f; }, [&](Board& b) { return text(b.mBlazingSpeedPct); }},
        {"combo colours", [](Board& b) { for (int i = 0; i < 5; ++i) b.mComboColors[i] = i + 1; },
         [&](Board& b) { return text(b.mComboColors[0]) + text(b.mComboColors[4]); }},
        {"combo progress", [](Board& b) { b.mComboCount = 2; }, [&](Board& b) { return text(b.mComboCount); }},
        {"combo length", [](Board& b) { b.mComboLength = 5; }, [&](Board& b) { return text(b.mComboLength); }},
        {"combo display", [](Board& b) { b.mComboDisplay = 0.25f; }, [&](Board& b) { return text(b.mComboDisplay); }},
        {"combo curve", [](Board& b) { b.mComboDisplayCurve.SetConstant(0.75f); }, [&](Board& b) { return curve(b.mComboDisplayCurve); }},
        {"last swap colour", [](Board& b) { b.mLastSwapColor = 6; }, [&](Board& b) { return text(b.mLastSwapColor); }},
        {"next piece id", [](Board& b) { b.mNextPieceId = 500; }, [&](Board& b) { return text(b.mNextPieceId); }},
        {"scramble ticks", [](Board& b) { b.mScrambleTicks = 30; }, [&](Board& b) { return text(b.mScrambleTicks); }},
        {"game over", [](Board& b) { b.mGameOver = true; }, [&](Board& b) { return text(b.mGameOver); }},
        {"continues", [](Board& b) { b.mContinueCount = 2; }, [&](Board& b) { return text(b.mContinueCount); }},
        {"since continue", [](Board& b) { b.mMatchesSinceContinue = 14; }, [&](Board& b) { return text(b.mMatchesSinceContinue); }},
        {"fall ticks", [](Board& b) { b.mFallTicks = 23; }, [&](Board& b) { return text(b.mFallTicks); }},
    };
    auto written = Fresh(1);
    // All fields are set before the one save, so a value read into a neighbour's place meets a
    // different expected value.
    for (const Field& field : fields) field.set(*written);
    Serialiser s;
    ASSERT_TRUE(written->SaveGame(s));
    // Both boards have seed 2 while the written one has seed 1. The first takes the load and the
    // second shows what a board of that seed holds without it, which matters for the generator,
    // whose state depends on the seed.
    auto loaded = Fresh(2);
    auto untouched = Fresh(2);
    ASSERT_TRUE(loaded->LoadGame(s, true)) << s.GetReadError();
    for (const Field& field : fields) {
        // The first check shows that the value came through, the second that it was not there
        // already. A dropped field would keep the fresh value: it fails the first, and a test
        // value that happens to equal the default fails the second.
        EXPECT_EQ(field.get(*loaded), field.get(*written)) << field.name;
        EXPECT_NE(field.get(*loaded), field.get(*untouched)) << field.name << " reads as the fresh board's";
    }
    // The score and the coins are shown as loaded.
    EXPECT_EQ(loaded->mDispPoints, 1234);
    EXPECT_EQ(loaded->mCoinDisplay, 17);
}

// The piece record: every saved field in its place, the counter kept to a
// signed byte, and the butterfly value only from format 102 on.
TEST_F(BoardSaveLayoutTest, ThePieceRecordCarriesEveryFieldInItsPlace) {
    struct Field {
        const char* name;
        std::function<void(Piece&)> set;
        std::function<std::string(Piece&)> get;
    };
    const auto text = [](auto value) { return std::to_string(value); };
    // The input is part of the text because two of the piece's curves are stopped partway, the
    // scale at 0.25 and the move curve at 0.5, and have to resume from there.
    const auto curve = [](CurvedVal& c) {
        return std::to_string(c.mCurveType) + ":" + std::to_string(c.GetInVal()) + ":" + std::to_string(c.GetOutVal());
    };
    const std::vector<Field> fields = {
        {"x", [](Piece& p) { p.mX = 129.5f; }, [&](Piece& p) { return text(p.mX); }},
        {"y", [](Piece& p) { p.mY = -64.25f; }, [&](Piece& p) { return text(p.mY); }},
        {"created", [](Piece& p) { p.mCreatedTick = 1001; }, [&](Piece& p) { return text(p.mCreatedTick); }},
        {"fall", [](Piece& p) { p.mFallVelocity = 3.5f; }, [&](Piece& p) { return text(p.mFallVelocity); }},
        {"scale", [](Piece& p) { p.mScale.SetCurve("b+0,1,0.05,1,####    ~~###    ~####", nullptr), p.mScale.IncInVal(0.25f); },
         [&](Piece& p) { return curve(p.mScale); }},
        {"alpha", [](Piece& p) { p.mAlpha.SetConstant(0.5f); }, [&](Piece& p) { return curve(p.mAlpha); }},
        {"selector", [](Piece& p) { p.mSelectorAlpha.SetConstant(0.75f); }, [&](Piece& p) { return curve(p.mSelectorAlpha); }},
        {"rotation", [](Piece& p) { p.mRotPct = 0.375f; }, [&](Piece& p) { return text(p.mRotPct); }},
        {"fired", [](Piece& p) { p.mSpecialFired = true; }, [&](Piece& p) { return text(p.mSpecialFired); }},
        {"hit", [](Piece& p) { p.mExplodeHit = true; }, [&](Piece& p) { return text(p.mExplodeHit); }},
        {"can match", [](Piece& p) { p.mCanMatch = false; }, [&](Piece& p) { return text(p.mCanMatch); }},
        {"can scramble", [](Piece& p) { p.mCanScramble = false; }, [&](Piece& p) { return text(p.mCanScramble); }},
        {"tallied", [](Piece& p) { p.mTallied = true; }, [&](Piece& p) { return text(p.mTallied); }},
        {"can destroy", [](Piece& p) { p.mCanDestroy = false; }, [&](Piece& p) { return text(p.mCanDestroy); }},
        {"bulging", [](Piece& p) { p.mBulging = true; }, [&](Piece& p) { return text(p.mBulging); }},
        {"can swap", [](Piece& p) { p.mCanSwap = false; }, [&](Piece& p) { return text(p.mCanSwap); }},
        {"immune", [](Piece& p) { p.mImmuneTicks = -300; }, [&](Piece& p) { return text(p.mImmuneTicks); }},
        {"credit", [](Piece& p) { p.mMoveCreditId = 70000; }, [&](Piece& p) { return text(p.mMoveCreditId); }},
        {"last credit", [](Piece& p) { p.mLastMoveCreditId = 69999; }, [&](Piece& p) { return text(p.mLastMoveCreditId); }},
        {"match id", [](Piece& p) { p.mMatchId = 42; }, [&](Piece& p) { return text(p.mMatchId); }},
        {"move curve", [](Piece& p) { p.mMoveCurve.SetCurve("b+0,1,0.1,1,~###         ~####", nullptr), p.mMoveCurve.IncInVal(0.5f); },
         [&](Piece& p) { return curve(p.mMoveCurve); }},
        {"target column", [](Piece& p) { p.mMoveToCol = 6; }, [&](Piece& p) { return text(p.mMoveToCol); }},
        {"target row", [](Piece& p) { p.mMoveToRow = 7; }, [&](Piece& p) { return text(p.mMoveToRow); }},
        {"changed", [](Piece& p) { p.mChangeTick = 555; }, [&](Piece& p) { return text(p.mChangeTick); }},
        {"swapped", [](Piece& p) { p.mSwapTick = 556; }, [&](Piece& p) { return text(p.mSwapTick); }},
        {"moved", [](Piece& p) { p.mMoveTick = 557; }, [&](Piece& p) { return text(p.mMoveTick); }},
        {"old colour", [](Piece& p) { p.mOldColor = 5; }, [&](Piece& p) { return text(p.mOldColor); }},
        {"colour", [](Piece& p) { p.mColor = 2; }, [&](Piece& p) { return text(p.mColor); }},
        {"flags", [](Piece& p) { p.mFlags = 0x200481; }, [&](Piece& p) { return text(p.mFlags); }},
        {"explode delay", [](Piece& p) { p.mExplodeDelay = 12; }, [&](Piece& p) { return text(p.mExplodeDelay); }},
        {"destroyer", [](Piece& p) { p.mDestroyerId = 31; }, [&](Piece& p) { return text(p.mDestroyerId); }},
        {"destroyer flags", [](Piece& p) { p.mDestroyerFlags = 0x10; }, [&](Piece& p) { return text(p.mDestroyerFlags); }},
        {"selected", [](Piece& p) { p.mSelected = true; }, [&](Piece& p) { return text(p.mSelected); }},
        {"counter", [](Piece& p) { p.mCounter = -9; }, [&](Piece& p) { return text(p.mCounter); }},
        {"mode data", [](Piece& p) { p.mModeData = -1234; }, [&](Piece& p) { return text(p.mModeData); }},
        {"butterfly", [](Piece& p) { p.mButterflyValue = 0.125f; }, [&](Piece& p) { return text(p.mButterflyValue); }},
        {"shake x", [](Piece& p) { p.mShakeX = 1.5f; }, [&](Piece& p) { return text(p.mShakeX); }},
        {"shake y", [](Piece& p) { p.mShakeY = -2.5f; }, [&](Piece& p) { return text(p.mShakeY); }},
        {"shake amount", [](Piece& p) { p.mShakeAmount = 4.5f; }, [&](Piece& p) { return text(p.mShakeAmount); }},
        {"shake angle", [](Piece& p) { p.mShakeAngle = 0.75f; }, [&](Piece& p) { return text(p.mShakeAngle); }},
        {"flip phase", [](Piece& p) { p.mFlipPhase = 6.0f; }, [&](Piece& p) { return text(p.mFlipPhase); }},
        {"flip speed", [](Piece& p) { p.mFlipSpeed = 0.33f; }, [&](Piece& p) { return text(p.mFlipSpeed); }},
    };
    // No board is attached: a piece record is written and read without one.
    Piece written(nullptr, 5);
    for (const Field& field : fields) field.set(written);
    Serialiser s;
    written.Save(s);
    // Reaching the end exactly shows that Save writes the 45 fields and nothing else; the cell and
    // the id are written by the board around it.
    LayoutWalker(s).Record(kPieceRecord);
    EXPECT_TRUE(s.AtEnd());

    for (int format : {106, 101}) {
        Serialiser record;
        // Only the bytes are copied, so each pass reads from the start of a new serialiser and the
        // original stays whole for the next format.
        record.mData = s.mData;
        // The record ends in ten floats, 40 bytes, and the butterfly value is the first of them.
        // Cutting bytes 40 to 36 from the end removes it alone and leaves the nine later floats
        // joined to what precedes them.
        if (format == 101) record.mData.erase(record.mData.end() - 40, record.mData.end() - 36); // no butterfly value
        // The size in bits is a separate field that does not follow changes made straight to
        // mData, so it is set by hand.
        record.mDataBitSize = static_cast<int>(record.mData.size()) * 8;
        Piece read(nullptr, 6);
        read.Load(record, format);
        // Both lengths have to be used up exactly: reading the value at format 101 would run four
        // bytes too far, and skipping it at 106 would leave four over.
        EXPECT_TRUE(record.AtEnd()) << format;
        EXPECT_FALSE(record.ReadFailed()) << record.GetReadError();
        for (const Field& field : fields) {
            Piece untouched(nullptr, 7);
            const bool butterfly = std::string(field.name) == "butterfly";
            // At format 101 the butterfly value is expected to stay as the constructor left it,
            // while the fields stored after it still have to match.
            EXPECT_EQ(field.get(read), field.get(format == 101 && butterfly ? untouched : written))
                << field.name << " at format " << format;
            // Left out for that one case, where the value read is meant to equal the untouched
            // piece's.
            if (!(format == 101 && butterfly)) {
                EXPECT_NE(field.get(read), field.get(untouched)) << field.name;
            }
        }
    }

    // The counter is one signed byte: kept to -128..127 when written.
    for (auto [counter, back] : {std::pair{1500, 127}, {-300, -128}, {127, 127}, {-128, -128}}) {
        Piece p(nullptr, 8);
        p.mCounter = counter;
        Serialiser r;
        // The value is held at the limit, not cut to its low byte: 1500 cut that way would come
        // back as -36 instead of 127. The limits themselves, 127 and -128, pass unchanged.
        p.Save(r);
        Piece q(nullptr, 9);
        q.Load(r, 106);
        EXPECT_EQ(q.mCounter, back) << counter;
    }
}

// Swap records name their pieces by id (0 for none; an id the board does
// not hold loads as no piece) and keep every field.
TEST_F(BoardSaveLayoutTest, SwapRecordsComeBackFieldByField) {
    // No scripted steps are asked for; the swap records only need two pieces that the board really
    // holds.
    auto board = Played(4, 0);
    Piece* a = board->mGrid[2][2];
    Piece* b = board->mGrid[2][3];
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // Three cases: a full swap, one with no second piece, and one whose first piece will be lost.
    // The first two also set different flags, so flags read in each other's place would show.
    std::vector<SwapData> swaps(3);
    swaps[0].mPiece1 = a;
    swaps[0].mPiece2 = b;
    swaps[0].mSwapDir[0] = 1;
    swaps[0].mSwapCurve.SetCurve("b+0,1,0.05,1,####    ~~###    ~####", nullptr);
    swaps[0].mSwapCurve.IncInVal(0.35f);
    swaps[0].mScaleCurve.SetConstant(0.25f);
    swaps[0].mHoldTicks = 300;
    swaps[0].mExchanged = true;
    swaps[1].mPiece1 = b;
    swaps[1].mSwapDir[1] = -1;
    swaps[1].mForward = false;
    swaps[1].mForced = true;
    swaps[1].mDestroyTarget = true;
    swaps[2].mPiece1 = a;
    swaps[2].mSwapDir[0] = -1;
    Serialiser s;
    board->SaveSwapData(s, swaps);
    LayoutWalker walker(s);
    // Two records are walked to find where the third begins, since their curves make their lengths
    // vary. The position is taken before the third is walked as well to check the end.
    for (int i = 0; i < 2; ++i) walker.Record(kSwapRecord);
    const int third = s.GetCurrReadBytePos();
    walker.Record(kSwapRecord);
    EXPECT_TRUE(s.AtEnd());
    // The third record's first piece becomes one the board does not hold.
    const int missing = 999999;
    std::memcpy(s.mData.data() + third, &missing, 4);
    // The expected value follows the altered bytes: an unknown id has to give a null piece while
    // the rest of that record still loads.
    swaps[2].mPiece1 = nullptr;
    // The walk left the shared read position at the end, so it is put back before loading.
    s.SeekReadByte(0);
    std::vector<SwapData> back;
    // The records carry no count of their own, so the number has to be passed in; in a saved game
    // it comes from the block's pair.
    ASSERT_TRUE(board->LoadSwapData(s, back, 3)) << s.GetReadError();
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Pointers can be compared directly, because the same board saves and loads and ids
        // therefore resolve to the same pieces.
        EXPECT_EQ(back[i].mPiece1, swaps[i].mPiece1) << i;
        EXPECT_EQ(back[i].mPiece2, swaps[i].mPiece2) << i;
        EXPECT_EQ(back[i].mSwapDir[0], swaps[i].mSwapDir[0]) << i;
        EXPECT_EQ(back[i].mSwapDir[1], swaps[i].mSwapDir[1]) << i;
        EXPECT_EQ(back[i].mForward, swaps[i].mForward) << i;
        EXPECT_EQ(back[i].mHoldTicks, swaps[i].mHoldTicks) << i;
        EXPECT_EQ(back[i].mExchanged, swaps[i].mExchanged) << i;
        EXPECT_EQ(back[i].mForced, swaps[i].mForced) << i;
        EXPECT_EQ(back[i].mDestroyTarget, swaps[i].mDestroyTarget) << i;
        EXPECT_EQ(back[i].mSwapCurve.mCurveType, swaps[i].mSwapCurve.mCurveType) << i;
        // Compared exactly, without a tolerance: the curve has to resume from the very value it
        // was saved at.
        EXPECT_EQ(back[i].mSwapCurve.GetInVal(), swaps[i].mSwapCurve.GetInVal()) << i;
        EXPECT_EQ(back[i].mScaleCurve.GetOutVal(), swaps[i].mScaleCurve.GetOutVal()) << i;
    }
}

// A game past tick 0 carries its whole-game recording: pairs 50 to 56 come
// back with the start state, the moves, the tutorial bits, the state checks
// and the reserved word.
TEST_F(BoardSaveLayoutTest, TheWholeGameRecordingComesBack) {
    auto board = Busy();
    Serialiser s;
    ASSERT_TRUE(board->SaveGame(s));
    auto loaded = Fresh(3);
    ASSERT_TRUE(loaded->LoadGame(s, true)) << s.GetReadError();
    const ReplayData& in = board->mWholeGameReplay;
    const ReplayData& out = loaded->mWholeGameReplay;
    EXPECT_EQ(out.mState.mData, in.mState.mData);
    // The nested state comes back with its read position at the start, ready to be loaded itself.
    EXPECT_EQ(out.mState.GetCurrReadBytePos(), 0);
    ASSERT_EQ(out.mQueuedMoves.size(), 2u);
    // One value is taken from each of the two moves, 8 from the second and 6 from the first, so
    // moves in the wrong order would show.
    EXPECT_EQ(out.mQueuedMoves[1].mPieceId, 8);
    EXPECT_EQ(out.mQueuedMoves[0].mCol, 6);
    EXPECT_TRUE(out.mQueuedMoves[0].mDestroyTarget);
    EXPECT_EQ(out.mTutorialBits, 0x55);
    ASSERT_EQ(out.mStateInfos.size(), 1u);
    EXPECT_EQ(out.mStateInfos[0].mValues[4], 5);
    EXPECT_EQ(out.mReserved, 9);
}

// A loaded game starts from a still presentation: the announcements and
// whatever the board or the music was animating are gone. Resuming (or starting a
// replay) also closes the replay offer at once; restoring the game after a
// replay leaves the offer alone.
TEST_F(BoardSaveLayoutTest, ALoadedGameStartsStill) {
    Serialiser s;
    ASSERT_TRUE(Fresh(1)->SaveGame(s));
    auto board = Fresh(2);
    // The replay button is needed below and a board from Fresh has none until its interface is set
    // up, so this has to come before the first use.
    board->InitUI();
    ASSERT_NE(board->mReplayButton, nullptr);
    if (app->mCustomMusicInterface == nullptr) app->mCustomMusicInterface = std::make_unique<CustomBassMusicInterface>();
    // Puts everything a load should reset into a state other than its resting one. It runs before
    // each load, because the load before it has already stilled the board.
    const auto busy = [&] {
        new Announcement(board.get(), L"GO!"); // queues itself on the board
        board->mComplementAlpha.SetConstant(1);
        board->mFlashAlpha.SetConstant(0.5f);
        board->mSlideOutPct.SetConstant(1);
        board->mTransitionCurve.SetConstant(0.5f);
        board->mElementsAlpha.SetConstant(0.25f);
        board->mFrameSplitY = 40;
        board->mScoreWidgetOffsetX = 30;
        board->mReplayButton->SetVisible(true); // an offer standing
        board->mReplayButton->SetDisabled(false);
        board->mReplayButton->mHitTestable = true;
        board->mReplayButtonCurve.SetConstant(1);
        board->mReplayOffered = true;
        app->mCustomMusicInterface->mVolumeCurve.SetConstant(1);
    };
    // The same bytes are loaded twice with no rewinding in between, so the load has to find the
    // start of the game by itself.
    for (bool closeOffer : {false, true}) {
        busy();
        ASSERT_TRUE(board->LoadGame(s, closeOffer)) << s.GetReadError();
        EXPECT_TRUE(board->mAnnouncements.empty());
        // Resting does not mean zero throughout: overlays, offsets and the music's curve go to 0,
        // while the transition and the elements' alpha go to 1, so the board is fully shown.
        EXPECT_EQ(board->mComplementAlpha.GetOutVal(), 0);
        EXPECT_EQ(board->mFlashAlpha.GetOutVal(), 0);
        EXPECT_EQ(board->mSlideOutPct.GetOutVal(), 0);
        EXPECT_EQ(board->mTransitionCurve.GetOutVal(), 1);
        EXPECT_EQ(board->mElementsAlpha.GetOutVal(), 1);
        EXPECT_EQ(board->mFrameSplitY, 0);
        EXPECT_EQ(board->mScoreWidgetOffsetX, 0);
        EXPECT_EQ(app->mCustomMusicInterface->mVolumeCurve.GetOutVal(), 0);
        // With closeOffer false the offer that was standing stays: still offered, still able to
        // take a click, its curve at 1. With true all three are taken back in the load itself.
        EXPECT_EQ(board->mReplayOffered, !closeOffer);
        EXPECT_EQ(board->mReplayButton->mHitTestable, !closeOffer);
        EXPECT_EQ(board->mReplayButtonCurve.GetOutVal(), closeOffer ? 0 : 1);
    }
}

// A mode with a scene per level shows the loaded level's scene.
TEST_F(BoardSaveLayoutTest, ALoadedLevelShowsItsScene) {
    struct LevelBoard : SavingBoard {
        LevelBoard() : SavingBoard(1) {}
        bool WantsLevelBasedBackground() override { return true; }
    };
    // Level 3 is a plain case, level 0 keeps the first scene, and level 12 goes past the end of
    // the 11 scenes: 12 % 11 = 1.
    for (auto [level, scene] : {std::pair{3, L"fairy_cave_village"}, {0, L"crystal_mountain_peak"},
                                {12, L"dark_cave_thing"}}) {
        LevelBoard written;
        written.Resize(0, 0, 900, 700);
        StartGame(written);
        // Set straight on the field after the game has started, so it is the saved level that has
        // to bring up the scene on the other board.
        written.mLevel = level;
        Serialiser s;
        ASSERT_TRUE(written.SaveGame(s));
        LevelBoard loaded;
        loaded.Resize(0, 0, 900, 700);
        StartGame(loaded);
        // The loading board starts on scene 0, so for levels 3 and 12 the index can only have
        // changed through the load.
        ASSERT_EQ(loaded.mBackgroundIdx, 0);
        ASSERT_TRUE(loaded.LoadGame(s, true)) << s.GetReadError();
        EXPECT_EQ(loaded.mBackgroundIdx, level % 11) << level;
        ASSERT_NE(loaded.mBackground, nullptr);
        // Looks for the name anywhere in the path, so the folder and the extension do not matter.
        // It ties the index to the scene really loaded.
        EXPECT_NE(loaded.mBackground->mPath.find(scene), std::wstring::npos) << level;
    }
}

} // namespace
} // namespace gametest
