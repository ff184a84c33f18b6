// The moving half of the dig goal: treasure and artifact collection, the
// chest, scrolling the mine up and the goal's tick.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/DiamondEffect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/diamondmine/DigLayout.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// Turns dug-up treasure and artifacts into items that fly to the chest, and moves the mine up once
// its upper rows hold no dig tiles. Hits on tiles call the collecting methods, which credit the
// points at once and queue the flying items; the goal's tick then updates those items. The same
// tick serves queued digs, advances a running scroll and decides last whether a new one is due. A
// scroll is driven by mShiftCurve: the grid is shifted as the curve enters each new row, while
// mDepth is raised at its end, so code that runs in between must add the curve's share to mDepth.
constexpr int kCurveChestShape = 159;
constexpr int kCurveDigNotify = 121;
constexpr int kCurveShift = 124, kCurveShake = 125;
constexpr int kCurveCoinPath = 136, kCurveCoinScale = 141, kCurveCoinEmission = 146;
constexpr int kCurveTreasureEmission = 144, kCurveArtifactEmission = 145;
constexpr int kTutorialDialog = 18, kSlideInHoldDialog = 19;
constexpr int kDarkRockTutorial = 16;
// Lifetimes of the two line effects, compared with mTick minus the tick at which each one started.
constexpr int kLineHitTicks = 301, kMegaHitTicks = 601;
constexpr int kStatPoints = 1, kStatBestMove = 25, kStatArtifacts = 36;

// Adds an item's points to the move's statistic 1 and raises the best move to it.
void CreditMove(QuestBoard* board, Piece* source, Piece* target, int value) {
    // The source's move gets the credit if there is a source, otherwise the target's own, so the
    // target may not be null when the source is.
    const int move = (source != nullptr ? source : target)->mMoveCreditId;
    board->AddToStat(kStatPoints, value, move);
    // Read back after the addition above, so that the best move is compared with a total that
    // includes these points.
    board->MaxStat(kStatBestMove, board->GetMoveStat(move, kStatPoints, 0));
}

