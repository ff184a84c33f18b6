/*
 * Resets, starts and tears down the gem board, and answers where its pieces are. Init empties the
 * board and puts the game state back to its start; NewGame, meant to follow it, settles the seed
 * and the scene and then restores the saved game or deals a new one. A piece is reached by cell
 * through mGrid, from which ClearAllPieces deletes, or by id through mPieceMap, a plain lookup.
 * Positions are in units of a screen 1200 high, to which the pixel layout constants are scaled
 * here.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <cwctype>
#include <sstream>

#include "framework/anim/PIEffect.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/Background.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardComplements.h"
#include "game/board/Effect.h"
#include "game/board/LightningStorm.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"

namespace Vilo {

Color gAllGemColors[3][8] = {
    {Color(255, 255, 255), Color(255, 0, 0), Color(255, 255, 255), Color(0, 255, 0), Color(255, 255, 0),
     Color(255, 0, 255), Color(255, 128, 0), Color(0, 128, 255)},
    {Color(255, 255, 255), Color(255, 153, 153), Color(255, 255, 255), Color(64, 255, 64), Color(255, 255, 64),
     Color(255, 64, 255), Color(255, 181, 145), Color(64, 128, 255)},
    {Color(255, 0, 0), Color(192, 192, 192), Color(0, 224, 0), Color(224, 224, 0), Color(224, 0, 224),
     Color(255, 128, 0), Color(0, 0, 255), Color(0, 0, 0)},
};
// Shifted by one entry, so colour 0 is the red at entry 1 and colour -1 still lands on the white
// entry 0. gPointColors is not shifted: its index is the table's own.
Color* const gGemColors = &gAllGemColors[0][1];
Color* const gPointColors = gAllGemColors[2];

namespace {

// Multiplies before dividing to keep precision: 300 pixels on a screen 768 high give 360000 / 768
// = 468 units. Gives 0 while the screen has no height.
int ToBoardUnits(int pixels) {
    const int height = boardapp::ScreenHeight();
    return height != 0 ? pixels * 1200 / height : 0;
}

} // namespace

// Needs two non-null pieces. A PieceSet treats pieces with equal ids as one, so ids must be unique
// among the pieces it holds.
bool PieceIdLess::operator()(const Piece* a, const Piece* b) const { return a->mId < b->mId; }

Board::Board()
    : Qv3Widget(1, false, 17), mRand(), mPreFXManager(std::make_unique<EffectsManager>(this, false)),
      mPostFXManager(std::make_unique<EffectsManager>(this, true)),
      mPointsManager(std::make_unique<PointsManager>(this)) {
    mRand.SRand(Rand());
    const int height = boardapp::ScreenHeight();
    mMoveAssistMargin = height == 768 || height == 1536 ? 0 : IsTallScreen() ? 32 : 96;
    mBoardAlpha.SetConstant(1);
    mSpeedModeFactor.SetConstant(1);
    LoadComplementStrings();
}

void Board::Init() {
    mNeedsUnloadContent = true;
    for (auto it = mLightningStorms.rbegin(); it != mLightningStorms.rend(); ++it) delete *it;
    mLightningStorms.clear();
    mMoveDataVector.clear();
    mQueuedMoves.clear();
    mPreMoveSnapshot.Clear();
    // Also drops the swap records, which point at the pieces.
    ClearAllPieces();
    mCheckerColor1 = Color(6, 6, 6, 160);
    mCheckerColor2 = Color(24, 24, 24, 160);
    mGameOver = false;
    mGameOverCount = 0;
    mGameOverState = 0;
    mFallTicks = mGameTicks = mIdleTicks = mSpeedMatchCount = mUpdateCount = 0;
    // Idle ticks restart at 0, so any later tick lies at least 1000 past this mark.
    mLastMatchIdleTicks = -1000;
    mLastMatchGap = 1000;
    mSpeedModeFactor.SetConstant(1);
    mSpeedBonusLevel = 0;
    mSpeedChain = 0;
    mSpeedChainMax = 0;
    mSpeedBonusPoints = 0;
    mBlazingSpeedPct = 0;
    mSpeedBonusCaption = CurvedVal();
    mSpeedBonusDisp = 0;
    for (CurvedVal& curve : mSpeedChainCurves) curve = CurvedVal();
    mLastWarningTick = mMoveCounter = mFallDelay = 0;
    mHypermixerRowLimit = 3;
    mPointMultiplier = 1;
    mPoints = mRankPoints = 0;
    mPointBreakdown.clear();
    // The breakdown must not stay empty: this opens the first section, five zeros unless a mode
    // overrides it.
    AddPointBreakdownSection();
    mDispPoints = 0;
    mLevelBarPct = mCountdownBarPct = 0;
    mLevelPointsTotal = mLevel = 0;
    mScramblerUses = 2;
    mDeferredSounds.clear();
    mComboCount = mComboCountSaved = 0;
    mLastSwapColor = -1;
    mTimeUp = false;
    mMultiplierSounds.clear();
    mMultiplierSoundDelay = 0;
    mMultiplierDisplay = 1;
    mHintCooldown = 0;
    // The level bar: its curve at rest, the glow fading in, no flash.
    mBarCurve.SetConstant(1);
    boardapp::StartTableCurve(mLevelBarGlow, kLevelBarGlowCurve);
    mBarFlash = CurvedVal();
    mBarFlashRunning = false;
    for (int col = 0; col < kSize; ++col) {
        mColumnBump[col] = 0;
        mColumnMoveId[col] = -1;
    }
    InitUI();
    mRankUpPending = mBadgesPending = false;
    mBadgeManager.reset(); // made again for this game on first use
    for (Announcement* announcement : mAnnouncements) delete announcement;
    mAnnouncements.clear();
    mCoinsFound = mCoinDisplay = mCoinDisplayTarget = mCoinAnimCount = 0;
    mCoinFlag = mCoinJustCollected = false;
    mCoinGlow = 0;
    mMysteryRevealCurve = CurvedVal();
    mTimeAnnouncePending = mGetReadyTicks = mGoTicks = 0;
    mTimeAnnounceStarted = mAnnouncementDone1 = mAnnouncementDone2 = false;
    mPreFXManager->Clear();
    mPostFXManager->Clear();
    mPointsManager->Clear();
    if (gGR != nullptr) gGR->ClearOperationsFrom(0);
    mAppLostFocus = false;
    mLevelUpPending = false;
    mScrambleTicks = 0;
    mSetsThisMove = 0;
    mComplementPlaying = mLastComplementShown = -1;
    mGemCountShown = mGemCountPopup = mCascadeShown = mCascadePopup = 0;
    mLastSpeedChain = 0;
    mBombCurve = CurvedVal();
    mBombRadiusCurve = CurvedVal();
    for (CurvedVal& curve : mBombDrawCurves) curve = CurvedVal();
    mBombExplodePiece = nullptr;
    mLightningDarken = 0;
    mWarningGlowHold = 0;
}

void Board::NewGame(bool keepBackground) {
    Qv3App::mAllowRating = Qv3App::mCalculateMetrics = true;
    mPaused = false;
    mResignFade = 0;
    // Must come before the deal, which draws from mRand. An override of 0 means none and leaves
    // the generator running on from where it is.
    if (const int seed = GetRandSeedOverride(); seed != 0) mRand.SRand(static_cast<unsigned long>(seed));
    std::fill(std::begin(mGameStats), std::end(mGameStats), 0);
    if (auto it = mParams.find("BackgroundIdx"); it != mParams.end())
        mBackgroundIdx = static_cast<int>(std::wcstol(it->second.c_str(), nullptr, 10) % 11);
    // The text "3,12,,7" gives scenes 3 and 7: 12 is out of range, and the empty item, which would
    // convert to 0, is dropped by the empty test.
    if (auto it = mParams.find("BackgroundIdxSet"); it != mParams.end()) {
        mBackgroundIdxSet.clear();
        std::wstringstream list(it->second);
        for (std::wstring item; std::getline(list, item, L',');)
            if (const long idx = std::wcstol(item.c_str(), nullptr, 10); !item.empty() && idx >= 0 && idx <= 10)
                mBackgroundIdxSet.push_back(static_cast<int>(idx)); // only the eleven scenes
    }
    // A negative index stays negative: SetupBackground then picks a scene.
    mBackgroundIdx %= 11;
    // With level-based scenes, a kept background at index 0 is left untouched; in the other cases
    // the index goes back to -1 before the step of 1.
    if (!WantsLevelBasedBackground()) {
        SetupBackground(0);
    } else if (!keepBackground || mBackgroundIdx != 0) {
        mBackgroundIdx = -1;
        SetupBackground(1);
    }
    ConfigureBarEmitters();
    mSettled = false;
    mGameLoaded = false;
    // Asked once and used twice: when a load was wanted but failed, the new deal gets true for
    // placeAtTop.
    const bool autoload = WantAutoload();
    if (autoload && LoadGame()) {
        mGameLoaded = true;
        mTimeAnnouncePending = 0;
        mGoTicks = 120;
        if (WantsHideOnPause()) mGetReadyTicks = 120;
        else mGoTicks = 25;
    } else {
        NewCombo();
        FillInBlanks(false, autoload);
    }
    if (!mGameLoaded) {
        // The title is data: it is only ever appended, never used as a format.
        if (gApp != nullptr) gApp->LogStatString(L"GameStart Title=\"" + GetLoggingGameName() + L"\"");
        mTimeAnnouncePending = GetTimeLimit() >= 0 ? 1 : 0;
        mGetReadyTicks = 0;
        mGoTicks = 25;
        mFallTicks = 0; // a loaded game keeps its pieces' landing time
    }
    mAppLostFocus = false;
    // A loaded game skips this, so its continue count and what its end has already put into the
    // profile are not wiped.
    if (!mGameLoaded) {
        mContinueCount = 0;
        mMatchesSinceContinue = -1;
        mEndCounted = {};
    }
}

void Board::LoadContent(bool background) {
    if (!background) {
        LinkUpAssets();
        RefreshUI();
        mContentLoaded = true;
    } else {
        mBackgroundIdx = -1;
        // The fresh flag is raised after this call, so that it holds back the next SetBackground
        // and not this one.
        SetupBackground(1);
        mBackgroundFreshlyLoaded = true;
    }
}

void Board::Unpause() {
    mPaused = false;
    PlayMenuMusic();
    mAppLostFocus = false;
}

Board::~Board() {
    ReleaseRewindSound();
    RemoveTransition();
    for (Announcement* announcement : mAnnouncements) delete announcement;
    mAnnouncements.clear();
    for (LightningStorm* storm : mLightningStorms) delete storm;
    mLightningStorms.clear();
    ClearAllPieces();
    // The layers go before the remaining registered pieces could be touched.
    mPreFXManager.reset();
    mPostFXManager.reset();
    DropBackground();
    if (mNeedsUnloadContent) mContentLoaded = false;
    // Another board may already have taken the application's pointer; only this board's own entry
    // is cleared.
    if (gApp != nullptr && gApp->mBoard == this) gApp->mBoard = nullptr;
}

int Board::GetBoardX() { return ToBoardUnits(BOARD_X); }

int Board::GetBoardY() { return ToBoardUnits(BOARD_Y); }

int Board::GetUICenterX() { return ToBoardUnits(BOARD_UI_SCORE_CENTER_X); }

// The inverse of ToBoardUnits: the board's middle in pixels, whereas GetBoardX answers in board
// units. On a screen 768 high a GetBoardX of 468 gives 980 * 768 / 1200 = 627.
int Board::GetTimeDrawX() { return (GetBoardX() + 512) * boardapp::ScreenHeight() / 1200; }

void Board::AddToPieceMap(int id, Piece* piece) { mPieceMap.emplace(id, piece); }

void Board::RemoveFromPieceMap(int id) { mPieceMap.erase(id); }

// Keeping an id instead of a pointer lets a record outlast its piece: once the id is out of the
// map the answer is null. The id -1 stands for no piece.
Piece* Board::GetPieceById(int id) {
    if (id == -1) return nullptr;
    auto it = mPieceMap.find(id);
    return it != mPieceMap.end() ? it->second : nullptr;
}

Piece* Board::GetPieceAtRowCol(int row, int col) {
    // As unsigned, a negative index becomes huge, so one comparison refuses both -1 and 8.
    if (static_cast<unsigned>(row) >= kSize || static_cast<unsigned>(col) >= kSize) return nullptr;
    return mGrid[row][col];
}

// Goes by the drawn position, not the cell, so a moving gem is found where it is seen. The right
// and bottom edges are exclusive, so resting neighbours never both claim a point.
Piece* Board::GetPieceAtXY(int x, int y) {
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mX <= x && x < piece->mX + kCell && piece->mY <= y && y < piece->mY + kCell)
                return piece;
    return nullptr;
}

// Despite the name, the point is in units of the 1200-high screen, because the board's corner
// subtracted here is.
Piece* Board::GetPieceAtScreenXY(int x, int y) { return GetPieceAtXY(x - GetBoardX(), y - GetBoardY()); }

void Board::ClearAllPieces() {
    for (auto& row : mGrid)
        for (Piece*& piece : row) {
            delete piece;
            piece = nullptr;
        }
    // The records hold raw pointers to the pieces just deleted. Queued moves name pieces by id and
    // are left to the caller.
    mSwapData.clear();
}

// Pass a real piece: a swap towards an empty cell has a null mPiece2, which a null argument would
// match. forwardOnly has no effect unless anyRecord is set.
bool Board::IsPieceSwapping(Piece* piece, bool anyRecord, bool forwardOnly) {
    for (const SwapData& swap : mSwapData) {
        if (swap.mPiece1 != piece && swap.mPiece2 != piece) continue;
        if (!anyRecord) {
            if (!swap.mExchanged) return true;
        } else if (!forwardOnly || (swap.mForward && swap.mHoldTicks == 0)) {
            return true;
        }
    }
    return false;
}

// Exact float comparison works because multiples of 128 are held exactly: the piece of cell (2, 3)
// must be at x 384, y 256. A gem still falling or gliding is therefore listed.
std::string Board::CellsNotWhole() {
    std::string cells;
    for (int row = 0; row <= std::min(mBottomRow, kSize - 1); ++row)
        for (int col = 0; col < kSize; ++col) {
            const Piece* piece = mGrid[row][col];
            if (piece == nullptr || piece->mRow != row || piece->mCol != col ||
                piece->mX != static_cast<float>(col * kCell) || piece->mY != static_cast<float>(row * kCell))
                cells += " (" + std::to_string(row) + ", " + std::to_string(col) + ")";
        }
    return cells;
}

int Board::GetColAt(int x) {
    // Negative values need their own test, since -1 / 128 would round to column 0. Within the
    // board 300 gives column 2.
    if (x < 0 || x >= kSize * kCell) return -1;
    return x / kCell;
}

int Board::GetPanPosition(Piece* piece) {
    if (piece == nullptr) return 0;
    // The distance of the gem's middle from the board's middle. For column 0 it is 64 - 512 =
    // -448, which pans to -700; column 7 gives 700. Nothing clamps it, so a gem beyond the board's
    // edge pans past 800.
    const int d = static_cast<int>(piece->GetScreenX() + 64) - GetBoardX() - 512;
    return static_cast<int>(2.0 * d / 1024 * 800);
}

// n is the index of the next tile to fill, so a letter marks tile n - 1. "12a3" gives values 1, 2
// and 3, with the code of 'a' on the second. The list is not cleared: digits overwrite a last
// layout passed in from its first tile, so pass an empty list for fresh layouts.
void Board::ParseGridLayout(const std::wstring& text, std::vector<GridData>& layouts, bool split) {
    int n = 0;
    for (wchar_t c : text) {
        if (std::iswalpha(static_cast<wint_t>(c))) {
            // A letter before any tile has no tile to mark.
            if (layouts.empty()) continue;
            GridData& last = layouts.back();
            if (n == 0) n = static_cast<int>(last.size()) - 1;
            if (n <= 0) continue;
            if (static_cast<int>(last.size()) < n) last.resize(n);
            last[n - 1].mAttribute = static_cast<int>(c);
        } else if (c >= L'0' && c <= L'9') {
            if (split) {
                // A new layout starts only with the 65th digit, not right after the 64th, so a
                // letter between them still marks the last tile of the full layout.
                if (layouts.empty() || n > 63) {
                    layouts.emplace_back(64);
                    n = 0;
                }
            } else if (layouts.empty()) {
                layouts.emplace_back(8);
            } else if (n / 8 >= static_cast<int>(layouts.back().size()) / 8) {
                layouts.back().resize(layouts.back().size() + 8);
            }
            GridData& last = layouts.back();
            if (static_cast<int>(last.size()) < n + 1) last.resize(n + 1);
            last[n].mValue = c - L'0';
            ++n;
        }
    }
}

} // namespace Vilo
