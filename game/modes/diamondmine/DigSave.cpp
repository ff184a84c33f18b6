// The dig goal's saved block: game chunk 2, written in the main mode only.
// The chunk comes from the player's files, so everything read is checked
// before the goal takes it over: a bad or cut chunk fails the load (the
// board then deals a new game and the file is kept).
#include <algorithm>
#include <cmath>
#include <map>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

namespace {

// Pair ids of the chunk.
enum : int {
    // The ids go out with the values, but the loader passes none of them when it reads: it depends
    // on the order of the writes. A new value therefore needs its read at the matching place,
    // behind a version test, or the rest of an older chunk is read out of step.
    kPairTiles = 57, kPairCollected = 58, kPairScoreFlash = 59, kPairHypermixer = 60, kPairMinTiles = 61,
    kPairMaxTiles = 62, kPairCountdown = 63, kPairMinRows = 64, kPairBuried = 65, kPairDepth = 66,
    kPairRowsGenerated = 67, kPairHoldLayer = 68, kPairCandidates = 69, kPairPlaced = 70, kPairFound = 71,
    kPairTimeLimit = 72, kPairScrolledRows = 73, kPairDepthCounter = 74, kPairChestFill = 75, kPairChestSlots = 76,
    kPairChestItems = 77, kPairMaxTicksLeft = 185, kPairTimeBonus = 186, kPairColorCount = 198,
    kPairPowerGemThreshold = 199,
};

// Files of version 105 and older number the chest images 14 lower.
constexpr int kChestImageShiftVersion = 105;
// Added while loading: image id 900 in a version 105 chunk becomes 914, while from version 106 on
// it is taken as stored.
constexpr int kChestImageShift = 14;
// Versions from 104 on carry the clock's values, from 107 on the colours of
// new gems and the power gem threshold that the scrolls have reached.
constexpr int kClockVersion = 104;
constexpr int kDrawVersion = 107;
// The longest id list that ReadList accepts: 4096 entries pass, 4097 fail the load.
constexpr int kMaxListItems = 4096;
constexpr int kMaxArtifacts = 4096;
// At ten metres a row this limit comes to 1,000,000,000 metres, which still fits a 32-bit int.
constexpr int kMaxDepthRows = 100000000;

// The range test stands before the lookup, so an id outside the resource table is not handed to
// GetImageById. The glow and the nine nugget parts are accepted without a lookup, so a caller
// still has to test the image for null.
bool IsChestImage(int id) {
    return id == IMAGE_QUEST_DIG_GLOW_ID || (id >= IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID && id <= IMAGE_QUEST_DIG_BOARD_NUGGETPART9_ID) ||
           (id >= 0 && id < RESOURCE_ID_COUNT && GetImageById(id) != nullptr);
}

// False means the load must stop. A list that is too long is marked as a failed read here, so
// callers simply return without reporting anything themselves.
bool ReadList(const Serialiser& s, std::vector<int>& out, const char* what) {
    out.clear();
    s.ReadVectorPair(out);
    if (s.ReadFailed()) return false;
    if (out.size() > static_cast<size_t>(kMaxListItems)) {
        s.FailRead(what);
        return false;
    }
    return true;
}

} // namespace

