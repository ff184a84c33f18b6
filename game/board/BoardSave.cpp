// The board's saved game: chunk 0 of the container, written pair by pair and
// read back all or nothing. A load reads the whole chunk into a staging copy,
// checks it, and only then replaces the board's state.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Announcement.h"
#include "game/board/Effect.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

constexpr int kFormat = Serialiser::kFormat;
constexpr int kFormatWithFallTicks = 107;
constexpr int kBreakdownSection = 5;
constexpr int kQueuedMoveBytes = 13;
constexpr int kStateInfoWords = 5;
// Bytes of a swap record without its two curves, and of a curve at least.
constexpr int kSwapRecordMinBytes = 4 + 4 + 2 + 1 + 1 + 2 + 3 + 1;
constexpr int kMoveRecordMinBytes = 4 + 4 + 1 + 1 + 4;

bool IsColor(int color) { return color >= -1 && color <= 6; }
bool OnBoard(int value) { return value >= 0 && value < Board::kSize; }

// Chunk 0 as read from a saved game, before it is checked and installed.
struct StagedChunk {
    int updateCount = 0;
    // Pieces read from the grid, owned until they are installed.
    std::vector<std::unique_ptr<Piece>> pieces;
    std::map<int, Piece*> byId;
    float columnBump[Board::kSize] = {};
    int columnMoveId[Board::kSize] = {};
    std::string rand;
    std::vector<SwapData> swaps;
    std::vector<MoveData> moves;
    std::vector<QueuedMove> queued;
    int gameStats[Board::kNumStats] = {};
    int points = 0;
    std::vector<std::vector<int>> breakdown;
    long coins = 0;
    float levelBarPct = 0, countdownBarPct = 0;
    int levelPointsTotal = 0, level = 0, pointMultiplier = 1, moveCounter = 0, reservedInt = 0, fallDelay = 0,
        matchCount = 0, gameTicks = 0, idleTicks = 0, lastMatchIdleTicks = 0, lastMatchGap = 0, speedMatchCount = 0;
    CurvedVal speedModeFactor;
    float reservedFloat = 0;
    std::wstring reservedText;
    CurvedVal reservedCurves[2];
    CurvedVal speedBonusCaption;
    float speedBonusDisp = 0;
    int speedBonusPoints = 0;
    double speedBonusLevel = 0;
    int speedChain = 0, speedChainMax = 0, lastSpeedChain = 0;
    bool settled = false;
    float blazingSpeedPct = 0;
    int comboColors[5] = {};
    int comboCount = 0, comboLength = 0;
    float comboDisplay = 0;
    CurvedVal comboDisplayCurve;
    int lastSwapColor = -1;
    bool hasWholeGame = false;
    ReplayData wholeGame;
    int nextPieceId = 1, scrambleTicks = 0;
    bool gameOver = false;
    int continueCount = 0, matchesSinceContinue = -1;
    // The mystery gems' reveal, after the chunk's fixed layout (unset when absent).
    CurvedVal mysteryReveal;
    int fallTicks = 0;
};

// Reads one swap record; the piece ids come back for the caller to resolve.
void ReadSwapRecord(const Serialiser& s, SwapData& swap, int& id1, int& id2) {
    s.ReadLong(id1);
    s.ReadLong(id2);
    s.ReadSByte(swap.mSwapDir[0]);
    s.ReadSByte(swap.mSwapDir[1]);
    s.ReadCurvedVal(swap.mSwapCurve);
    s.ReadCurvedVal(swap.mScaleCurve);
    s.ReadBoolean(swap.mForward);
    s.ReadShort(swap.mHoldTicks);
    s.ReadBoolean(swap.mExchanged);
    s.ReadBoolean(swap.mForced);
    s.ReadBoolean(swap.mDestroyTarget);
}

// A count of records of at least minBytes each that the data must hold.
bool CheckRecordCount(const Buffer& buffer, int count, int minBytes) {
    return count >= 0 && count <= buffer.GetBytesAvailable() / minBytes;
}

// A piece's place, shake and flip in board units: finite and far
// within what the cell lookups and the drawing turn into whole numbers
// (falling pieces start above the board, never more than a few boards away).
bool InReach(float value) { return std::isfinite(value) && std::fabs(value) <= 1.0e6f; }

