// The dig goal's data, configuration keys, construction, new game and its
// small policy hooks.
#include "game/modes/diamondmine/DigGoal.h"

#include <algorithm>
#include <cstdio>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/DiamondEffect.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/menus/DigGoalEndLevelDialog.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigLayout.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

namespace {

// Curve-table entries the goal reads.
constexpr int kCurveArtifactPossRange = 118;
constexpr int kCurvePushIn = 119;
// NewGame reads these as the base plus 0 to 6, so the seven entries must stay consecutive and in
// the order of its array.
constexpr int kCurveFirstEndless = 126; // 126..132: dark rock, brick and mine strengths, mine chance
constexpr int kCurveArtifactSpread = 160;
constexpr int kCurveBrickSpread = 161;
constexpr int kCurveMineSpread = 162;

// A configuration value the goal cannot use as written: said once, with the
// entry's title and the key, and replaced by a safe value.
void LogBadValue(QuestBoard* board, const char* key, const char* what) {
    // The converted title is a temporary that lasts until the call ends, so its pointer stays
    // valid while the line is printed.
    std::fprintf(stderr, "dig goal: entry \"%s\", key %s: %s\n", WStringToString(board->GetParam("Title")).c_str(),
                 key, what);
}

// The points one collected piece is worth: from 0 (the key left out) up to
// what a level's points may hold. Play adds these to the level's points and
// the collected totals, which a saved game keeps only within 0..kMaxCount.
int ReadPieceValue(QuestBoard* board, const char* key) {
    const int value = board->GetParamInt(key);
    if (Board::InCount(value)) return value;
    LogBadValue(board, key, "outside 0..1073741824; 0 taken");
    return 0;
}

} // namespace

DigGoal::DigGoal(QuestBoard* board) : QuestGoal(board) {
    // A usable value until NewGame loads the real curve, which falls back to 12 as well.
    mArtifactPossRange.SetConstant(12);
    board->mScramblerUses = 1;
    board->mHypermixerRowLimit = 3;
    board->mScoreShowsTarget = !board->mIsPerpetual;
    mDigNotifyCurve.SetConstant(0);
    if (DigBoard* dig = GetDigBoard(); dig != nullptr && dig->mDrillAnim != nullptr) dig->mDrillAnim->Play("IDLE", true);
    // The chest's picture covers the chest image's place and size, each corrected by the layout's
    // offsets. A missing image counts as size 0; NewGame makes the picture at least one pixel each
    // way.
    mChestRect.x = boardapp::ImagePixelsX(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID) + diglayout::ChestOffsetX();
    mChestRect.y = boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID) + diglayout::ChestOffsetY();
    const Image* chestTop = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID);
    mChestRect.width = (chestTop != nullptr ? chestTop->GetWidth() : 0) + diglayout::ChestOffsetWidth();
    mChestRect.height = (chestTop != nullptr ? chestTop->GetHeight() : 0) + diglayout::ChestOffsetHeight();
    // Only an object for now: NewGame gives it its size and clears it. Elsewhere a null pointer
    // here means there is no chest picture.
    if (board->mIsPerpetual) mChestImage = std::make_unique<MemoryImage>();
    mChestSlots.reserve(25);
    mChestItems.reserve(kMaxChestItems);
    mCountPopups = std::make_unique<EffectsManager>(board, true);
    mUnderEffects = std::make_unique<EffectsManager>(board, false);
    mOverEffects = std::make_unique<EffectsManager>(board, true);
    mShiftCurve.SetConstant(0);
    // The goal plays its own copies, so the transform set on them while drawing doesn't touch the
    // shared resource.
    if (PIEFFECT_QUEST_DIG_DIG_LINE_HIT != nullptr) mLineHitEffect.reset(PIEFFECT_QUEST_DIG_DIG_LINE_HIT->Duplicate());
    if (PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA != nullptr)
        mMegaHitEffect.reset(PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA->Duplicate());
}

DigGoal::~DigGoal() {
    // The effects hold a plain pointer to this goal, so they are destroyed first, while the tiles
    // and everything else in it still exist.
    mCollectEffects.clear();
    mTiles.clear();
    DeleteScrolledOffRow();
}

// Asks the board each time, so the answer changes at once when NewGame turns the board perpetual.
bool DigGoal::IsMainMode() const { return mQuestBoard->mIsPerpetual; }

// Null when the goal runs on a quest board of another type; callers test for that.
DigBoard* DigGoal::GetDigBoard() const { return dynamic_cast<DigBoard*>(mQuestBoard); }