// Starts a curve from the table and then sets the lower end of its input range to 0, whatever the
// table entry gave.
void SetUpCurve(CurvedVal& curve, int entry) {
    boardapp::StartTableCurve(curve, entry);
    curve.mInMin = 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Treasure and artifacts

int DigGoal::PointsFor(long long count, int value) {
    // The long long count makes the product 64 bits wide, so two int-sized factors cannot overflow
    // before the clamp. A negative product becomes 0, and one above Board::kMaxCount becomes that
    // limit.
    return static_cast<int>(std::clamp(count * value, 0LL, 0LL + Board::kMaxCount));
}

// Pays out a treasure tile according to its strength: values above 3 are diamonds, the rest gold.
// It reads the tile's strength and diamond look, so the caller has to run it before the record is
// turned into a plain block.
void DigGoal::CollectTreasure(Piece* source, Piece* target, TileData& tile) {
    QuestBoard* board = mQuestBoard;
    const int value = tile.mStrength;
    boardapp::PlaySound(value > 3 ? SOUND_DIAMOND_MINE_TREASUREFIND_DIAMONDS : SOUND_DIAMOND_MINE_TREASUREFIND,
                        board->GetPanPosition(target));
    // In the main mode this is first a grade, not yet the number of items: strength 3 gives 3,
    // while strength 9 counts as grade 1. In the other modes one hit is worth one coin.
    int count = IsMainMode() && value != 9 ? value : 1;
    int points = count;
    if (IsMainMode()) {
        // The grade picks an entry of the two tables and is held to their size, which must be at
        // least 1. With low 2 and high 4, Rand() % 3 adds 0 to 2, so 2 to 4 items fly out. The
        // tables need the same length, and high may not lie below low.
        const int k = std::clamp(count, 1, static_cast<int>(mTreasureMin.size()));
        const int low = mTreasureMin[static_cast<size_t>(k - 1)], high = mTreasureMax[static_cast<size_t>(k - 1)];
        count = low + static_cast<int>(Rand() % static_cast<unsigned long>(high - low + 1));
        points = PointsFor(count, value > 3 ? mDiamondValue : mGoldValue);
    }
    // The popup of this tile grows; a new one keeps clear of its neighbours.
    PointsEffect* popup = nullptr;
    // Looks for a popup already tied to this piece, so that repeated hits on one tile add to a
    // single number instead of stacking several.
    for (Effect* effect : mCountPopups->mEffectLists[Effect::TYPE_SELF_DRAWN])
        if (auto* existing = dynamic_cast<PointsEffect*>(effect); existing != nullptr && existing->mPieceId == target->mId)
            popup = existing;
    if (popup != nullptr) {
        popup->mPoints = PointsFor(0LL + popup->mPoints + points, 1); // the tile's total stays within bounds too
    } else {
        // The last argument is true outside the main mode, where the popup counts coins rather
        // than points.
        popup = new PointsEffect(points, target->mId, !IsMainMode());
        popup->mX = target->CX();
        popup->mY = target->CY();
        for (Effect* other : mCountPopups->mEffectLists[Effect::TYPE_SELF_DRAWN])
            if (std::abs(other->mX - popup->mX) < 200 && std::abs(other->mY - popup->mY) < 40) {
                // One step down for the first neighbour found closer than 200 across and 40 down;
                // the new place is not tested again against the others.
                popup->mY += 50;
                break;
            }
        mCountPopups->AddEffect(popup);
    }
    for (int i = 0; i < count; ++i) {
        if (!IsMainMode()) {
            // Quest coins take their own path and skip the crediting at the end of this loop.
            TriggerDigCoin(target);
            continue;
        }
        auto item = std::make_unique<GoldCollectEffect>(this, tile);
        const bool diamond = value > 3;
        item->mKind = diamond ? 1 : 0;
        item->mValue = diamond ? mDiamondValue : mGoldValue;
        // A diamond shows one of its own fragments. If the tile has no diamond look, the item
        // takes a nugget image below but keeps its diamond kind and value.
        if (diamond && tile.mDiamond != nullptr) {
            item->mImageId = tile.mDiamond->GetExplodeSubId(static_cast<int>(Rand()));
            static const int kColours[3][2] = {{0x3dd5da, 0x47f9ff}, {0x646afb, 0x33adfb}, {0xf970fd, 0xfb47fd}};
            // Strengths 4 to 6 map to kinds 1 to 3 and so to table rows 0 to 2. Strength 7 gives
            // kind 4, which is outside the table and takes the fallback colours.
            const int kind = value - 3;
            item->mTrailColor = kind >= 1 && kind <= 3 ? kColours[kind - 1][0] : 0xfaafaf;
            item->mTrailColor2 = kind >= 1 && kind <= 3 ? kColours[kind - 1][1] : 0xfa7d5b;
        } else {
            item->mImageId = IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID + static_cast<int>(Rand() % 9);
            item->mTrailColor = 0xf5f384;
        }
        item->mFinalImageId = item->mImageId;
        // Centre of the tile's cell: column 3 lies 3 * 128 + 64 = 448 units right of the board's
        // edge before the conversion to pixels.
        item->mStartX = boardapp::ToPixels(mQuestBoard->GetBoardX() + target->mCol * 128 + 64);
        item->mStartY = boardapp::ToPixels(mQuestBoard->GetBoardY() + target->mRow * 128 + 64);
        const Image* image = GetImageById(item->mImageId);
        // Each item reserves its own landing point, and a missing image counts as size 0. The call
        // uses up a chest slot, so it should be made once per item.
        const ChestPoint end = GetNextChestPoint(image != nullptr ? image->GetWidth() : 0,
                                                 image != nullptr ? image->GetHeight() : 0, false);
        item->mEndX = end.mX;
        item->mEndY = end.mY;
        // A random delay for each item, so that the pieces of one tile don't leave together.
        item->mStartDelay = GetRandFloatU() * 0.5f;
        boardapp::StartTableCurve(item->mEmissionCurve, kCurveTreasureEmission);
        item->mInFront = false;
        item->Init();
        // Credited per item, so a tile with 3 items of value 50 adds 150 to the move, in step with
        // the number in the popup.
        CreditMove(board, source, target, item->mValue);
        mCollectEffects.push_back(std::move(item));
    }
}

void DigGoal::CollectArtifact(Piece* source, Piece* target, TileData& tile) {
    QuestBoard* board = mQuestBoard;
    boardapp::PlaySound(SOUND_QUEST_GET);
    board->AddToStat(kStatArtifacts, 1);
    const int index = tile.mStrength;
    // Recorded before the checks below, so the list may hold an index outside mArtifacts;
    // GetBestArtifact skips such entries. Outside the main mode the find is still counted, but
    // nothing flies.
    mFoundArtifacts.push_back(index);
    if (index < 0 || index >= static_cast<int>(mArtifacts.size()) || !IsMainMode()) return;
    const ArtifactData& artifact = mArtifacts[static_cast<size_t>(index)];
    auto item = std::make_unique<GoldCollectEffect>(this, tile);
    item->mKind = 2;
    item->mValue = PointsFor(artifact.mValue, mArtifactBaseValue);
    item->mImageId = item->mFinalImageId = artifact.mImageId;
    item->mGlowImageId = IMAGE_QUEST_DIG_GLOW_ID;
    item->mChestScale = 0.75;
    item->mShowcase = true;
    item->mTextPoints = item->mValue;
    item->mDisplayName = artifact.mDisplayName;
    item->mTrailColor = 0x994e7a;
    item->mStartX = boardapp::ToPixels(mQuestBoard->GetBoardX() + target->mCol * 128);
    // One cell above the tile's top edge: for row 4 the start is 4 * 128 - 128 = 384 units below
    // the board's top.
    item->mStartY = boardapp::ToPixels(mQuestBoard->GetBoardY() + target->mRow * 128 - 128);
    const Image* image = GetImageById(item->mImageId);
    const ChestPoint end = GetNextChestPoint(image != nullptr ? image->GetWidth() : 0,
                                             image != nullptr ? image->GetHeight() : 0, false);
    item->mEndX = end.mX;
    item->mEndY = end.mY;
    int delay = 0;
    // Queues the artifacts one after another, at least 200 ticks apart. If an earlier one has
    // start tick 1000 and delay 0, then at game tick 1050 the new one waits 1000 - 1050 + 200 =
    // 150 ticks. At tick 1300 the result is -100, and the delay stays 0.
    for (const auto& other : mCollectEffects)
        if (other->mKind == 2)
            delay = std::max(delay, other->mDelayTicks + other->mStartTick - board->mGameTicks + 200);
    item->mDelayTicks = delay;
    boardapp::StartTableCurve(item->mEmissionCurve, kCurveArtifactEmission);
    item->mInFront = true;
    item->Init();
    CreditMove(board, source, target, item->mValue);
    // Artifacts go to the front of the list and treasure to its back, so artifacts are updated
    // first.
    mCollectEffects.insert(mCollectEffects.begin(), std::move(item));
}

// Sends one coin of value 1 to the chest outside the main mode's payout. It needs the tile's
// record, so a piece without one gets the sound but no coin. It credits no statistic itself.
void DigGoal::TriggerDigCoin(Piece* piece) {
    boardapp::PlaySound(SOUND_DIAMOND_MINE_TREASUREFIND);
    TileData* tile = FindTile(piece);
    if (tile == nullptr) return;
    auto coin = std::make_unique<GoldCollectEffect>(this, *tile);
    coin->mKind = 0;
    coin->mValue = 1;
    coin->mImageId = coin->mFinalImageId = IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID + static_cast<int>(Rand() % 9);
    coin->mTrailColor = 0xf5f384;
    coin->mStartX = boardapp::ToPixels(static_cast<int64_t>(piece->CX()));
    coin->mStartY = boardapp::ToPixels(static_cast<int64_t>(piece->CY()));
    const Image* chest = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID);
    // Coins aim at the middle of the chest's top image, 50 pixels above its upper edge, instead of
    // asking for a slot in the chest.
    coin->mEndX = boardapp::ImagePixelsX(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID) +
                  (chest != nullptr ? chest->GetWidth() / 2 : 0);
    coin->mEndY = boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID) - 50;
    coin->mStartDelay = GetRandFloatU() * 0.5f;
    coin->mQuestCoin = true;
    coin->mFadeEnd = 0.9;
    coin->mInFront = true;
    coin->Init();
    // These three curves are started after Init, unlike the emission curve of the other items,
    // which is set before it.
    SetUpCurve(coin->mScaleCurve, kCurveCoinScale);
    SetUpCurve(coin->mPathCurve, kCurveCoinPath);
    SetUpCurve(coin->mEmissionCurve, kCurveCoinEmission);
    mCollectEffects.push_back(std::move(coin));
}