// A fall speed or column bump in board units per step: play never moves a
// piece a whole board in one step, and a loaded speed far past that would
// carry a piece beyond any place the drawing can turn into whole numbers.
bool InSpeed(float value) { return std::isfinite(value) && std::fabs(value) <= Board::kSize * Board::kCell; }

// A gem's turn: the fraction of a whole turn, which the drawing picks its
// image cel and outline frame from.
bool InTurn(float value) { return value >= 0 && value < 1; }

// A bar's drawn fill as a part of the bar: play eases it towards a part
// within 0..1 (beyond only for odd level goals); the drawing turns the part of
// the bar's width into whole pixels.
bool InBar(float value) { return std::isfinite(value) && std::fabs(value) <= 1000; }

// A share from none to all: the speed bonus level and the Blazing Speed
// glow, which the drawing turns into colours and widths.
bool InShare(double value) { return value >= 0 && value <= 1; }

void ReadGrid(const Serialiser& s, int format, StagedChunk& chunk) {
    int cells = 0;
    s.ReadSpecialBlock(cells);
    if (cells != Board::kSize * Board::kSize) {
        s.FailRead("grid of other than 64 cells");
        return;
    }
    for (int cell = 0; cell < cells && !s.ReadFailed(); ++cell) {
        bool occupied = false;
        s.ReadBoolean(occupied);
        if (!occupied) continue;
        int row = 0, col = 0, id = 0;
        s.ReadShort(row);
        s.ReadShort(col);
        s.ReadLong(id);
        auto piece = std::make_unique<Piece>(nullptr, id);
        piece->Load(s, format);
        piece->mRow = row;
        piece->mCol = col;
        if (row != cell / Board::kSize || col != cell % Board::kSize) s.FailRead("grid entry outside its cell");
        if (id <= 0 || id > Board::kMaxCount || !chunk.byId.emplace(id, piece.get()).second)
            s.FailRead("duplicate or bad piece id");
        if (!IsColor(piece->mColor) || !IsColor(piece->mOldColor)) s.FailRead("piece colour out of range");
        if (!OnBoard(piece->mMoveToCol) || !OnBoard(piece->mMoveToRow)) s.FailRead("piece target out of range");
        if (!InReach(piece->mX) || !InReach(piece->mY) || !InSpeed(piece->mFallVelocity))
            s.FailRead("piece position out of range");
        if (!InTurn(piece->mRotPct)) s.FailRead("piece turn out of range");
        for (float motion : {piece->mShakeX, piece->mShakeY, piece->mShakeAmount, piece->mShakeAngle,
                             piece->mFlipPhase, piece->mFlipSpeed})
            if (!InReach(motion)) s.FailRead("piece shake or flip out of range");
        chunk.pieces.push_back(std::move(piece));
    }
}

// Reads count swap records; find turns a stored piece id (not 0) into a piece.
template <class Find>
bool ReadSwapRecords(const Serialiser& s, int count, std::vector<SwapData>& swaps, Find find) {
    swaps.clear();
    if (!CheckRecordCount(s, count, kSwapRecordMinBytes)) {
        s.FailRead("bad swap count");
        return false;
    }
    for (int i = 0; i < count && !s.ReadFailed(); ++i) {
        SwapData& swap = swaps.emplace_back();
        int id1 = 0, id2 = 0;
        ReadSwapRecord(s, swap, id1, id2);
        swap.mPiece1 = id1 != 0 ? find(id1) : nullptr;
        swap.mPiece2 = id2 != 0 ? find(id2) : nullptr;
    }
    return !s.ReadFailed();
}

// The swaps of a saved game must name its own pieces and move by one cell.
void ReadSwaps(const Serialiser& s, StagedChunk& chunk) {
    int count = 0;
    s.ReadSpecialBlock(count);
    auto find = [&](int id) -> Piece* {
        auto it = chunk.byId.find(id);
        if (it != chunk.byId.end()) return it->second;
        s.FailRead("swap of a missing piece");
        return nullptr;
    };
    if (!ReadSwapRecords(s, count, chunk.swaps, find)) return;
    for (const SwapData& swap : chunk.swaps) {
        if (swap.mPiece1 == nullptr) s.FailRead("swap of a missing piece");
        for (int dir : swap.mSwapDir)
            if (dir < -1 || dir > 1) s.FailRead("swap direction out of range");
    }
}