int DigGoal::DrawArtifactCountdown() const {
    // A spacing range of 0 or less adds nothing (equal bounds give that count).
    const int range = mArtifactMaxTiles - mArtifactMinTiles;
    // Reversed bounds therefore give the minimum: 8 and 5 yield 8.
    return mArtifactMinTiles + (range > 0 ? static_cast<int>(Rand(range)) : 0);
}

// ---------------------------------------------------------------------------
// Configuration

void DigGoal::ReadConfiguration() {
    // Reads the level's keys and replaces values that play could not use. NewGame calls it before
    // it draws the artifact countdown, which needs the tile bounds read at the end.
    QuestBoard* board = mQuestBoard;
    mTargetCount = board->GetParamInt("TargetCount");
    // Without a usable layout the grid stays empty, and NewGame tests for that.
    mGrid.clear();
    if (board->HasParam("Grids")) {
        std::vector<GridData> layouts;
        Board::ParseGridLayout(board->GetParam("Grids"), layouts, false);
        // Only the first layout in the list is used.
        if (!layouts.empty() && !layouts.front().empty()) {
            // Rows past the end repeat the last eight, so a layout needs at least eight whole rows.
            if (layouts.front().size() < static_cast<size_t>(kSize * kSize) || layouts.front().size() % kSize != 0)
                LogBadValue(board, "Grids", "fewer than 8 whole rows; no layout");
            else
                mGrid = layouts.front();
        }
    }
    mDigCountPerScroll = board->GetParamInt("DigCountPerScroll");
    // A scroll can't dig more rows than the board has. 0 is accepted as written.
    if (mDigCountPerScroll < 0 || mDigCountPerScroll > kSize) {
        LogBadValue(board, "DigCountPerScroll", "outside 0..8; 1 taken");
        mDigCountPerScroll = 1;
    }
    mGoldValue = ReadPieceValue(board, "GoldValue");
    mDiamondValue = ReadPieceValue(board, "DiamondValue");
    mArtifactBaseValue = ReadPieceValue(board, "ArtifactBaseValue");
    mArtifactSkipTileCount = board->GetParamInt("ArtifactSkipTileCount");
    mPowerGemThresholdDepth0 = board->GetParamInt("PowerGemThresholdDepth0");
    mPowerGemThresholdDepth20 = board->GetParamInt("PowerGemThresholdDepth20");
    mPowerGemThresholdDepth40 = board->GetParamInt("PowerGemThresholdDepth40");
    if (board->HasParam("TreasureRange")) {
        std::vector<int> range;
        Utils::SplitAndConvertStr(board->GetParam("TreasureRange"), range, L',', true, -1);
        // The list alternates minimum and maximum: "1,2,3,5" gives the rows 1 to 2 and 3 to 5.
        for (size_t i = 0; i < range.size(); ++i) (i % 2 == 0 ? mTreasureMin : mTreasureMax).push_back(range[i]);
    }
    // A row needs both bounds and at least one piece; a max below its min gives the min.
    mTreasureMin.resize(std::min(mTreasureMin.size(), mTreasureMax.size()));
    // Both lists end up equally long; from "1,2,3" only the row 1 to 2 remains.
    mTreasureMax.resize(mTreasureMin.size());
    for (size_t i = 0; i < mTreasureMin.size(); ++i) {
        if (mTreasureMin[i] < 1 || mTreasureMax[i] < mTreasureMin[i]) {
            LogBadValue(board, "TreasureRange", "a row below 1 piece or with max below min");
            // The minimum is raised first, because the maximum is then measured against it: 0 and
            // -2 become 1 and 1.
            mTreasureMin[i] = std::max(mTreasureMin[i], 1);
            mTreasureMax[i] = std::max(mTreasureMax[i], mTreasureMin[i]);
        }
    }
    // Guarantees at least one row, so code that picks a row never meets an empty list.
    if (mTreasureMin.empty()) {
        mTreasureMin.push_back(1);
        mTreasureMax.push_back(1);
    }
    // A loaded game keeps the artifact rules and countdown it saved.
    if (mLoadedFromSave) return;
    Utils::SplitAndConvertStr(board->GetParam("ArtifactMinRows"), mArtifactMinRows, L',', true, -1);
    mArtifactMinTiles = board->GetParamInt("ArtifactMinTiles");
    mArtifactMaxTiles = board->GetParamInt("ArtifactMaxTiles");
}