// ---------------------------------------------------------------------------
// The chest

DigGoal::ChestPoint DigGoal::GetNextChestPoint(int width, int height, bool) {
    // The chest fills in layers. Each layer is a shuffled list of x positions, one is taken per
    // call, and an empty list brings the next layer.
    const int usable = mChestRect.height - diglayout::ChestOffsetHeight();
    // A loop rather than a single test, since a pass over a very narrow layer may yield no
    // position at all.
    while (mChestSlots.empty()) {
        CurvedVal shape;
        boardapp::StartTableCurve(shape, kCurveChestShape);
        // f is the share of the width left free at this height, half of it on each side. With a
        // width of 200 and f of 0.2, positions run from 20 up to just below 180. An f of 1 or more
        // leaves the single slot 0.
        const float f = usable > 0 ? shape.GetOutVal(static_cast<float>(mChestFillLevel) / static_cast<float>(usable)) : 1.0f;
        if (f < 1) {
            const float w = static_cast<float>(mChestRect.width);
            float x = f * w * 0.5f;
            do {
                // A random 0 to 9 plus the fixed 15 below put neighbouring positions 15 to 24
                // apart.
                x += static_cast<float>(Rand() % 10);
                if (x < w - f * w * 0.5f) mChestSlots.push_back(static_cast<int>(x));
                x += 15;
            } while (x < w - f * w * 0.5f);
            // Shuffles the layer, so that it doesn't fill from one side to the other.
            for (size_t p = 0; p + 1 < mChestSlots.size(); ++p)
                std::swap(mChestSlots[p], mChestSlots[p + static_cast<size_t>(RandBelow(static_cast<int>(mChestSlots.size() - p)))]);
        } else {
            mChestSlots.push_back(0);
        }
        // A held layer is filled once more at the same height; the hold is dropped after one
        // refill. Otherwise the level rises by 5 and starts again at 0 once it passes usable - 10:
        // with 100 usable, 90 is kept and 95 becomes 0.
        if (!mChestHoldLayer) {
            mChestFillLevel += 5;
            if (usable - 10 < mChestFillLevel) mChestFillLevel = 0;
        }
        mChestHoldLayer = false;
    }
    const int slot = mChestSlots.back();
    mChestSlots.pop_back();
    // Half of the larger side is kept free at the nearer wall. In a chest 200 wide, an image of 40
    // by 30 gives half 20, so slot 190 moves to 180 and slot 5 to 20.
    const int half = std::max(width, height) / 2;
    const int x = slot > mChestRect.width / 2 ? std::min(slot, mChestRect.width - half) : std::max(slot, half);
    // y grows downwards, so a higher fill level gives a smaller y. The random 0 to 9 roughens the
    // surface of the layer.
    const int y = mChestRect.y + static_cast<int>(usable - (mChestFillLevel + static_cast<int>(Rand() % 10))) -
                  diglayout::ChestOffsetY();
    return {mChestRect.x + x, y};
}