// The mystery gems' reveal times a game decision, so a replay must resume it:
// its pair follows the chunk's fixed layout. A chunk that ends before it
// (an older game) restarts the reveal. From format 107 on the steps until the
// last dropped piece lands follow it: the board is not still before then, so
// a resumed game waits for its falling pieces as the running game did.
bool ReadTrailingPairs(const Serialiser& s, const GameChunkHeader& header, unsigned start, int format,
                       StagedChunk& chunk) {
    const int64_t end = int64_t{start} + header.mHeaderSize + header.mDataSize;
    if (header.mMagic != 0 && s.GetCurrReadBytePos() < end) s.ReadValuePair(chunk.mysteryReveal);
    if (format >= kFormatWithFallTicks) {
        s.ReadValuePair(chunk.fallTicks);
        if (!Board::InCount(chunk.fallTicks)) s.FailRead("fall ticks out of range");
    }
    return !s.ReadFailed();
}

// Reads chunk 0 into chunk; what an older format lacks keeps the value chunk holds.
bool ReadChunk(const Serialiser& s, int format, StagedChunk& chunk) {
    s.ReadValuePair(chunk.updateCount);
    ReadGrid(s, format, chunk);
    if (s.ReadFailed()) return false;
    s.ReadArrayPair(Board::kSize, chunk.columnBump);
    if (!std::all_of(std::begin(chunk.columnBump), std::end(chunk.columnBump), InSpeed))
        s.FailRead("column bump out of range");
    s.ReadArrayPair(Board::kSize, chunk.columnMoveId);
    s.ReadStringPair(chunk.rand);
    if (chunk.rand.size() != MTRand::kSerializedSize) s.FailRead("bad generator state");
    ReadSwaps(s, chunk);
    int count = 0;
    s.ReadSpecialBlock(count);
    if (!s.ReadFailed()) Board::LoadMoveData(s, chunk.moves, count, format);
    s.ReadSpecialBlock(count);
    if (!s.ReadFailed()) Board::LoadQueuedMoves(s, chunk.queued, count);
    if (s.ReadFailed()) return false;
    s.ReadArrayPair(Board::kNumStats, chunk.gameStats);
    s.ReadValuePair(chunk.points);
    int size = 0;
    s.ReadSpecialBlock(count, size);
    if (size != kBreakdownSection || !CheckRecordCount(s, count, kBreakdownSection * 4)) {
        s.FailRead("bad point breakdown");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::vector<int>& section = chunk.breakdown.emplace_back(kBreakdownSection, 0);
        for (int& value : section) s.ReadLong(value);
    }
    s.ReadValuePair(chunk.coins);
    s.ReadValuePair(chunk.levelBarPct);
    s.ReadValuePair(chunk.countdownBarPct);
    if (!InBar(chunk.levelBarPct) || !InBar(chunk.countdownBarPct)) s.FailRead("bar fill out of range");
    for (int* value : {&chunk.levelPointsTotal, &chunk.level, &chunk.pointMultiplier, &chunk.moveCounter,
                       &chunk.reservedInt, &chunk.fallDelay, &chunk.matchCount, &chunk.gameTicks, &chunk.idleTicks,
                       &chunk.lastMatchIdleTicks, &chunk.lastMatchGap, &chunk.speedMatchCount})
        s.ReadValuePair(*value);
    if (chunk.level < 0 || chunk.level > Board::kMaxLevel) s.FailRead("level out of range");
    // The idle mark of the last match starts 1,000 ticks before the game.
    bool counts = Board::InCount(chunk.lastMatchIdleTicks, -1000);
    for (int count : {chunk.updateCount, chunk.gameTicks, chunk.idleTicks, chunk.matchCount, chunk.speedMatchCount,
                      chunk.moveCounter, chunk.fallDelay, chunk.pointMultiplier, chunk.levelPointsTotal})
        counts = counts && Board::InCount(count);
    if (!counts) s.FailRead("clock or count out of range");
    s.ReadValuePair(chunk.speedModeFactor);
    s.ReadValuePair(chunk.reservedFloat);
    s.ReadStringPair(chunk.reservedText);
    s.ReadValuePair(chunk.reservedCurves[0]);
    s.ReadValuePair(chunk.reservedCurves[1]);
    s.ReadValuePair(chunk.speedBonusCaption);
    s.ReadValuePair(chunk.speedBonusDisp);
    s.ReadValuePair(chunk.speedBonusPoints);
    s.ReadValuePair(chunk.speedBonusLevel);
    s.ReadValuePair(chunk.speedChain);
    s.ReadValuePair(chunk.speedChainMax);
    s.ReadValuePair(chunk.lastSpeedChain);
    s.ReadValuePair(chunk.settled);
    if (!Board::InCount(chunk.speedChain) || !Board::InCount(chunk.speedChainMax) ||
        !Board::InCount(chunk.lastSpeedChain))
        s.FailRead("speed chain out of range");
    if (format >= 104) s.ReadValuePair(chunk.blazingSpeedPct);
    if (!InShare(chunk.speedBonusLevel) || !InShare(chunk.blazingSpeedPct)) s.FailRead("speed bonus out of range");
    s.ReadArrayPair(5, chunk.comboColors);
    s.ReadValuePair(chunk.comboCount);
    s.ReadValuePair(chunk.comboLength);
    s.ReadValuePair(chunk.comboDisplay);
    s.ReadValuePair(chunk.comboDisplayCurve);
    s.ReadValuePair(chunk.lastSwapColor);
    if (chunk.updateCount >= 1) {
        chunk.hasWholeGame = Board::LoadReplayData(s, chunk.wholeGame);
        // An empty recording is what every board writes; anything else must
        // carry a start state that reads as a saved game.
        if (!chunk.hasWholeGame && !chunk.wholeGame.mState.mData.empty()) s.FailRead("bad embedded replay state");
    }
    s.ReadValuePair(chunk.nextPieceId);
    if (chunk.nextPieceId > Board::kMaxCount + 1) s.FailRead("next piece id out of range");
    s.ReadValuePair(chunk.scrambleTicks);
    s.ReadValuePair(chunk.gameOver);
    if (format >= 105) {
        s.ReadValuePair(chunk.continueCount);
        s.ReadValuePair(chunk.matchesSinceContinue);
    }
    // Matches since a continue are counted from -1 (no continue yet).
    if (!Board::InCount(chunk.scrambleTicks) || !Board::InCount(chunk.continueCount) ||
        !Board::InCount(chunk.matchesSinceContinue, -1))
        s.FailRead("clock or count out of range");
    return !s.ReadFailed();
}

} // namespace