void DigGoal::ReadArtifacts() {
    for (int n = 1;; ++n) {
        const std::string key = "Artifact" + std::to_string(n);
        // The keys must be numbered without a gap: after Artifact1 and Artifact2, a missing
        // Artifact3 ends the search even if Artifact4 exists. An entry with too few fields is only
        // passed over.
        if (!mQuestBoard->HasParam(key)) break;
        std::vector<std::wstring> fields;
        Utils::SplitAndConvertStr(mQuestBoard->GetParam(key), fields, L',', true, -1);
        if (fields.size() < 4) {
            LogBadValue(mQuestBoard, key.c_str(), "fewer than four fields; dropped");
            continue;
        }
        ArtifactData artifact;
        artifact.mName = WStringToString(fields[0]);
        Utils::translateStr(fields[1], artifact.mMinDepth);
        Utils::translateStr(fields[2], artifact.mValue);
        artifact.mDisplayName = fields[3];
        // A name of "cup" asks for IMAGE_QUEST_DIG_BOARD_ITEM_CUP_BIG.
        artifact.mImageId = GetIdByStringId(StringToUpper("IMAGE_QUEST_DIG_BOARD_ITEM_" + artifact.mName + "_BIG").c_str());
        // Skipped entries leave no hole, so an artifact's index in the list can be lower than its
        // key number suggests. Tiles refer to artifacts by that index.
        if (artifact.mImageId == -1) continue;
        static constexpr int kUnderlays[3] = {IMAGE_QUEST_DIG_DIRT_UNDERLAY1_ID, IMAGE_QUEST_DIG_DIRT_UNDERLAY2_ID,
                                              IMAGE_QUEST_DIG_DIRT_UNDERLAY3_ID};
        static constexpr int kOverlays[3] = {IMAGE_QUEST_DIG_DIRT_OVERLAY1_ID, IMAGE_QUEST_DIG_DIRT_OVERLAY2_ID,
                                             IMAGE_QUEST_DIG_DIRT_OVERLAY3_ID};
        // Underlay and overlay are drawn separately, which allows nine pairings. Each artifact
        // keeps its pair for the game, but both draws advance the random sequence.
        artifact.mUnderlayId = kUnderlays[Rand() % 3];
        artifact.mOverlayId = kOverlays[Rand() % 3];
        mArtifacts.push_back(std::move(artifact));
    }
}

// ---------------------------------------------------------------------------
// New game

void DigGoal::NewGame() {
    QuestBoard* board = mQuestBoard;
    // ReadArtifacts only appends, so the last game's artifacts must go first.
    mArtifacts.clear();
    ReadConfiguration();
    boardapp::StartTableCurve(mArtifactPossRange, kCurveArtifactPossRange);
    // A curve type of 0 after loading is treated as no curve, and the default of 12 is put back.
    if (mArtifactPossRange.mCurveType == 0) mArtifactPossRange.SetConstant(12);
    ReadArtifacts();
    mTutorialHeader = board->GetParam("TutorialHeader");
    mTutorialText = board->GetParam("TutorialText");
    // The mere presence of this key makes the level endless; its value isn't read here.
    if (board->HasParam("MaxBrickStrPerLevel")) {
        mEndless = true;
        CurvedVal* curves[] = {&mDarkRockFrequency, &mMinBrickStr, &mMaxBrickStr, &mEdgeBrickStr,
                               &mMinMineStr,        &mMaxMineStr,  &mMineProb};
        for (int i = 0; i < 7; ++i) boardapp::StartTableCurve(*curves[i], kCurveFirstEndless + i);
        // One local curve is reused for three table entries, so each must be handed on before the
        // next is loaded.
        CurvedVal spread;
        boardapp::StartTableCurve(spread, kCurveBrickSpread);
        mBrickStrSpread.SetToCurve(spread);
        boardapp::StartTableCurve(spread, kCurveArtifactSpread);
        mArtifactSpread.SetToCurve(spread);
        boardapp::StartTableCurve(spread, kCurveMineSpread);
        mMineStrSpread.SetToCurve(spread);
        // From here on IsMainMode answers true, which the countdown and the tutorial cell below
        // depend on.
        board->mIsPerpetual = true;
    }
    QuestGoal::NewGame();
    // Needs the tile bounds and the skip count from ReadConfiguration. A loaded game keeps the
    // countdown it saved.
    if (IsMainMode() && !mLoadedFromSave) mArtifactCountdown = DrawArtifactCountdown() + mArtifactSkipTileCount;
    boardapp::StartTableCurve(mPushInCurve, kCurvePushIn);
    if (!mGrid.empty()) {
        // One board is 64 cells, so a layout of nine rows, 72 cells, already counts as tall.
        mTallLayout = mEndless || mGrid.size() > static_cast<size_t>(kSize * kSize);
        // A loaded board already has its pieces, so neither the layout nor the recolouring may
        // touch them.
        if (!board->mGameLoaded) {
            SyncGrid(0);
            // Recolours one random gem at a time until the board offers a move. The limit of 1000
            // keeps a layout that can't be solved this way from looping forever.
            for (int tries = 0; tries < 1000; ++tries) {
                int move[4];
                if (board->FindMove(move, 0, true, true, false, nullptr, false)) break;
                const int row = static_cast<int>(Rand() % kSize);
                const int col = static_cast<int>(Rand() % kSize);
                Piece* piece = board->mGrid[row][col];
                // Only plain gems change. Dig tiles carry a flag and so are passed over, as are
                // pieces without a colour.
                if (piece != nullptr && piece->mFlags == 0 && piece->mColor != -1)
                    piece->mColor = static_cast<int>(Rand() % 7);
            }
        }
    }
    board->mAllowPoints = false;
    if (gApp != nullptr && gApp->mDigTutorialPending) {
        const int row = IsMainMode() ? 2 : 4, col = IsMainMode() ? 3 : 5;
        if (Piece* piece = board->mGrid[row][col]; piece != nullptr) mHintPieceId = piece->mId;
        // Cleared only now, because GetRandSeedOverride gives the fixed seed while it is set, and
        // the hint cell above is chosen for that one board.
        gApp->mDigTutorialPending = false;
    }
    mSavedNeverAllowCascades = board->mNeverAllowCascades;
    // A picture already marked valid is kept with its items. Otherwise both start empty together,
    // since the picture shows what the list holds.
    if (mChestImage != nullptr && !mChestImageValid) {
        mChestImage->Create(std::max(mChestRect.width, 1), std::max(mChestRect.height, 1));
        mChestImage->Clear();
        mChestItems.clear();
    }
    if (!mLoadedFromSave) {
        if (DigBoard* dig = GetDigBoard()) dig->mDepthCounter->ResetCounter(0);
        mTimeBonus = 0;
    }
    // Cleared only at the end: the configuration, the countdown and the counter reset above all
    // still test it.
    mLoadedFromSave = false;
    mButtonsDisabled = false;
    mTimerNotStarted = true;
}

