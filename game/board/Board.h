#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/DialogListener.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/MTRand.h"
#include "game/player/Badge.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class EffectsManager;
class Piece;
class Widget;

// The gem colour per colour index 0..6 (a view one entry into the first
// gAllGemColors table), and the three per-colour tint tables of eight entries
// (entry 0: no colour). The score popups use the third table.
extern Color gAllGemColors[3][8];
extern Color* const gGemColors;
extern Color* const gPointColors;

// One grid-layout tile: a value and an attribute (a character code, 0 for none).
struct GridTile {
    int mValue = 0;
    int mAttribute = 0;
};
using GridData = std::vector<GridTile>;

// One swap in flight.
struct SwapData {
    Piece* mPiece1 = nullptr;
    Piece* mPiece2 = nullptr; // null when the target cell is empty
    int mSwapDir[2] = {0, 0};
    CurvedVal mSwapCurve;
    CurvedVal mScaleCurve;
    bool mForward = true;
    int mHoldTicks = 0;
    bool mExchanged = false;
    bool mForced = false;
    bool mDestroyTarget = false;
};

// A move waiting for its game tick.
struct QueuedMove {
    int mUpdateTick = 0;
    int mPieceId = -1;
    int mRow = 0;
    int mCol = 0;
    bool mForced = false;
    bool mPlayerMove = false;
    bool mDestroyTarget = false;
};

// The 8x8 gem board, a sliding panel of the game. Board units: a virtual
// screen 1200 high; a cell is 128 units, the board 1024 units square.
class Board : public Qv3Widget, public DialogListener {
public:
    static constexpr int kSize = 8;
    static constexpr int kCell = 128;

    static constexpr int kNumStats = 41;

    // A sound played at a later game tick.
    struct DeferredSound {
        int mSoundId = -1;
        int mTick = 0;
        double mVolume = 1;
    };

    Board();
    ~Board() override;

    // Resets the board for a new game: no pieces, swaps or queued moves, the
    // score, level and speed state back to their start, empty effect layers
    // and an empty rewind recording.
    void Init();

    void DialogButtonDepress(int, int) override {}

    // Virtual operations of the board, in their slot order.
    // The game's time limit in seconds; 0 without one.
    virtual int GetTimeLimit() { return 0; }
    // Whether effects are to be calm (slower, fainter).
    virtual bool WantsCalmEffects() { return false; }
    // A dialog of the application has closed.
    virtual void DialogClosed(int) {}
    // The board's corner in board units (BOARD_X, BOARD_Y scaled to 1200 high).
    virtual int GetBoardX();
    virtual int GetBoardY();
    virtual float GetAlpha() { return mBoardAlpha.GetOutVal(); }
    virtual float GetBoardAlpha() { return GetAlpha(); }
    virtual float GetPieceAlpha() { return (1 - mPauseFade) * GetBoardAlpha(); }
    virtual void RemoveFromPieceMap(int id);
    // The centre of the board's control column, in board units.
    virtual int GetUICenterX();

    // Piece registry and grid.
    // Registers the piece unless the id is taken (the first one stays).
    void AddToPieceMap(int id, Piece* piece);
    Piece* GetPieceById(int id);
    Piece* GetPieceAtRowCol(int row, int col);
    // The first piece (rows, then columns) whose drawn cell covers the point.
    Piece* GetPieceAtXY(int x, int y);
    Piece* GetPieceAtScreenXY(int x, int y);
    // Deletes every piece of the grid and empties the swap list.
    void ClearAllPieces();
    // Whether a swap record names the piece: every record (anyRecord), only
    // forward records not held (anyRecord and forwardOnly), or only records
    // whose pieces are not exchanged in the grid (neither).
    bool IsPieceSwapping(Piece* piece, bool anyRecord, bool forwardOnly);

    // Geometry, in board units.
    static int GetColAt(int x);
    static int GetRowAt(int y) { return GetColAt(y); }
    static int GetColX(int col) { return col * kCell; }
    static int GetRowY(int row) { return row * kCell; }
    int GetBoardCenterX() { return GetBoardX() + 512; }
    int GetBoardCenterY() { return GetBoardY() + 512; }
    // The stereo pan of a piece's sounds: -800 at the left edge, 800 at the right.
    int GetPanPosition(Piece* piece);