bool Board::SaveGame(Serialiser& s) {
    if (Profile* profile = boardapp::CurrentProfile()) {
        if (mLeavingToMenu && !IsGameIdle()) {
            // Busy on the way to the menu: the statistics go back to the
            // last stored game, and nothing new is written.
            const int live = profile->mCurrentStatsBlock;
            std::copy(std::begin(profile->mStats[1 - live]), std::end(profile->mStats[1 - live]),
                      profile->mStats[live]);
            profile->mCurrentStatsBlock = 1 - live;
            profile->WriteProfile();
            return false;
        }
        profile->SnapshotStats();
        if (mLeavingToMenu) SyncUnAwardedBadges(profile->mUnannouncedBadges);
    }
    if (!mLightningStorms.empty()) return false;

    s.Clear();
    s.WriteFileHeader(101, gApp != nullptr ? gApp->mGameMode : 0, 0);
    const long chunk = s.WriteGameChunkHeader(GAMECHUNK_BOARD, -1);
    s.WriteValuePair(1, mUpdateCount);
    s.WriteSpecialBlock(2, kSize * kSize);
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            s.WriteBoolean(piece != nullptr);
            if (piece == nullptr) continue;
            s.WriteShort(piece->mRow);
            s.WriteShort(piece->mCol);
            s.WriteLong(piece->mId);
            piece->Save(s);
        }
    s.WriteArrayPair(3, kSize, mColumnBump);
    s.WriteArrayPair(4, kSize, mColumnMoveId);
    s.WriteStringPair(5, mRand.Serialize());
    s.WriteSpecialBlock(47, static_cast<int>(mSwapData.size()));
    SaveSwapData(s, mSwapData);
    s.WriteSpecialBlock(48, static_cast<int>(mMoveDataVector.size()));
    SaveMoveData(s, mMoveDataVector, kFormat);
    s.WriteSpecialBlock(49, static_cast<int>(mQueuedMoves.size()));
    SaveQueuedMoves(s, mQueuedMoves);
    s.WriteArrayPair(6, kNumStats, mGameStats);
    s.WriteValuePair(7, mPoints);
    s.WriteSpecialBlock(8, static_cast<int>(mPointBreakdown.size()), kBreakdownSection);
    for (const std::vector<int>& section : mPointBreakdown)
        for (int i = 0; i < kBreakdownSection; ++i) s.WriteLong(i < static_cast<int>(section.size()) ? section[i] : 0);
    s.WriteValuePair(9, static_cast<long>(mCoinsFound));
    s.WriteValuePair(10, mLevelBarPct);
    s.WriteValuePair(11, mCountdownBarPct);
    int pair = 12;
    for (int value : {mLevelPointsTotal, mLevel, mPointMultiplier, mMoveCounter, mReservedInt, mFallDelay, mMatchCount,
                      mGameTicks, mIdleTicks, mLastMatchIdleTicks, mLastMatchGap, mSpeedMatchCount})
        s.WriteValuePair(pair++, value);
    s.WriteValuePair(24, mSpeedModeFactor);
    s.WriteValuePair(25, mReservedFloat);
    s.WriteStringPair(26, mReservedText);
    s.WriteValuePair(27, mReservedCurves[0]);
    s.WriteValuePair(28, mReservedCurves[1]);
    s.WriteValuePair(29, mSpeedBonusCaption);
    s.WriteValuePair(30, mSpeedBonusDisp);
    s.WriteValuePair(31, mSpeedBonusPoints);
    s.WriteValuePair(32, mSpeedBonusLevel);
    s.WriteValuePair(33, mSpeedChain);
    s.WriteValuePair(34, mSpeedChainMax);
    s.WriteValuePair(35, mLastSpeedChain);
    s.WriteValuePair(36, mSettled);
    s.WriteValuePair(173, mBlazingSpeedPct);
    s.WriteArrayPair(37, 5, mComboColors);
    s.WriteValuePair(38, mComboCount);
    s.WriteValuePair(39, mComboLength);
    s.WriteValuePair(40, mComboDisplay);
    s.WriteValuePair(41, mComboDisplayCurve);
    s.WriteValuePair(42, mLastSwapColor);
    if (mUpdateCount > 0) SaveReplayData(s, mWholeGameReplay);
    s.WriteValuePair(44, mNextPieceId);
    s.WriteValuePair(45, mScrambleTicks);
    s.WriteValuePair(46, mGameOver);
    s.WriteValuePair(189, mContinueCount);
    s.WriteValuePair(190, mMatchesSinceContinue);
    s.WriteValuePair(191, mMysteryRevealCurve); // the mystery gems' reveal
    s.WriteValuePair(192, mFallTicks);
    s.FinalizeGameChunkHeader(static_cast<unsigned>(chunk));
    const bool extra = SaveGameExtra(s, kFormat);
    s.FinalizeFileHeader();
    return extra;
}