bool DigGoal::SaveGameExtra(Serialiser& s, int version) {
    if (!IsMainMode()) return false;
    // A scroll under way and treasure in flight have no place in the chunk, so no save is made
    // until both are over. The test comes before the header, so a refusal leaves nothing half
    // written.
    if (IsScrolling() || !mCollectEffects.empty()) return false;
    const long start = s.WriteGameChunkHeader(GAMECHUNK_DIAMOND_MINE_GOAL, -1);
    s.WriteSpecialBlock(kPairTiles, static_cast<int>(mTiles.size()));
    // Sparkle, diamond look and masked effect are not stored; the load builds them again through
    // SetAs.
    for (const auto& [id, tile] : mTiles) {
        s.WriteLong(id);
        s.WriteShort(tile.mStrength);
        s.WriteShort(tile.mStartStrength);
        s.WriteShort(tile.mType);
        s.WriteLong(tile.mRandVal);
        s.WriteByte(tile.mTopEdge ? 1 : 0);
    }
    s.WriteArrayPair(kPairCollected, 3, mCollectedCounts);
    s.WriteValuePair(kPairScoreFlash, mScoreFlashTicks);
    s.WriteValuePair(kPairChestFill, mChestFillLevel);
    s.WriteVectorPair(kPairChestSlots, mChestSlots);
    s.WriteSpecialBlock(kPairChestItems, static_cast<int>(mChestItems.size()));
    for (const ChestSaveData& item : mChestItems) {
        s.WriteLong(item.mImageId);
        s.WriteDouble(item.mX);
        s.WriteDouble(item.mY);
        s.WriteDouble(item.mAngle);
    }
    s.WriteValuePair(kPairHypermixer, mHypermixerCount);
    s.WriteValuePair(kPairMinTiles, mArtifactMinTiles);
    s.WriteValuePair(kPairMaxTiles, mArtifactMaxTiles);
    s.WriteValuePair(kPairCountdown, mArtifactCountdown);
    s.WriteVectorPair(kPairMinRows, mArtifactMinRows);
    s.WriteVectorPair(kPairBuried, mBuriedHypercubes);
    s.WriteValuePair(kPairDepth, mDepth);
    s.WriteValuePair(kPairRowsGenerated, mRowsGenerated);
    s.WriteValuePair(kPairHoldLayer, mChestHoldLayer);
    s.WriteVectorPair(kPairCandidates, mArtifactCandidates);
    s.WriteVectorPair(kPairPlaced, mPlacedArtifacts);
    s.WriteVectorPair(kPairFound, mFoundArtifacts);
    DigBoard* dig = GetDigBoard();
    s.WriteValuePair(kPairTimeLimit, mQuestBoard->GetTimeLimit());
    s.WriteSpecialBlock(kPairScrolledRows, 2, kSize);
    for (const auto& row : mScrolledRowInfo)
        for (const ScrolledCell& cell : row) {
            s.WriteLong(cell.mFlags);
            s.WriteByte(cell.mColor & 0xFF);
        }
    s.WriteValuePair(kPairDepthCounter, dig != nullptr ? dig->mDepthCounter->mValue : 0);
    // A bare byte without a pair id, so the loader fetches it with ReadByte at exactly this point,
    // after the depth counter.
    s.WriteByte(mButtonsDisabled ? 1 : 0);
    // The requested version decides where the chunk ends: 103 stops after the buttons byte, 104 to
    // 106 add the clock pair, and 107 also adds the two draw values. The loader tests the same
    // borders, so both sides must change together.
    if (version > 103) {
        s.WriteValuePair(kPairMaxTicksLeft, dig != nullptr ? dig->mMaxTicksLeft : 0);
        s.WriteValuePair(kPairTimeBonus, mTimeBonus);
    }
    if (version >= kDrawVersion) {
        s.WriteValuePair(kPairColorCount, mQuestBoard->mColorCount);
        s.WriteValuePair(kPairPowerGemThreshold, mQuestBoard->mPowerGemThreshold);
    }
    // Closes the chunk begun at start, so every write belongs above this line.
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return true;
}