    // Reads tile layouts: digits add tiles, a letter marks the tile before
    // it, anything else is skipped. Split: a sequence of 64-tile layouts;
    // otherwise one layout in rows of 8.
    static void ParseGridLayout(const std::wstring& text, std::vector<GridData>& layouts, bool split);

    bool mNeedsUnloadContent = true;
    bool mContentLoaded = false;
    std::map<std::string, std::wstring> mParams;
    float mStepFraction = 0;
    int mNextPieceId = 1;
    Piece* mGrid[kSize][kSize] = {};
    std::map<int, Piece*> mPieceMap;
    MTRand mRand; // every game decision draws from it
    MTRand mFxRand; // presentation only, never saved
    float mColumnBump[kSize] = {};
    int mColumnMoveId[kSize] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<SwapData> mSwapData;
    std::vector<QueuedMove> mQueuedMoves;
    int mGameStats[kNumStats] = {}; // 0: seconds played, 1: points
    int mGameOverCount = 0;
    int mGameOverState = 0; // 0 playing, 1 ending, 2 over
    int mLevelCompleteTicks = 0;
    int mPoints = 0;
    // The rank-score total: each chunk of points scaled by the game speed.
    int mRankPoints = 0;
    Color mCheckerColor1 = Color(0, 0, 0);
    Color mCheckerColor2 = Color(0, 0, 0);
    int mDispPoints = 0;
    float mLevelBarPct = 0;
    float mCountdownBarPct = 0;
    std::vector<int> mBackgroundIdxSet;
    bool mGameOver = false;
    int mLevelPointsTotal = 0;
    int mLevel = 0;
    int mHypermixerRowLimit = 3;
    int mPointMultiplier = 1;
    int mMoveCounter = 0;
    int mFallDelay = 0;
    bool mTimeUp = false;
    int mLastWarningTick = 0;
    int mScramblerUses = 2;
    int mMatchCount = 0;
    int mGameTicks = 0;
    int mIdleTicks = 0;
    int mFallTicks = 0;
    int mLastMatchIdleTicks = -1000;
    int mLastMatchGap = 1000;
    int mSpeedMatchCount = 0;
    CurvedVal mSpeedModeFactor;
    int mSpeedBonusPoints = 0;
    double mSpeedBonusLevel = 0;
    int mSpeedChain = 0;
    int mSpeedChainMax = 0;
    float mBlazingSpeedPct = 0;
    bool mSettled = false;
    bool mGameLoaded = false;
    int mLastSwapColor = -1;
    bool mPaused = false;
    float mResignFade = 0;
    std::vector<DeferredSound> mDeferredSounds;
    int mHintCooldown = 0;
    int mHintTicks = 0;
    int mBackgroundIdx = -1;
    int mScrambleTicks = 0;
    bool mLevelUpPending = false;
    bool mExiting = false;
    Piece* mBombExplodePiece = nullptr;
    int mTimeAnnouncePending = 0;
    int mGetReadyTicks = 0;
    int mGoTicks = 0;
    bool mAppLostFocus = false;
    int mContinueCount = 0;
    int mMatchesSinceContinue = -1;
    std::unique_ptr<EffectsManager> mPreFXManager;  // under the pieces
    std::unique_ptr<EffectsManager> mPostFXManager; // over the pieces
    Widget* mHyperspace = nullptr; // the running level transition
    float mPauseFade = 0;
    CurvedVal mBoardAlpha;

    // What the player data reads of the board.
    // Divisor of the rank-score total for rank points.
    virtual float GetSpeedModeFactorScale() { return 1.0f; }
    // Whether the whole board is at rest: no swap running and no move queued.
    bool IsBoardStill() { return mSwapData.empty() && mQueuedMoves.empty(); }
    // Raises the profile's stored badge levels that the game has earned and
    // moves the ids of the badges just earned to the end of the list
    // (BoardBadges.cpp); the board's badge manager is made on first use.
    void SyncUnAwardedBadges(std::vector<int>& badgeIds);
    std::unique_ptr<BadgeManager> mBadgeManager;
};

} // namespace Vilo