bool Board::ReadSavedPoints(Serialiser game, int& points) {
    int format = 0, version = 0, revision = 0;
    GameChunkHeader header;
    unsigned start = 0;
    StagedChunk chunk;
    game.SeekReadByte(0);
    if (!game.ReadFileHeader(format, version, revision) || !game.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start) ||
        !ReadChunk(game, format, chunk))
        return false;
    points = chunk.points;
    return true;
}

bool Board::LoadGame(const Serialiser& s, bool closeReplayOffer) {
    mInSaveLoad = true;
    int format = 0, version = 0, revision = 0;
    GameChunkHeader header;
    unsigned start = 0;
    StagedChunk chunk;
    // What an older format lacks, the board keeps.
    chunk.blazingSpeedPct = mBlazingSpeedPct;
    chunk.continueCount = mContinueCount;
    chunk.matchesSinceContinue = mMatchesSinceContinue;
    if (!s.ReadFileHeader(format, version, revision) || !s.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start) ||
        !ReadChunk(s, format, chunk) || !ReadTrailingPairs(s, header, start, format, chunk)) {
        if (!s.ReadFailed()) s.FailRead("no board chunk");
        mInSaveLoad = false;
        return false;
    }

    // The chunk is sound: replace the board's state with it.
    for (auto& row : mGrid)
        for (Piece*& piece : row)
            if (piece != nullptr) {
                piece->mTallied = true;
                DeletePiece(piece, true);
            }
    mUpdateCount = chunk.updateCount;
    mPreFXManager->Clear();
    mPostFXManager->Clear();
    ClearAllPieces();
    mBombExplodePiece = nullptr;
    int highest = 0;
    for (std::unique_ptr<Piece>& owned : chunk.pieces) {
        Piece* piece = owned.release();
        piece->mBoard = this;
        AddToPieceMap(piece->mId, piece);
        mGrid[piece->mRow][piece->mCol] = piece;
        highest = std::max(highest, piece->mId);
        StartPieceEffect(piece);
    }
    std::copy(std::begin(chunk.columnBump), std::end(chunk.columnBump), mColumnBump);
    std::copy(std::begin(chunk.columnMoveId), std::end(chunk.columnMoveId), mColumnMoveId);
    mRand.SRand(chunk.rand);
    mSwapData = std::move(chunk.swaps);
    mMoveDataVector = std::move(chunk.moves);
    mQueuedMoves = std::move(chunk.queued);
    std::copy(std::begin(chunk.gameStats), std::end(chunk.gameStats), mGameStats);
    mPoints = mDispPoints = chunk.points;
    mPointBreakdown = std::move(chunk.breakdown);
    mCoinsFound = mCoinDisplay = mCoinDisplayTarget = static_cast<int>(chunk.coins);
    mLevelBarPct = chunk.levelBarPct;
    mCountdownBarPct = chunk.countdownBarPct;
    mLevelPointsTotal = chunk.levelPointsTotal;
    mLevel = chunk.level;
    mPointMultiplier = chunk.pointMultiplier;
    mMoveCounter = chunk.moveCounter;
    mReservedInt = chunk.reservedInt;
    mFallDelay = chunk.fallDelay;
    mMatchCount = chunk.matchCount;
    mGameTicks = chunk.gameTicks;
    mIdleTicks = chunk.idleTicks;
    mLastMatchIdleTicks = chunk.lastMatchIdleTicks;
    mLastMatchGap = chunk.lastMatchGap;
    mSpeedMatchCount = chunk.speedMatchCount;
    mSpeedModeFactor = chunk.speedModeFactor;
    mReservedFloat = chunk.reservedFloat;
    mReservedText = chunk.reservedText;
    mReservedCurves[0] = chunk.reservedCurves[0];
    mReservedCurves[1] = chunk.reservedCurves[1];
    mSpeedBonusCaption = chunk.speedBonusCaption;
    mSpeedBonusDisp = chunk.speedBonusDisp;
    mSpeedBonusPoints = chunk.speedBonusPoints;
    mSpeedBonusLevel = chunk.speedBonusLevel;
    mSpeedChain = chunk.speedChain;
    mSpeedChainMax = chunk.speedChainMax;
    mLastSpeedChain = chunk.lastSpeedChain;
    mSettled = chunk.settled;
    mBlazingSpeedPct = chunk.blazingSpeedPct;
    std::copy(std::begin(chunk.comboColors), std::end(chunk.comboColors), mComboColors);
    mComboCount = chunk.comboCount;
    mComboLength = chunk.comboLength;
    mComboDisplay = chunk.comboDisplay;
    mComboDisplayCurve = chunk.comboDisplayCurve;
    mLastSwapColor = chunk.lastSwapColor;
    if (chunk.hasWholeGame) mWholeGameReplay = std::move(chunk.wholeGame);
    else mWholeGameReplay.mQueuedMoves.clear();

    for (auto it = mLightningStorms.rbegin(); it != mLightningStorms.rend(); ++it) delete *it;
    mLightningStorms.clear();
    for (Announcement* announcement : mAnnouncements) delete announcement;
    mAnnouncements.clear();
    mPointsManager->Clear();
    ResetPresentation();

    mNextPieceId = std::max(chunk.nextPieceId, highest + 1);
    mScrambleTicks = std::max(chunk.scrambleTicks, 0);
    mGameOver = chunk.gameOver;
    mContinueCount = chunk.continueCount;
    mMatchesSinceContinue = chunk.matchesSinceContinue;
    mMysteryRevealCurve = chunk.mysteryReveal;
    mFallTicks = chunk.fallTicks;

    RemoveTransition();
    mLevelUpPending = false;
    mDeferredTutorials.clear();

    LoadGameExtra(s, format);

    if (closeReplayOffer) {
        // The offer goes at once: a shown replay button stops answering.
        if (mReplayButton != nullptr && mReplayButton->mVisible) {
            mReplayButton->SetDisabled(true);
            mReplayButton->mHitTestable = false;
        }
        mReplayButtonCurve.SetConstant(0);
        mReplayOffered = false;
    }
    if (gApp != nullptr)
        gApp->LogStatString(L"GameLoaded Title=\"" + GetLoggingGameName() + L"\"" +
                            StrFormat(L" Level=%d Points=%d", mLevel, mPoints));
    // A scene per level: the loaded level's scene, reached as a level-up
    // from the scene before it.
    if (WantsLevelBasedBackground() && mBackgroundIdx != mLevel % 11) {
        mBackgroundIdx = (mLevel % 11 + 10) % 11;
        SetupBackground(1);
    }
    mInSaveLoad = false;
    return true;
}