// Works in two phases: the chunk is read and checked into locals, then copied into the goal. The
// old tiles and effects are cleared before the first read, so they are gone even when the chunk is
// missing or rejected, while the goal's other saved fields keep their values in that case.
void DigGoal::LoadGameExtra(const Serialiser& s, int version) {
    // A restored game starts without the effects and tiles of the last one.
    mCollectEffects.clear();
    mCountPopups->Clear();
    mUnderEffects->Clear();
    mOverEffects->Clear();
    mTiles.clear();
    mPushInCurve.SetConstant(0);
    // Remembered so that a chunk of another kind can be handed back unread: the position is
    // restored and the goal returns without failing the load.
    const int at = s.GetCurrReadBytePos();
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_DIAMOND_MINE_GOAL, header, start)) {
        s.SeekReadByte(static_cast<unsigned>(at));
        return;
    }
    // Everything is read and checked into locals first.
    struct SavedTile {
        int id, strength, startStrength, type, randVal;
        bool topEdge;
    };
    std::map<int, SavedTile> tiles; // a later record of a piece replaces an earlier one
    int count = 0;
    s.ReadSpecialBlock(count);
    if (s.ReadFailed()) return;
    // Checked before the loop, so a damaged count cannot drive it; 64 is one tile for each cell of
    // the 8 by 8 board.
    if (count < 0 || count > kMaxTiles) return s.FailRead("dig tile count");
    for (int i = 0; i < count; ++i) {
        SavedTile tile{};
        int edge = 0;
        s.ReadLong(tile.id);
        s.ReadShort(tile.strength);
        s.ReadShort(tile.startStrength);
        s.ReadShort(tile.type);
        s.ReadLong(tile.randVal);
        s.ReadByte(edge);
        // Tested for each record, so a cut chunk ends at the first incomplete tile and its values
        // are not looked at.
        if (s.ReadFailed()) return;
        // Keeps the later cast to EDigPieceType within its three values.
        if (tile.type < DigPiece_Artifact || tile.type > DigPiece_Treasure) return s.FailRead("dig tile record");
        // For an artifact tile the strength field holds an index into the artifact table, so 4095
        // is the highest accepted. Blocks and treasure are not limited here.
        if (tile.type == DigPiece_Artifact && (tile.strength < 0 || tile.strength >= kMaxArtifacts))
            return s.FailRead("dig artifact index");
        tile.topEdge = edge != 0;
        tiles[tile.id] = tile;
    }
    int collected[3] = {};
    // A short array is reported here. A read that had already failed gets no second report, and
    // the load ends at the next ReadFailed test, inside ReadList.
    if (s.ReadArrayPair(3, collected) != 3 && !s.ReadFailed()) return s.FailRead("dig collected totals");
    int scoreFlash = 0, chestFill = 0;
    s.ReadValuePair(scoreFlash);
    s.ReadValuePair(chestFill);
    std::vector<int> slots;
    if (!ReadList(s, slots, "dig chest slots")) return;
    int items = 0;
    s.ReadSpecialBlock(items);
    if (s.ReadFailed()) return;
    if (items < 0 || items > kMaxChestItems) return s.FailRead("dig chest item count");
    std::vector<ChestSaveData> chest;
    for (int i = 0; i < items; ++i) {
        ChestSaveData item;
        s.ReadLong(item.mImageId);
        s.ReadDouble(item.mX);
        s.ReadDouble(item.mY);
        s.ReadDouble(item.mAngle);
        if (s.ReadFailed()) return;
        // Shifted before the item is stored, so the image check, the drawing and the next save all
        // work with the current numbering.
        if (version <= kChestImageShiftVersion) item.mImageId += kChestImageShift;
        if (!std::isfinite(item.mX) || !std::isfinite(item.mY) || !std::isfinite(item.mAngle))
            return s.FailRead("dig chest item");
        chest.push_back(item);
    }
    int hypermixer = 0, minTiles = 0, maxTiles = 0, countdown = 0, rowsGenerated = 0, timeLimit = 0, depthCounter = 0;
    double depth = 0;
    bool holdLayer = false;
    std::vector<int> minRows, buried, candidates, placed, found;
    // The reads from here on are not tested one by one. Their targets start at zero and are not
    // used before a ReadFailed test has passed.
    s.ReadValuePair(hypermixer);
    s.ReadValuePair(minTiles);
    s.ReadValuePair(maxTiles);
    s.ReadValuePair(countdown);
    if (!ReadList(s, minRows, "dig artifact rows") || !ReadList(s, buried, "dig buried hypercubes")) return;
    s.ReadValuePair(depth);
    s.ReadValuePair(rowsGenerated);
    s.ReadValuePair(holdLayer);
    if (!ReadList(s, candidates, "dig artifact candidates") || !ReadList(s, placed, "dig placed artifacts") ||
        !ReadList(s, found, "dig found artifacts"))
        return;
    s.ReadValuePair(timeLimit);
    int rows = 0, cols = 0;
    s.ReadSpecialBlock(rows, cols);
    if (s.ReadFailed()) return;
    // The cells go into a fixed 2 by 8 array, so any other shape would put the reads after it out
    // of step.
    if (rows != 2 || cols != kSize) return s.FailRead("dig scrolled-row block");
    ScrolledCell scrolled[2][kSize];
    for (auto& row : scrolled)
        for (ScrolledCell& cell : row) {
            s.ReadLong(cell.mFlags);
            s.ReadByte(cell.mColor);
        }
    s.ReadValuePair(depthCounter);
    int buttons = 0;
    s.ReadByte(buttons);
    int maxTicksLeft = 0;
    // Chunks older than version 104 carry no time bonus; they get the board's current game ticks
    // instead.
    float timeBonus = static_cast<float>(mQuestBoard->mGameTicks);
    if (version >= kClockVersion) {
        s.ReadValuePair(maxTicksLeft);
        s.ReadValuePair(timeBonus);
    }
    // Chunks older than version 107 keep the board's present values, which then pass through the
    // same range checks as loaded ones.
    int colorCount = mQuestBoard->mColorCount, powerGemThreshold = mQuestBoard->mPowerGemThreshold;
    if (version >= kDrawVersion) {
        s.ReadValuePair(colorCount);
        s.ReadValuePair(powerGemThreshold);
    }
    if (s.ReadFailed()) return;
    // Counts stop at the largest a saved game may hold, so play's steps on
    // them cannot overflow; the artifact countdown runs below zero while no
    // artifact can be placed.
    bool counts = Board::InCount(countdown, -Board::kMaxCount);
    for (int count : {rowsGenerated, chestFill, depthCounter, hypermixer, minTiles, maxTiles, collected[0],
                      collected[1], collected[2]})
        counts = counts && Board::InCount(count);
    if (colorCount < 1 || colorCount > QuestBoard::kMaxColors || !Board::InCount(powerGemThreshold, -Board::kMaxCount))
        return s.FailRead("dig draw values");
    // The isfinite tests are needed beside the ranges: NaN compares false with both depth < 0 and
    // depth > kMaxDepthRows, and would slip through.
    if (!counts || !std::isfinite(depth) || depth < 0 || depth > kMaxDepthRows || timeLimit < 0 ||
        !std::isfinite(timeBonus) || timeBonus < 0)
        return s.FailRead("dig goal values");
    // The artifact table is read by the new game that follows the load, so
    // indices are checked against the most a table can hold here and
    // against the table wherever they are used.
    const auto validArtifacts = [](const std::vector<int>& list) {
        // An empty list passes, as all_of is true for it.
        return std::all_of(list.begin(), list.end(), [](int i) { return i >= 0 && i < kMaxArtifacts; });
    };
    if (!validArtifacts(candidates) || !validArtifacts(placed) || !validArtifacts(found))
        return s.FailRead("dig artifact list");

    // Accepted: the goal takes the block over.
    for (const auto& [id, saved] : tiles) {
        // Tiles whose piece is not on the loaded board are left out.
        Piece* piece = mQuestBoard->GetPieceById(saved.id);
        // The lookup needs the board's pieces to be in place already; without them every saved
        // tile would be dropped here.
        if (piece == nullptr) continue;
        TileData& tile = mTiles[saved.id];
        // SetAs has to come first: it draws a fresh random value and sets the tile up as new, so
        // the saved start strength, random value and edge flag are written over its results
        // afterwards.
        tile.SetAs(static_cast<EDigPieceType>(saved.type), saved.strength, piece, this);
        tile.mStartStrength = saved.startStrength;
        tile.mRandVal = saved.randVal;
        tile.mTopEdge = saved.topEdge;
    }
    std::copy(std::begin(collected), std::end(collected), std::begin(mCollectedCounts));
    mScoreFlashTicks = scoreFlash;
    mChestFillLevel = chestFill;
    mChestSlots = slots;
    if (IsMainMode()) {
        if (mChestImage == nullptr) mChestImage = std::make_unique<MemoryImage>();
        // The picture itself is not saved. It starts blank and the items are drawn into it again
        // in their saved order, so later ones lie on top. The minimum of 1 keeps the size positive
        // when the chest rectangle is still empty.
        mChestImage->Create(std::max(mChestRect.width, 1), std::max(mChestRect.height, 1));
        mChestImage->Clear();
        mChestImageValid = true;
    }
    mChestItems.clear();
    for (const ChestSaveData& item : chest) {
        // Unknown images are kept in the record but not drawn.
        if (mChestImage != nullptr && IsChestImage(item.mImageId)) {
            if (Image* image = GetImageById(item.mImageId); image != nullptr && image->GetWidth() > 0) {
                Graphics g(mChestImage.get());
                // Items are stored in screen pixels, the picture starts at the chest's corner:
                // with the chest at x 420, an item at x 500 is drawn at 80.
                Utils::MyDrawImageRotated(&g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()),
                                          static_cast<float>(item.mX - mChestRect.x),
                                          static_cast<float>(item.mY - mChestRect.y), item.mAngle, 1, 1);
            }
        }
        mChestItems.push_back(item);
    }
    mHypermixerCount = hypermixer;
    mArtifactMinTiles = minTiles;
    mArtifactMaxTiles = maxTiles;
    mArtifactCountdown = countdown;
    mArtifactMinRows = minRows;
    mBuriedHypercubes = buried;
    mDepth = depth;
    mRowsGenerated = rowsGenerated;
    mChestHoldLayer = holdLayer;
    mArtifactCandidates = candidates;
    mPlacedArtifacts = placed;
    mFoundArtifacts = found;
    DigBoard* dig = GetDigBoard();
    if (dig != nullptr) dig->mTimeLimit = timeLimit;
    // The hint is not part of the chunk, and an id from the previous game could match an unrelated
    // piece.
    mHintPieceId = -1;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kSize; ++c) {
            mScrolledRowInfo[r][c].mFlags = scrolled[r][c].mFlags;
            mScrolledRowInfo[r][c].mColor = scrolled[r][c].mColor & 0xFF;
        }
    if (dig != nullptr) dig->mDepthCounter->ResetCounter(depthCounter);
    mLoadedFromSave = true;
    mButtonsDisabled = buttons != 0;
    // For older chunks maxTicksLeft is still 0 here, so the board's own value is left alone.
    if (dig != nullptr && version >= kClockVersion) dig->mMaxTicksLeft = maxTicksLeft;
    mTimeBonus = timeBonus;
    // Derived, not stored: at depth 0 the timer counts as not started, at depth 3 as started.
    mTimerNotStarted = !(mDepth > 0);
    mQuestBoard->SetColorCount(colorCount);
    mQuestBoard->mPowerGemThreshold = powerGemThreshold;
}

} // namespace Vilo