// Paints a landed item into the chest's own image, so the picture stays after the flying item has
// been removed. Coordinates are taken relative to the chest's rectangle. The width test also
// guards the division below.
void DigGoal::GoldAnimComplete(double x, double y, double angle, Image* image, Image* finalImage, double scale) {
    if (!IsMainMode() || mChestImage == nullptr || image == nullptr || image->GetWidth() <= 0) return;
    // Draws the flying image at the size of the final one: with widths 100 and 50 the scale is
    // halved.
    if (finalImage != nullptr && finalImage->GetWidth() != image->GetWidth())
        scale *= static_cast<double>(finalImage->GetWidth()) / image->GetWidth();
    Graphics g(mChestImage.get());
    Utils::MyDrawImageRotated(&g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()),
                              static_cast<float>(x - mChestRect.x), static_cast<float>(y - mChestRect.y), angle,
                              static_cast<float>(scale), static_cast<float>(scale));
}

// ---------------------------------------------------------------------------
// Scrolling

bool DigGoal::CheckNeedScroll(bool strict) {
    // True when the tested rows, counted from the top, hold no dig tile. The strict form tests the
    // whole board, the other one leaves out the two lowest rows, so a strict yes implies a plain
    // one.
    if (!IsMainMode()) return false;
    const int rows = strict ? kSize : kSize - 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kSize; ++col)
            if (IsTileAt(row, col)) return false;
    return true;
}

bool DigGoal::IsScrolling() const { return boardapp::IsCurveRunning(mShiftCurve); }

bool DigGoal::IsScrollDue() { return mTallLayout && !IsScrolling() && CheckNeedScroll(false); }