// A loaded game starts from a still presentation: whatever the board was
// animating (a transition, a complement, a flash, the multiplier's pop)
// stops at its rest value.
void Board::ResetPresentation() {
    for (CurvedVal* curve : {&mSlideOutPct, &mTransitionSlideCurve, &mQuestPortalCurve, &mSlidingHUDCurve,
                             &mBoardOpenCurve, &mComplementAlpha, &mFlashAlpha, &mBarFlash, &mTutorialIrisCurve,
                             &mMultiplierDriveCurve, &mMultiplierPopCurveA, &mMultiplierPopCurveB,
                             &mMultiplierFadeCurve})
        curve->SetConstant(0);
    for (CurvedVal* curve : {&mTransitionCurve, &mElementsAlpha, &mTimerAlpha, &mMultiplierShowCurve,
                             &mMultiplierScaleCurve})
        curve->SetConstant(1);
    mFrameOffsetX = mFrameSplitY = mScoreWidgetOffsetX = mMenuWidgetOffsetX = 0;
    // The music's fade (a quest portal's) stops too.
    if (gApp != nullptr && gApp->mCustomMusicInterface != nullptr) gApp->mCustomMusicInterface->mVolumeCurve.SetConstant(0);
}

// ---------------------------------------------------------------------------
// Records of the board chunk