// ---------------------------------------------------------------------------
// Policy hooks

int DigGoal::GetSidebarTextY() { return boardapp::ToPixels(265); }

int DigGoal::GetBoardX() { return mQuestBoard->Board::GetBoardX(); }

// The scroll offset is added here, so everything placed by the board's y, the dirt cells and the
// text's clip included, moves with the scroll.
int DigGoal::GetBoardY() { return mQuestBoard->Board::GetBoardY() + GetBoardScrollOffsetY(); }

int DigGoal::GetRandSeedOverride() {
    if (gApp != nullptr && gApp->mDigTutorialPending) return kFirstGameSeed;
    return mQuestBoard->Board::GetRandSeedOverride();
}

bool DigGoal::DoEndLevelDialog() {
    if (!IsMainMode() || gApp == nullptr) return false;
    auto* dialog = new DigGoalEndLevelDialog(mQuestBoard);
    dialog->SetQuestName(L"Diamond Mine");
    // The dialog is handed over to the app and not deleted here.
    gApp->AddDialog(EndLevelDialog::kDialogId, dialog);
    return true;
}

// Holds the end back until every flying item is gone, as its value counts only late in its flight,
// and until no scroll is due.
bool DigGoal::AllowGameOver() { return mCollectEffects.empty() && !IsScrollDue() && !mButtonsDisabled; }

void DigGoal::GameOverExit() { mQuestBoard->mPoints = mQuestBoard->GetLevelPointsTotal(); }

int DigGoal::GetUICenterX() { return mQuestBoard->Board::GetUICenterX() - (IsMainMode() ? 75 : 0); }

void DigGoal::SetupBackground(int step) {
    if (!IsMainMode()) {
        mQuestBoard->Board::SetupBackground(step);
        return;
    }
    // The mine has no scene behind it; the set-up's time is not caught up.
    if (gApp != nullptr) gApp->ClearUpdateBacklog(false);
}

bool DigGoal::WantWarningGlow() {
    if (IsMainMode() && IsScrollDue()) return false;
    return mQuestBoard->Board::WantWarningGlow(false);
}

// These three hooks must agree: during a scroll the game is suspended, can't be played and isn't
// idle.
bool DigGoal::IsGameSuspended() { return IsScrolling() || QuestGoal::IsGameSuspended(); }

bool DigGoal::CanPlay() { return !IsScrolling() && QuestGoal::CanPlay(); }

bool DigGoal::IsGameIdle() { return QuestGoal::IsGameIdle() && !IsScrolling(); }

bool DigGoal::IsHypermixerCancelledBy(Piece* piece) {
    // A hypercube still buried in a dig tile doesn't cancel the hypermixer; only a free one does.
    return piece->IsFlagSet(Piece::HYPERCUBE) && !piece->IsFlagSet(Piece::DIG_TILE);
}

} // namespace Vilo