void DigGoal::StartScroll() {
    QuestBoard* board = mQuestBoard;
    // Undoes the ban on cascades that UpdateScrollScheduling sets while a due scroll waits for the
    // board.
    board->mNeverAllowCascades = mSavedNeverAllowCascades;
    // Must be measured now, while the old rows are still in the grid. A fully cleared board makes
    // a double scroll, which also affects the threshold and the time bonus.
    mDoubleScroll = CheckNeedScroll(true);
    // mDepth counts rows and still has its value from before this scroll, so 0 means the first
    // scroll of the game.
    if (mDepth == 2 || mDoubleScroll) board->mPowerGemThreshold = mPowerGemThresholdDepth40;
    else if (mDepth == 0) board->mPowerGemThreshold = mPowerGemThresholdDepth20;
    board->SetColorCount(6);
    DigBoard* dig = GetDigBoard();
    if (dig != nullptr) dig->DoTimeBonus(mDoubleScroll, -1, false);
    boardapp::PlaySound(SOUND_DIAMOND_MINE_DIG);
    if (dig != nullptr && dig->mDrillAnim != nullptr) dig->mDrillAnim->Play("DRILL", true);
    boardapp::StartTableCurve(mShiftCurve, kCurveShift);
    boardapp::StartTableCurve(mShakeCurve, kCurveShake);
}

void DigGoal::UpdateShift() {
    const int rows = GetDigCountPerScroll();
    // Progress in rows before and after this tick's step; comparing the two shows when a new row
    // begins.
    const float before = mShiftCurve.GetOutVal() * static_cast<float>(rows);
    const bool running = boardapp::AdvanceCurve(mShiftCurve);
    const float after = mShiftCurve.GetOutVal() * static_cast<float>(rows);
    // The shake follows the scroll's progress.
    if (boardapp::IsCurveRunning(mShakeCurve)) mShakeCurve.SetInVal(mShiftCurve.mInVal, false);
    // A row is shifted when the scroll leaves 0 and at each whole row after that, except the last.
    // With 2 rows, the step from 0 to 0.1 shifts, 0.9 to 1.1 shifts again, and 1.9 to 2 does not,
    // since both rows have moved by then. One tick shifts one row at most.
    if ((static_cast<int>(before) != static_cast<int>(after) || (before == 0 && after != 0)) &&
        static_cast<int>(after) < rows)
        ShiftRowsUp();
    if (running) return;
    // A curve that ends at 1 counts the full number of rows; one that ends below 1 counts none.
    // The value has to be read before the curve is reset.
    const int moved = static_cast<int>(mShiftCurve.GetOutVal()) * rows;
    if (DigBoard* dig = GetDigBoard()) dig->mDepthCounter->IncByNum(moved * 10);
    // Raised together with the reset of the curve, so depth plus curve share gives the same sum
    // before and after.
    mDepth += moved;
    mShiftCurve.SetConstant(0);
    mShakeCurve.SetConstant(0);
}

// Frees the pieces that left at the top. Effects and the tile record go first, because both are
// found through the piece. Entries are nulled, so a second call does nothing.
void DigGoal::DeleteScrolledOffRow() {
    for (Piece*& piece : mScrolledOffRow) {
        if (piece == nullptr) continue;
        if (mQuestBoard->mPreFXManager) mQuestBoard->mPreFXManager->FreePieceEffect(piece);
        if (mQuestBoard->mPostFXManager) mQuestBoard->mPostFXManager->FreePieceEffect(piece);
        mTiles.erase(piece->mId);
        delete piece;
        piece = nullptr;
    }
}

void DigGoal::ShiftRowsUp() {
    QuestBoard* board = mQuestBoard;
    // Empties the store of the previous row first; its pointers would otherwise be overwritten
    // below and their pieces lost.
    DeleteScrolledOffRow();
    const std::vector<int> colors = board->GetNewGemColors();
    for (int c = 0; c < kSize; ++c) {
        // Keeps the flags and colours of the last two rows that left: index 1 is the newest, index
        // 0 the one before it.
        mScrolledRowInfo[0][c] = mScrolledRowInfo[1][c];
        Piece* piece = board->mGrid[0][c];
        if (piece == nullptr) {
            mScrolledRowInfo[1][c] = ScrolledCell{};
            continue;
        }
        mScrolledRowInfo[1][c] = {piece->mFlags, piece->mColor};
        piece->ClearBoundEffects();
        piece->mX = static_cast<float>(c * 128);
        // The piece stays alive just above the board, at row -1, so that it can still be seen
        // sliding out. It is owned by mScrolledOffRow from here on.
        piece->mY = -128;
        piece->mRow = -1;
        board->mGrid[0][c] = nullptr;
        mScrolledOffRow[static_cast<size_t>(c)] = piece;
    }
    // Runs from the top down, so that each row moves into one that has already been emptied.
    for (int r = 1; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            Piece* piece = board->mGrid[r][c];
            board->mGrid[r - 1][c] = piece;
            board->mGrid[r][c] = nullptr;
            if (piece == nullptr) continue;
            piece->mRow = r - 1;
            piece->mY -= 128;
        }
    for (int c = 0; c < kSize; ++c) {
        // Fills the bottom row with gems, redrawing a colour up to 25 times while the new gem
        // would offer a move. After that the last colour stays. The colour list may not be empty.
        Piece* piece = board->CreateNewPiece(kSize - 1, c);
        piece->mColor = colors[Rand() % colors.size()];
        for (int tries = 0; tries < 25; ++tries) {
            int move[4];
            if (!board->FindMove(move, 0, true, true, false, piece, false)) break;
            piece->mColor = colors[Rand() % colors.size()];
        }
    }
    // Has to follow the creation of the gems, since it turns existing pieces into tiles.
    SyncGrid(kSize - 1);
    int move[4];
    // If the whole board offers no move, a random piece of the top row becomes a hypercube. The
    // limit of 49 draws ends the search even if that row is empty.
    if (!board->FindMove(move, 0, true, true, false, nullptr, false))
        for (int tries = 0; tries < 49; ++tries)
            if (Piece* piece = board->mGrid[0][Rand() % kSize]; piece != nullptr) {
                board->Hypercubeify(piece, true);
                break;
            }
}