void Board::SaveSwapData(Serialiser& s, const std::vector<SwapData>& swaps) {
    for (const SwapData& swap : swaps) {
        s.WriteLong(swap.mPiece1 != nullptr ? swap.mPiece1->mId : 0);
        s.WriteLong(swap.mPiece2 != nullptr ? swap.mPiece2->mId : 0);
        s.WriteSByte(swap.mSwapDir[0]);
        s.WriteSByte(swap.mSwapDir[1]);
        s.WriteCurvedVal(swap.mSwapCurve);
        s.WriteCurvedVal(swap.mScaleCurve);
        s.WriteBoolean(swap.mForward);
        s.WriteShort(swap.mHoldTicks);
        s.WriteBoolean(swap.mExchanged);
        s.WriteBoolean(swap.mForced);
        s.WriteBoolean(swap.mDestroyTarget);
    }
}

bool Board::LoadSwapData(const Serialiser& s, std::vector<SwapData>& swaps, int count) {
    return ReadSwapRecords(s, count, swaps, [this](int id) { return GetPieceById(id); });
}

void Board::SaveQueuedMoves(Buffer& buffer, const std::vector<QueuedMove>& moves) {
    for (const QueuedMove& move : moves) {
        buffer.WriteLong(move.mUpdateTick);
        buffer.WriteLong(move.mPieceId);
        buffer.WriteByte(static_cast<unsigned char>(move.mCol));
        buffer.WriteByte(static_cast<unsigned char>(move.mRow));
        buffer.WriteBoolean(move.mForced);
        buffer.WriteBoolean(move.mPlayerMove);
        buffer.WriteBoolean(move.mDestroyTarget);
    }
}