void DigGoal::SpawnHypercube() {
    for (int tries = 0; tries < 49; ++tries) {
        Piece* piece = mQuestBoard->mGrid[0][Rand() % kSize];
        // Unlike the rescue in ShiftRowsUp, this one also passes over pieces that are hypercubes
        // already.
        if (piece == nullptr || piece->IsFlagSet(Piece::HYPERCUBE)) continue;
        mQuestBoard->Hypercubeify(piece, true);
        return;
    }
}

int DigGoal::GetBoardScrollOffsetY() {
    if (!IsMainMode()) return 0;
    const float v = mShiftCurve.GetOutVal();
    // Near its end the curve would give a whole number of rows and thus an offset of 128, though
    // no further row is shifted then; the upper bound returns 0 instead.
    if (!(v > 0 && v < 0.999f)) return 0;
    const double depth = mDepth + static_cast<double>(v) * GetDigCountPerScroll();
    // The grid jumps a full row at once, and this offset hides the jump by running from 128 down
    // to 0 for each row. A quarter of the way through a row it is 128 - 32 = 96.
    return static_cast<int>(128 - 128 * (depth - static_cast<int>(depth)));
}

std::pair<const DigGoal::ArtifactData*, int> DigGoal::GetBestArtifact() const {
    std::pair<const ArtifactData*, int> best{nullptr, 0};
    for (int index : mFoundArtifacts) {
        if (index < 0 || index >= static_cast<int>(mArtifacts.size())) continue;
        const ArtifactData& artifact = mArtifacts[static_cast<size_t>(index)];
        const int value = PointsFor(artifact.mValue, mArtifactBaseValue);
        // With >= the later find wins a tie, and an artifact worth 0 still beats having none. The
        // pointer refers into mArtifacts and is good as long as that list is unchanged; without
        // finds it is null.
        if (value >= best.second) best = {&artifact, value};
    }
    return best;
}

int DigGoal::GetDepthMetres() {
    const double rows = mDepth + static_cast<double>(mShiftCurve.GetOutVal()) * GetDigCountPerScroll();
    // Cuts to whole rows before multiplying: depth 4 with 0.6 of a 2-row scroll is 5.2 rows and
    // reads 50.
    return static_cast<int>(rows) * 10;
}

void DigGoal::ResyncInitPushAnim() {
    if (!boardapp::IsCurveRunning(mPushInCurve)) return;
    const float slide = mPushInCurve.GetOutVal();
    for (const auto& [id, tile] : mTiles)
        if (Piece* piece = mQuestBoard->GetPieceById(id)) {
            // Computed from the resting place rather than added to the current one, so repeated
            // calls don't add up.
            piece->mX = static_cast<float>(Board::GetColX(piece->mCol));
            piece->mY = static_cast<float>(Board::GetRowY(piece->mRow)) + slide * static_cast<float>(mPushInDistance);
        }
}

// ---------------------------------------------------------------------------
// The tick

void DigGoal::StartDigLineEffect(bool mega) {
    // Update lifts this lock once both line effects have ended and no scroll is running.
    mButtonsDisabled = true;
    (mega ? mMegaHitTick : mLineHitTick) = mTick;
    (mega ? mMegaHitActive : mLineHitActive) = true;
    if (PIEffect* effect = (mega ? mMegaHitEffect : mLineHitEffect).get()) effect->ResetAnim();
    if (mQuestBoard->mToolButton != nullptr) mQuestBoard->mToolButton->SetDisabled(true);
    if (mQuestBoard->mSuperToolButton != nullptr) mQuestBoard->mSuperToolButton->SetDisabled(true);
}

void DigGoal::UpdateScrollScheduling() {
    QuestBoard* board = mQuestBoard;
    // Not being due covers a running scroll as well, so the waiting state is cleared and the line
    // effects run out during the scroll.
    if (!IsScrollDue()) {
        board->mNeverAllowCascades = mSavedNeverAllowCascades;
        mDigNotifyCurve.SetConstant(0);
        mDigNotifyCount = 0;
        if (mLineHitTick >= 0 && mTick - mLineHitTick >= kLineHitTicks) {
            mLineHitTick = -1;
            mLineHitActive = false;
        }
        if (mMegaHitTick >= 0 && mTick - mMegaHitTick >= kMegaHitTicks) {
            mMegaHitTick = -1;
            mMegaHitActive = false;
        }
        return;
    }
    // Restarted whenever it has run out, so the notice repeats for as long as the scroll has to
    // wait.
    if (!boardapp::IsCurveRunning(mDigNotifyCurve)) boardapp::StartTableCurve(mDigNotifyCurve, kCurveDigNotify);
    const bool ready = board->IsBoardStill() && board->mQueuedMoves.empty() && board->mDeferredTutorials.empty() &&
                       !boardapp::IsDialogOpen(kTutorialDialog);
    if (ready) {
        StartScroll();
    } else {
        board->mNeverAllowCascades = true;
        // Moves the start along with the clock once 99 ticks have passed, which holds the effect's
        // age at about 100 until the scroll begins.
        if (mMegaHitTick >= 0 && mTick - mMegaHitTick > 99) ++mMegaHitTick;
    }
    bool uncoloredStorm = false;
    for (LightningStorm* storm : board->mLightningStorms)
        if (storm->mStormType == 7 && storm->mColor == -1) uncoloredStorm = true;
    if (uncoloredStorm) return;
    // A tick of -1 means not started, and the ticks are reset in the branch for a scroll that
    // isn't due, so each effect starts once per wait. The mega effect may still follow the normal
    // one if the rest of the board is cleared meanwhile.
    if (CheckNeedScroll(true) && mMegaHitTick < 0) {
        StartDigLineEffect(true);
        boardapp::PlaySound(SOUND_DIAMOND_MINE_DIG_LINE_HIT_MEGA);
    } else if (mLineHitTick < 0 && mMegaHitTick < 0) {
        StartDigLineEffect(false);
        boardapp::PlaySound(SOUND_DIAMOND_MINE_DIG_LINE_HIT);
    }
}

void DigGoal::UpdateTiles() {
    for (auto& [id, tile] : mTiles) {
        if (tile.mDiamond != nullptr) tile.mDiamond->Update();
        if (tile.mEffect != nullptr) tile.mEffect->Update();
        // A tile's sparkle shows only while its piece is in rows 0 to 5.
        PIEffect* sparkle = tile.mBling != nullptr ? tile.mBling->mPIEffect : nullptr;
        if (sparkle == nullptr || sparkle->mLayerVector.empty()) continue;
        const Piece* piece = mQuestBoard->GetPieceById(id);
        const bool visible = piece != nullptr && piece->mRow >= 0 && piece->mRow <= 5;
        // The first layer stands for the others, as they are switched together; nothing is touched
        // unless the state changes.
        if (sparkle->mLayerVector.front().mVisible == visible) continue;
        for (PILayer& layer : sparkle->mLayerVector) layer.SetVisible(visible);
    }
}