bool Board::LoadQueuedMoves(const Buffer& buffer, std::vector<QueuedMove>& moves, int count) {
    moves.clear();
    // Any buffer: the count is checked against the bytes left before a record is read.
    if (!CheckRecordCount(buffer, count, kQueuedMoveBytes)) {
        if (auto* s = dynamic_cast<const Serialiser*>(&buffer)) s->FailRead("bad queued-move count");
        return false;
    }
    moves.reserve(count);
    for (int i = 0; i < count; ++i) {
        QueuedMove& move = moves.emplace_back();
        move.mUpdateTick = buffer.ReadLong();
        move.mPieceId = buffer.ReadLong();
        move.mCol = buffer.ReadByte();
        move.mRow = buffer.ReadByte();
        move.mForced = buffer.ReadBoolean();
        move.mPlayerMove = buffer.ReadBoolean();
        move.mDestroyTarget = buffer.ReadBoolean();
    }
    return true;
}

void Board::SaveMoveData(Serialiser& s, const std::vector<MoveData>& moves, int format) {
    for (const MoveData& move : moves) {
        s.WriteLong(move.mUpdateTick);
        s.WriteLong(move.mPieceId);
        s.WriteByte(move.mRow);
        s.WriteByte(move.mCol);
        s.WriteLong(move.mMoveId);
        if (format >= 103) s.WriteLong(kNumStats);
        for (int stat : move.mStats) s.WriteLong(stat);
    }
}

bool Board::LoadMoveData(const Serialiser& s, std::vector<MoveData>& moves, int count, int format) {
    moves.clear();
    if (!CheckRecordCount(s, count, kMoveRecordMinBytes)) {
        s.FailRead("bad move-record count");
        return false;
    }
    for (int i = 0; i < count && !s.ReadFailed(); ++i) {
        MoveData& move = moves.emplace_back();
        s.ReadLong(move.mUpdateTick);
        s.ReadLong(move.mPieceId);
        s.ReadByte(move.mRow);
        s.ReadByte(move.mCol);
        s.ReadLong(move.mMoveId);
        int stats = kNumStats;
        if (format >= 103) s.ReadLong(stats);
        if (stats < 0 || stats > kNumStats) {
            s.FailRead("move record with more than 41 statistics");
            break;
        }
        for (int j = 0; j < stats; ++j) s.ReadLong(move.mStats[j]);
    }
    return !s.ReadFailed();
}

bool Board::SaveReplayData(Serialiser& s, const ReplayData& data) {
    s.WriteValuePair(50, 1);
    s.WriteStringPair(51, std::string("Corvandel"));
    s.WriteBufferPair(52, data.mState);
    if (data.mState.GetDataLen() == 0) return false;
    s.WriteSpecialBlock(53, static_cast<int>(data.mQueuedMoves.size()));
    SaveQueuedMoves(s, data.mQueuedMoves);
    s.WriteValuePair(54, data.mTutorialBits);
    s.WriteSpecialBlock(55, static_cast<int>(data.mStateInfos.size()));
    for (const StateInfo& info : data.mStateInfos)
        for (int value : info.mValues) s.WriteLong(value);
    s.WriteValuePair(56, data.mReserved);
    return true;
}

bool Board::LoadReplayData(const Serialiser& s, ReplayData& data) {
    int version = 0;
    s.ReadValuePair(version);
    if (version != 1) {
        s.FailRead("bad replay data version");
        return false;
    }
    std::string tag;
    s.ReadStringPair(tag);
    s.ReadBufferPair(data.mState);
    if (data.mState.GetDataLen() == 0 || s.ReadFailed()) return false;
    int count = 0;
    s.ReadSpecialBlock(count);
    if (!LoadQueuedMoves(s, data.mQueuedMoves, count)) return false;
    s.ReadValuePair(data.mTutorialBits);
    s.ReadSpecialBlock(count);
    if (!CheckRecordCount(s, count, kStateInfoWords * 4)) {
        s.FailRead("bad state-check count");
        return false;
    }
    data.mStateInfos.assign(count, StateInfo());
    for (StateInfo& info : data.mStateInfos)
        for (int& value : info.mValues) s.ReadLong(value);
    s.ReadValuePair(data.mReserved);
    if (s.ReadFailed()) return false;
    int stateFormat = 0, stateVersion = 0, stateRevision = 0;
    const bool valid = data.mState.ReadFileHeader(stateFormat, stateVersion, stateRevision) && stateFormat >= 101 &&
                       stateFormat <= kFormat;
    data.mState.SeekReadByte(0);
    return valid;
}

} // namespace Vilo