void DigGoal::Update() {
    QuestBoard* board = mQuestBoard;
    DigBoard* dig = GetDigBoard();
    // Tested before anything else in the tick, so the buttons come back on the tick after the last
    // effect has ended.
    if (mButtonsDisabled && !mLineHitActive && !mMegaHitActive && !IsScrolling()) {
        mButtonsDisabled = false;
        if (board->mToolButton != nullptr) board->mToolButton->SetDisabled(false);
        if (board->mSuperToolButton != nullptr) board->mSuperToolButton->SetDisabled(false);
    }
    if (IsMainMode()) {
        board->mCheckerColor1 = Color(77, 61, 40, 255);
        board->mCheckerColor2 = Color(88, 72, 51, 255);
    }
    if (mLineHitActive && mLineHitEffect != nullptr) mLineHitEffect->Update();
    if (mMegaHitActive && mMegaHitEffect != nullptr) mMegaHitEffect->Update();
    std::erase_if(mCollectEffects, [](const std::unique_ptr<GoldCollectEffect>& effect) { return effect->mDone; });
    for (size_t i = 0; i < mCollectEffects.size(); ++i) mCollectEffects[i]->Update();
    // The slide-in pauses while its dialog is open.
    if (!boardapp::IsDialogOpen(kSlideInHoldDialog)) boardapp::AdvanceCurve(mPushInCurve);
    UpdateTiles();
    mCountPopups->Update();
    ++mTick;
    if (IsScrolling()) UpdateShift();
    // Clears the hit marks before the queued digs are served, so that they start on unmarked
    // cells; those digs then set the marks anew.
    for (auto& row : mDugThisTick) row.fill(false);
    QuestGoal::Update();
    if (mScoreFlashTicks > 0) --mScoreFlashTicks;
    ServeDigRequests();
    // The clock's one-shot grace is read (and used up) by the board's own
    // reading of the ticks left, so the hint waits until it has gone.
    if (mHintPieceId != -1 && !mTimerNotStarted && board->GetTimeLimit() - board->GetTicksLeft() / 100 > 0) {
        // The hinted piece has to be in its fixed cell still. The id is reset once the hint is
        // shown, and PieceTallied drops it as soon as some piece is tallied.
        const int row = IsMainMode() ? 2 : 4, col = IsMainMode() ? 3 : 5;
        Piece* piece = board->mGrid[row][col];
        if (piece != nullptr && piece->mId == mHintPieceId && board->mAnnouncementDone1) {
            board->ShowHint(piece, true);
            mHintPieceId = -1;
        }
    }
    // The tutorial waits until the scroll is over, and so does the freeing of the last row that
    // left, which may still be on screen. UpdateShift runs earlier, so this can happen on the tick
    // that ends the scroll.
    if (!IsScrolling()) {
        if (mDarkRockTutorialPieceId != -1 && board->WantsTutorial(kDarkRockTutorial)) {
            if (Piece* piece = board->GetPieceById(mDarkRockTutorialPieceId))
                board->DeferTutorialDialog(kDarkRockTutorial, piece);
            mDarkRockTutorialPieceId = -1;
        }
        DeleteScrolledOffRow();
    }
    mUnderEffects->Update();
    mOverEffects->Update();
    // Tiles never keep a lightning charge; but a running storm counts its
    // struck pieces' charge up to their removal, so while one runs the
    // charge is left to it (else the storm would wait for ever).
    for (auto& row : board->mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(Piece::DIG_TILE)) ResetLightningCharge(piece);
    if (IsScrolling() && dig != nullptr) {
        dig->mBackgroundOffsetY -= 0.5f;
        if (dig->mBackgroundOffsetY < -DEVICE_HEIGHT_F) dig->mBackgroundOffsetY = 0;
    }
    UpdateScrollScheduling();
    const float notifyBefore = mDigNotifyCurve.GetOutVal();
    boardapp::AdvanceCurve(mDigNotifyCurve);
    // Counts the upward crossings of 0.1, one per run of the notice. The first starts the drill's
    // animation, and the sound joins in from the third.
    if (notifyBefore < 0.1f && mDigNotifyCurve.GetOutVal() >= 0.1f) {
        if (mDigNotifyCount == 0 && dig != nullptr && dig->mDrillAnim != nullptr) dig->mDrillAnim->Play("PREDILL", true);
        if (mDigNotifyCount >= 2) boardapp::PlaySound(SOUND_DIAMOND_MINE_DIG_NOTIFY);
        ++mDigNotifyCount;
    }
    if (dig != nullptr) {
        dig->UpdateCogsAnim();
        dig->mScrollOffsetY = GetBoardScrollOffsetY();
        const int w = boardapp::IsCurveRunning(mShakeCurve) ? static_cast<int>(mShakeCurve.GetOutVal()) : 0;
        if (w >= 1) {
            // A strength of 6 gives shifts from -3 to 2. The test for at least 1 also keeps the
            // modulus from being 0.
            dig->mShakeX = static_cast<int>(Rand() % static_cast<unsigned long>(w)) - w / 2;
            dig->mShakeY = static_cast<int>(Rand() % static_cast<unsigned long>(w)) - w / 2;
        } else {
            dig->mShakeX = dig->mShakeY = 0;
        }
    }
    // Comes last, after this tick's digging and shifting may have opened a way to a buried
    // hypercube.
    ReleaseBuriedHypercubes();
}

} // namespace Vilo
