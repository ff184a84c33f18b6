/*
 * Plays seeded dig games built from quest entry text and checks the rules of the mine: how keys
 * and layouts are read, how hits wear tiles down, how treasure travels to the chest, when the mine
 * scrolls, and what the goal's saved block holds. A test starts a board from an entry line, gets
 * the DigGoal behind it, places tiles by hand or steps the game, and then reads the goal's and
 * board's fields directly. Hits go through TriggerDigPiece or through queued dig requests, and
 * treasure hits leave collect effects that goal updates must run out before totals change. Results
 * depend on fixed seeds, so the common random generator is set before a game starts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/MTRand.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/board/LightningStorm.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

// Eight layout rows of gems over rows of rock.
constexpr const wchar_t* kLayout = L"Grids='00000000 00000000 00000000 00000000 11111111 22222222 33333333 55555555'";

// Adds to the common mode fixture what the dig tests share: starting a game from extra entry keys,
// reaching its goal, and turning a dealt gem into a tile of a chosen kind.
class DigGoalTest : public ModeTest {
protected:
    // The common generator starts from the same state in every test, so piece counts and other
    // draws taken from it repeat from run to run.
    DigGoalTest() : ModeTest(L"Miner") { SRand(77); }

    // The keys go after the fixed ones, and an entry that does not parse is reported here rather
    // than as a puzzling failure later. With mainMode false the same entry plays as a dig quest,
    // which scores coins, does not scroll and writes no goal block. A seed of 0 lets the game seed
    // itself from the common generator.
    std::unique_ptr<Seeded<DigBoard>> Start(const std::wstring& keys, bool mainMode = true, int seed = 5) {
        const std::wstring line = L"Quest 'Diamond Mine' Challenge=DIG Goal=DIG TimeLimit=90 " + keys;
        EXPECT_FALSE(ParseEntry(line).mParams.empty()) << "the entry does not parse";
        return StartQuest<DigBoard>(line, 3, mainMode, seed);
    }
    // The cast to a reference throws std::bad_cast if the board's goal is of another type, so a
    // wrong setup stops the test instead of reading a foreign object.
    static DigGoal& Goal(QuestBoard& board) { return dynamic_cast<DigGoal&>(*board.mQuestGoal); }
    // Makes the piece at the cell a tile of the kind.
    static Piece* MakeTile(DigBoard& board, int row, int col, DigGoal::EDigPieceType type, int value) {
        // The cell must hold a piece, since it is used without a check. The value means the
        // strength for a block, the treasure's value for a treasure, and an index into mArtifacts
        // for an artifact.
        Piece* piece = board.mGrid[row][col];
        DigGoal& goal = Goal(board);
        piece->SetFlag(Piece::DIG_TILE);
        goal.GetTile(piece->mId).SetAs(type, value, piece, &goal);
        // Comes last because the piece must already carry the tile flag and its tile data by the
        // time it is made into a dig piece.
        goal.MakeDigPiece(piece);
        return piece;
    }
};

// The converter appends to the vector it is given and does not clear it, which is why the cases
// below use fresh vectors or count what was there before. A limit of -1 splits at every separator.
TEST(SplitAndConvertStr, SplitsConvertsAndLimits) {
    std::vector<int> ints;
    Utils::SplitAndConvertStr(L"4,,7", ints, L',', false, -1);
    // The empty field between the two commas keeps its place and reads as 0, so later fields do
    // not shift.
    EXPECT_EQ(ints, (std::vector<int>{4, 0, 7}));
    Utils::SplitAndConvertStr(L"", ints, L',', false, -1);
    EXPECT_EQ(ints.size(), 3u); // empty text appends nothing
    std::vector<std::wstring> words;
    Utils::SplitAndConvertStr(L"a,b,c", words, L',', false, 2);
    // With a limit of 2 the second element takes the rest of the text, separators included.
    EXPECT_EQ(words, (std::vector<std::wstring>{L"a", L"b,c"}));
    // The limit counts what the vector already held.
    std::vector<std::wstring> held{L"x"};
    Utils::SplitAndConvertStr(L"a,b,c", held, L',', false, 2);
    // One element was held and the limit is 2, so there is room for just one more and the text
    // goes in unsplit.
    EXPECT_EQ(held, (std::vector<std::wstring>{L"x", L"a,b,c"}));
    std::vector<std::wstring> trimmed;
    Utils::SplitAndConvertStr(L" CROWN,  8", trimmed, L',', true, -1);
    EXPECT_EQ(trimmed, (std::vector<std::wstring>{L"CROWN", L"8"}));
    // Numbers that do not fit, or are not finite, read as absent (0).
    std::vector<int> huge;
    Utils::SplitAndConvertStr(L"99999999999,-3,12abc", huge, L',', true, -1);
    // The first number is past the int range and gives 0, while "12abc" gives the 12 it starts
    // with.
    EXPECT_EQ(huge, (std::vector<int>{0, -3, 12}));
    std::vector<float> floats;
    Utils::SplitAndConvertStr(L"1.5,inf,nan,1e999", floats, L',', false, -1);
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 0, 0, 0}));
}

TEST_F(DigGoalTest, ConfigurationKeysAndHostileValues) {
    auto board = Start(std::wstring(kLayout) +
                       L" TreasureRange='1,2,3,5' GoldValue=50 DiamondValue=200 ArtifactMinTiles=7 ArtifactMaxTiles=7"
                       L" ArtifactSkipTileCount=3 Artifact1='CROWN, 8, 2, Golden Crown' Artifact2='NOSUCH, 1, 1, Gone'"
                       L" Artifact3='IDOL, 4, 3, Jade Idol' Artifact5='AMULET, 1, 1, Never'");
    DigGoal& goal = Goal(*board);
    // The range text is a flat list of pairs: '1,2,3,5' means 1 to 2 and 3 to 5, stored as the
    // minimums {1, 3} and the maximums {2, 5}.
    EXPECT_EQ(goal.mTreasureMin, (std::vector<int>{1, 3}));
    EXPECT_EQ(goal.mTreasureMax, (std::vector<int>{2, 5}));
    EXPECT_EQ(goal.mGoldValue, 50);
    // The unknown image is dropped (the idol moves up); the fifth is never read after a missing fourth.
    ASSERT_EQ(goal.mArtifacts.size(), 2u);
    // The four fields of an artifact entry are its name, least depth, value and display name, in
    // that order.
    EXPECT_EQ(goal.mArtifacts[0].mName, "CROWN");
    EXPECT_EQ(goal.mArtifacts[0].mMinDepth, 8);
    EXPECT_EQ(goal.mArtifacts[0].mValue, 2);
    EXPECT_EQ(goal.mArtifacts[0].mDisplayName, L"Golden Crown");
    EXPECT_EQ(goal.mArtifacts[1].mName, "IDOL");
    // Equal spacing bounds give exactly that count (no draw), plus the skip.
    EXPECT_EQ(goal.mArtifactCountdown, 7 + 3 - 32); // the 32 tiles of the layout counted it down
    EXPECT_FALSE(goal.mTallLayout);

    struct Case {
        const wchar_t* keys;
        std::vector<int> min, max;
        size_t artifacts;
        bool layout;
    };
    // A case whose range table is unusable falls back to the single pair 1 to 1, so a treasure
    // still has a count to draw from.
    const Case cases[] = {
        {L"TreasureRange=''", {1}, {1}, 0, false},                     // empty: one piece
        {L"TreasureRange='4,2'", {4}, {4}, 0, false},                    // max below min: the min
        {L"TreasureRange='5'", {1}, {1}, 0, false},                      // a row needs both bounds
        {L"Artifact1='CROWN, 8, 2'", {1}, {1}, 0, false},              // fewer than four fields
        {L"Grids='1111 2222'", {1}, {1}, 0, false},                    // fewer than eight rows
        {L"ArtifactMinTiles=9 ArtifactMaxTiles=2", {1}, {1}, 0, false}, // a negative range adds nothing
    };
    for (const Case& c : cases) {
        auto other = Start(c.keys);
        DigGoal& g = Goal(*other);
        EXPECT_EQ(g.mTreasureMin, c.min) << c.keys;
        EXPECT_EQ(g.mTreasureMax, c.max) << c.keys;
        EXPECT_EQ(g.mArtifacts.size(), c.artifacts) << c.keys;
        EXPECT_EQ(!g.mGrid.empty(), c.layout) << c.keys;
        EXPECT_TRUE(g.mTiles.empty()) << c.keys;
    }
    // The countdown is exactly the minimum of 9: the reversed bounds add no random part, and
    // without a layout no tile has counted it down.
    EXPECT_EQ(Goal(*Start(L"ArtifactMinTiles=9 ArtifactMaxTiles=2")).mArtifactCountdown, 9);
    // An "A" cell without an artifact table stays a gem.
    auto artifactless = Start(L"Grids='3A000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'");
    EXPECT_TRUE(Goal(*artifactless).mTiles.empty());
}

// A layout cell is a digit with an optional letter after it, so "1S0H3H2M" is four cells and not
// eight.
TEST_F(DigGoalTest, LayoutCellsBecomeTiles) {
    auto board = Start(L"Grids='1S0H3H2M00 0A000000 00000000 00000000 00000000 00000000 00000000 55555555'"
                       L" Artifact1='CROWN, 0, 1, Crown'");
    DigGoal& goal = Goal(*board);
    // Packs kind and strength into one number, kind x 100 + strength: 103 is a block of strength
    // 3, 202 a treasure of value 2. A piece with no tile record gives -1.
    const auto type = [&](int row, int col) {
        Piece* piece = board->mGrid[row][col];
        DigGoal::TileData* tile = goal.FindTile(piece);
        return tile == nullptr ? -1 : tile->mType * 100 + tile->mStrength;
    };
    EXPECT_EQ(type(0, 0), 101);                                        // dirt, with a scrambler
    EXPECT_TRUE(board->mGrid[0][0]->IsFlagSet(Piece::SCRAMBLER));
    EXPECT_EQ(type(0, 1), -1);                                         // "0H": a hypercube at once
    EXPECT_TRUE(board->mGrid[0][1]->IsFlagSet(Piece::HYPERCUBE));
    EXPECT_EQ(type(0, 2), 103);                                        // a block hiding a hypercube
    // The list holds piece ids, not pointers, and the hypercube flag is not set on the piece until
    // the block over it goes.
    EXPECT_EQ(goal.mBuriedHypercubes, (std::vector<int>{board->mGrid[0][2]->mId}));
    EXPECT_EQ(type(0, 3), 202);                                        // treasure of value 2
    EXPECT_EQ(type(1, 1), -1);                                         // "0A": a gem
    EXPECT_EQ(type(7, 4), 105);
    EXPECT_TRUE(goal.FindTile(board->mGrid[0][0])->mTopEdge);
    // The cell above this tile is a gem and the tile still has no top edge, so the mark does not
    // simply mean that no tile lies above.
    EXPECT_FALSE(goal.FindTile(board->mGrid[7][0])->mTopEdge);
    Piece* tile = board->mGrid[0][3];
    // A tile has no colour and can neither be swapped nor matched, which keeps it out of the gem
    // rules while it sits in the same grid.
    EXPECT_EQ(tile->mColor, -1);
    EXPECT_FALSE(tile->mCanSwap);
    EXPECT_FALSE(tile->mCanMatch);
    std::wstring title, body;
    ASSERT_TRUE(board->GetTooltipText(tile, title, body));
    EXPECT_EQ(title, L"GOLD");
    ASSERT_TRUE(board->GetTooltipText(board->mGrid[0][2], title, body));
    // The hidden hypercube decides the title; a plain block of strength 3 would read STONES.
    EXPECT_EQ(title, L"HYPERCUBE");
}

// Runs one tile per case through repeated hits, with the return value, the piece on the board and
// the tile record checked together, since all three must agree on whether the tile broke.
TEST_F(DigGoalTest, HitsWearTilesDown) {
    struct Case {
        int value;
        bool strong;
        std::vector<int> strengths; // after each hit; 0 breaks (and deletes) the tile
        const wchar_t* title;
    };
    // A plain hit takes 1 from strengths 1 to 3 and 2 from strengths 5 to 7. So 7 goes to 5 and
    // then 3, skipping 4, while 6 lands on 4 and from then on only a strong hit helps.
    const Case cases[] = {
        {1, false, {0}, L"DIRT"},
        {2, false, {1, 0}, L"ROCKS"},
        {3, false, {2, 1, 0}, L"STONES"},
        {4, false, {4, 4, 4}, L"DARK ROCK"}, // immune to plain hits
        {4, true, {0}, L"DARK ROCK"},        // one strong hit breaks it
        {5, false, {3, 2, 1, 0}, L"BOULDER"},
        {6, false, {4, 4}, L"BOULDER"},      // a block reaching 4 is dark rock
        {7, false, {5, 3}, L"BOULDER"},
    };
    for (const Case& c : cases) {
        auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'");
        DigGoal& goal = Goal(*board);
        Piece* piece = MakeTile(*board, 3, 3, DigGoal::DigPiece_Block, c.value);
        std::wstring title, body;
        ASSERT_TRUE(board->GetTooltipText(piece, title, body));
        EXPECT_EQ(title, c.title) << c.value;
        // The id is kept because the breaking hit deletes the piece; the pointer must not be used
        // after that, so the piece is looked up again before every hit.
        const int id = piece->mId;
        for (int expected : c.strengths) {
            // The hits come with no update between them. The last argument, true here, lets them
            // land although the cell was already hit in this tick.
            const bool broke = goal.TriggerDigPiece(nullptr, board->GetPieceById(id), c.strong, true, true, true);
            EXPECT_EQ(broke, expected == 0) << c.value;
            if (expected == 0) {
                EXPECT_EQ(board->GetPieceById(id), nullptr) << c.value;
                // Breaking also drops the tile record, so mTiles keeps no entry for a piece that
                // is gone.
                EXPECT_EQ(goal.mTiles.count(id), 0u);
            } else {
                EXPECT_EQ(goal.mTiles.at(id).mStrength, expected) << c.value;
            }
        }
    }
}

// A hit marks the tile's cell for the tick (a marked cell is not hit again
// by a hit that respects the marks); a dying tile's cell is left unmarked.
TEST_F(DigGoalTest, HitsMarkTheirCellForTheTick) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'");
    DigGoal& goal = Goal(*board);
    // The cases are a live tile, a piece that is flagged as a tile but has no record, and a tile
    // already dying. Only the last leaves the cell unmarked, so something else may still hit there
    // in the same tick.
    const struct {
        bool record, dead, marked;
    } cases[] = {{true, false, true}, {false, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        Piece* piece = MakeTile(*board, 3, 3, DigGoal::DigPiece_Block, 3);
        if (!c.record) goal.mTiles.erase(piece->mId);
        else goal.mTiles.at(piece->mId).mDead = c.dead;
        // Without this reset the mark left by the previous case would block the hit, since no
        // update runs to clear it.
        goal.mDugThisTick[3][3] = false;
        // False means the tile did not break: the live one only wears from 3 to 2, and the other
        // two have nothing to wear.
        EXPECT_FALSE(goal.TriggerDigPiece(nullptr, piece, false, true, false, false));
        EXPECT_EQ(goal.mDugThisTick[3][3], c.marked) << c.record << c.dead;
        if (c.record && !c.dead) {
            EXPECT_EQ(goal.mTiles.at(piece->mId).mStrength, 2);
            goal.TriggerDigPiece(nullptr, piece, false, true, false, false); // respects the mark
            EXPECT_EQ(goal.mTiles.at(piece->mId).mStrength, 2);
        }
    }
}

TEST_F(DigGoalTest, MatchedGemsQueueDigRequests) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'");
    DigGoal& goal = Goal(*board);
    // The board must be at rest first, or falling gems could still change which pieces lie beside
    // the chosen cell.
    RunUntilStill(*board);
    Piece* rocks = MakeTile(*board, 4, 4, DigGoal::DigPiece_Block, 2);
    // Two matched gems next to the rocks (above and beside): two plain hits in one tick.
    for (auto [row, col] : {std::pair{3, 4}, {4, 5}}) {
        Piece* gem = board->mGrid[row][col];
        gem->mExplodeHit = false;
        goal.PieceTallied(gem);
    }
    ASSERT_EQ(goal.mDigRequests.size(), 2u);
    EXPECT_FALSE(goal.mDigRequests[0].mStrong);
    const int id = rocks->mId;
    // Matches only queue their hits; the tiles wear when the queue is served. Both requests reach
    // the rocks in the same tick, 2 to 1 to 0, so the mark from one gem's hit must not shield the
    // tile from the other's.
    goal.ServeDigRequests();
    EXPECT_EQ(board->GetPieceById(id), nullptr);

    // A gem blasted by a flame gem queues nothing; one cleared by a hypercube a strong request.
    Piece* gem = board->mGrid[0][0];
    gem->mExplodeHit = true;
    // What cleared the gem decides the request, and it is read from the destroyer flags, which
    // count here together with mExplodeHit.
    gem->mDestroyerFlags = Piece::FLAME;
    goal.PieceTallied(gem);
    // Empty for two reasons: serving used up the two earlier requests, and the flame-blasted gem
    // added none.
    EXPECT_TRUE(goal.mDigRequests.empty());
    gem->mDestroyerFlags = Piece::HYPERCUBE;
    goal.PieceTallied(gem);
    ASSERT_EQ(goal.mDigRequests.size(), 1u);
    EXPECT_TRUE(goal.mDigRequests[0].mStrong);
}

// Follows a treasure from the hit to the chest: pieces are drawn from the range table, fly as
// collect effects, and are added to the totals on the way, first in the main mode and then in a
// quest.
TEST_F(DigGoalTest, TreasureCountsFromTheRangeTable) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" TreasureRange='1,2,3,5' GoldValue=50 DiamondValue=200");
    DigGoal& goal = Goal(*board);
    Piece* gold = MakeTile(*board, 2, 2, DigGoal::DigPiece_Treasure, 2);
    const int goldId = gold->mId;
    goal.TriggerDigPiece(nullptr, gold, false, true, false, true);
    // A treasure of value 2 uses the second pair of the table, 3 to 5, so the number of pieces is
    // random within those bounds and the test checks a range.
    ASSERT_GE(goal.mCollectEffects.size(), 3u);
    ASSERT_LE(goal.mCollectEffects.size(), 5u);
    for (const auto& item : goal.mCollectEffects) {
        EXPECT_EQ(item->mKind, 0);
        EXPECT_EQ(item->mValue, 50);
    }
    // The tile turned into dirt, which the same hit broke; items in flight
    // hold the game over and the save.
    EXPECT_EQ(goal.mTiles.count(goldId), 0u);
    EXPECT_FALSE(goal.AllowGameOver());
    Serialiser refused;
    EXPECT_FALSE(board->SaveGame(refused));
    // Noted before the updates, because the effects are removed as they finish and the count could
    // not be had afterwards.
    const size_t items = goal.mCollectEffects.size();
    // The limit of 2000 updates turns an effect that does not finish into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 2000 && !goal.mCollectEffects.empty(); ++i) goal.Update();
    EXPECT_TRUE(goal.mCollectEffects.empty());
    // The collected "count" is a sum of values: 4 pieces of 50 make 200. The chest below gets one
    // item per piece.
    EXPECT_EQ(goal.mCollectedCounts[0], static_cast<int>(items) * 50);
    EXPECT_EQ(board->mLevelPointsTotal, static_cast<int>(items) * 50);
    EXPECT_EQ(goal.mChestItems.size(), items);
    EXPECT_TRUE(goal.AllowGameOver());

    // A dig quest scores one coin per treasure.
    auto quest = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" TreasureRange='1,2,3,5'",
                       false);
    DigGoal& questGoal = Goal(*quest);
    Piece* coin = MakeTile(*quest, 2, 2, DigGoal::DigPiece_Treasure, 3);
    // Here the range table plays no part: a treasure of value 3 gives one coin worth 1, whatever
    // the bounds say.
    questGoal.TriggerDigPiece(nullptr, coin, false, true, false, true);
    ASSERT_EQ(questGoal.mCollectEffects.size(), 1u);
    EXPECT_TRUE(questGoal.mCollectEffects[0]->mQuestCoin);
    for (int i = 0; i < 2000 && !questGoal.mCollectEffects.empty(); ++i) questGoal.Update();
    EXPECT_EQ(quest->mLevelPointsTotal, 1);
    EXPECT_FALSE(questGoal.CheckNeedScroll(true)); // no scrolling in a quest
}

// The slots are emptied by hand to force a new layer, which otherwise happens only as items use
// them up. Items of 10 x 10 raise the level by 5 per layer.
TEST_F(DigGoalTest, ChestSlotsFillLayerByLayer) {
    auto board = Start(L"");
    DigGoal& goal = Goal(*board);
    goal.mChestRect = TRect<int>(100, 200, 200, 220);
    goal.GetNextChestPoint(10, 10, false);
    EXPECT_EQ(goal.mChestFillLevel, 0); // the first layer keeps the level
    EXPECT_FALSE(goal.mChestHoldLayer);
    // The hold flag was used up by the first call, so this new layer is the first that lifts the
    // fill level.
    goal.mChestSlots.clear();
    goal.GetNextChestPoint(10, 10, false);
    EXPECT_EQ(goal.mChestFillLevel, 5);
    goal.mChestFillLevel = 95; // usable height 100: the next layer starts at the bottom again
    goal.mChestSlots.clear();
    // One more step of 5 from 95 would reach the usable height of 100, so the level goes back to 0
    // instead of rising past the chest's top.
    const DigGoal::ChestPoint point = goal.GetNextChestPoint(10, 10, false);
    EXPECT_EQ(goal.mChestFillLevel, 0);
    // Half the item's width of 10 is kept free on both sides, so x lies between 105 and 295.
    EXPECT_GE(point.mX, 100 + 5);
    EXPECT_LE(point.mX, 100 + 200 - 5);
}

// The layout has twelve rows, four more than the board shows, and the scroll must bring in the
// hidden ones in order while the save is refused.
TEST_F(DigGoalTest, ScrollsWhenTheUpperRowsAreClear) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 11111111 22222222"
                       L" 11111111 11111111 11111111 11111111' DigCountPerScroll=2 PowerGemThresholdDepth20=7"
                       L" PowerGemThresholdDepth40=9");
    DigGoal& goal = Goal(*board);
    EXPECT_TRUE(goal.mTallLayout);
    // With false the check asks only whether the upper rows are clear; with true it asks whether
    // no tile is left at all. Rows 6 and 7 still hold tiles, so the two answers differ.
    EXPECT_TRUE(goal.CheckNeedScroll(false));
    EXPECT_FALSE(goal.CheckNeedScroll(true));
    ASSERT_TRUE(PlayUntil(*board, [&] { return goal.IsScrolling(); }, 2000));
    EXPECT_FALSE(goal.mDoubleScroll);
    EXPECT_TRUE(goal.mLineHitActive);
    // The threshold for depth 20 applies as soon as the scroll begins, before mDepth has reached
    // its new value.
    EXPECT_EQ(board->mPowerGemThreshold, 7);
    Serialiser refused;
    EXPECT_FALSE(board->SaveGame(refused)); // no save while the mine scrolls
    // The board shakes while the mine scrolls, and stands still after.
    int shaken = 0;
    ASSERT_TRUE(PlayUntil(*board, [&] {
        // Adds 1 for an update in which either shake offset is not zero.
        shaken += board->mShakeX != 0 || board->mShakeY != 0;
        return !goal.IsScrolling();
    }, 2000));
    EXPECT_GT(shaken, 10) << "updates of the scroll that shook the board";
    EXPECT_EQ(board->mShakeX, 0);
    EXPECT_EQ(board->mShakeY, 0);
    EXPECT_EQ(goal.mDepth, 2);
    // The depth counter runs up to its target over several updates, so it is given time before its
    // value is read. Two rows show as 20, ten per row.
    for (int i = 0; i < 200; ++i) board->mDepthCounter->Update();
    EXPECT_EQ(board->mDepthCounter->mValue, 20);
    // Layout rows 8 and 9 came in at the bottom.
    EXPECT_EQ(goal.FindTile(board->mGrid[7][0])->mStrength, 1);
    EXPECT_EQ(goal.FindTile(board->mGrid[4][0])->mStrength, 1);
}

TEST_F(DigGoalTest, ClearingEveryTileStartsADoubleScroll) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
                       L" 11111111 11111111 11111111 11111111 11111111 11111111 11111111 11111111'"
                       L" DigCountPerScroll=2 PowerGemThresholdDepth40=9");
    DigGoal& goal = Goal(*board);
    EXPECT_TRUE(goal.CheckNeedScroll(true));
    ASSERT_TRUE(PlayUntil(*board, [&] { return goal.IsScrolling(); }, 2000));
    EXPECT_TRUE(goal.mDoubleScroll);
    EXPECT_TRUE(goal.mMegaHitActive);
    // The double scroll doubles the configured 2 to 4 rows, which shows as depth 40 and so brings
    // in the Depth40 threshold at once.
    EXPECT_EQ(goal.GetDigCountPerScroll(), 4);
    EXPECT_EQ(board->mPowerGemThreshold, 9);
    ASSERT_TRUE(PlayUntil(*board, [&] { return !goal.IsScrolling(); }, 2000));
    EXPECT_EQ(goal.mDepth, 4);
    int tiles = 0;
    // At depth 4 these board rows are layout rows 8 to 11. Only some tile is asked for, not all
    // 32, because play may have dug a few by the time the scroll ends.
    for (int row = 4; row < 8; ++row)
        for (int col = 0; col < 8; ++col) tiles += goal.IsTileAt(row, col) ? 1 : 0;
    EXPECT_GT(tiles, 0); // the dirt of the layout's lower rows came in
}

// While the tutorial is pending the goal overrides the game's seed, so the seed passed by Start
// does not decide this deal and the hinted piece is at a known cell.
TEST_F(DigGoalTest, FirstDigGameDealsFromTheFixedSeed) {
    app->mDigTutorialPending = true;
    auto board = Start(L"");
    DigGoal& goal = Goal(*board);
    EXPECT_FALSE(app->mDigTutorialPending); // cleared by the same new game
    EXPECT_EQ(goal.mHintPieceId, board->mGrid[2][3]->mId);
    // The new game cleared the flag, so it is set again to ask for the override by itself; 0 means
    // there is none.
    app->mDigTutorialPending = true;
    EXPECT_EQ(goal.GetRandSeedOverride(), DigGoal::kFirstGameSeed);
    app->mDigTutorialPending = false;
    EXPECT_EQ(goal.GetRandSeedOverride(), 0);
}

// Games from one seed and one script of moves: a game that takes its seed
// from the common generator, after a game whose effects took no numbers or
// many (embers added at every step, each drawing its colour and turn), deals
// and plays the same boards, score and depth.
TEST_F(DigGoalTest, TheEffectsOfAGameNeverShiftTheNext) {
    const auto play = [&](int embersPerStep) {
        // Both runs start the common generator from the same state, so a difference between them
        // can come only from the embers.
        SRand(77);
        MoveScript moves;
        std::vector<int> seen;
        // The second game's seed comes from the common generator after the first game has used it.
        // If effects drew from that generator too, the embers would change this seed and with it
        // the whole deal.
        for (const int seed : {5, 0}) { // the second game seeds itself
            auto board = Start(kLayout, true, seed);
            for (int step = 0; step < 1500; ++step) {
                for (int i = 0; i < embersPerStep; ++i)
                    board->mPostFXManager->AddEffect(board->mPostFXManager->AllocEffect(Effect::TYPE_EMBER));
                moves.Step(*board);
                // Only the second game is recorded, at every 100th step: 15 samples of 64 cells
                // plus score and depth.
                if (seed != 0 || step % 100 != 0) continue;
                for (int row = 0; row < Board::kSize; ++row)
                    for (int col = 0; col < Board::kSize; ++col) {
                        const Piece* piece = board->mGrid[row][col];
                        // Packs a cell into one number with the colour above the low 12 flag bits:
                        // colour 2 with flag bits 1 gives 8193.
                        seen.push_back(piece != nullptr ? piece->mColor * 4096 + static_cast<int>(piece->mFlags & 0xFFF)
                                                        : -1);
                    }
                seen.push_back(board->mPoints);
                seen.push_back(static_cast<int>(Goal(*board).mDepth * 100));
            }
            embersPerStep = 0; // only the first game's effects differ
        }
        // Makes sure the script really played, since two games without moves would agree and prove
        // little.
        EXPECT_GT(moves.moves, 10);
        return seen;
    };
    const std::vector<int> quiet = play(0);
    EXPECT_EQ(play(3), quiet);
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// The goal writes its block in the older layout asked for, and a fresh game reads it back under
// the same version number.
TEST_F(DigGoalTest, OlderChunkFormatsLoad) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 11111111 22222222'");
    DigGoal& goal = Goal(*board);
    // Image ids in blocks before version 106 are 14 lower, and loading adds 14 to them. The id
    // saved here is therefore the nugget's after loading 103 or 105, and stays as it is under 106.
    goal.mChestItems.push_back({IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID - 14, 10, 20, 0.5});
    goal.mScrolledRowInfo[0][3] = {Piece::FLAME, -1};
    goal.mTimeBonus = 123;
    board->mMaxTicksLeft = 4567;
    board->mGameTicks = 77;
    struct Case {
        int version;
        int imageId;
        float timeBonus; // version 103 has no clock values: the board's tick count
        int maxTicksLeft;
    };
    const Case cases[] = {
        {105, IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID, 123, 4567},
        {106, IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID - 14, 123, 4567},
        {103, IMAGE_QUEST_DIG_BOARD_NUGGETPART1_ID, 77, 0},
    };
    for (const Case& c : cases) {
        Serialiser s;
        ASSERT_TRUE(goal.SaveGameExtra(s, c.version));
        auto fresh = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 11111111 22222222'");
        // The fresh game gets its own known clock values, so the 103 case can show that nothing
        // was read for them: the time bonus falls back to the 77 game ticks and the most ticks
        // left stays 0.
        fresh->mGameTicks = 77;
        fresh->mMaxTicksLeft = 0;
        DigGoal& loaded = Goal(*fresh);
        loaded.LoadGameExtra(s, c.version);
        ASSERT_FALSE(s.ReadFailed()) << c.version << s.GetReadError();
        ASSERT_EQ(loaded.mChestItems.size(), 1u);
        EXPECT_EQ(loaded.mChestItems[0].mImageId, c.imageId) << c.version;
        EXPECT_EQ(loaded.mTimeBonus, c.timeBonus) << c.version;
        EXPECT_EQ(fresh->mMaxTicksLeft, c.maxTicksLeft) << c.version;
        // An empty cell of the pushed-off rows is kept as the byte 255.
        EXPECT_EQ(loaded.mScrolledRowInfo[0][3].mColor, 255);
        EXPECT_EQ(loaded.mScrolledRowInfo[0][3].mFlags, Piece::FLAME);
        // The countdown waits again after a load, whatever state the saved game's timer was in.
        EXPECT_TRUE(loaded.mTimerNotStarted);
        EXPECT_EQ(loaded.mTiles.size(), goal.mTiles.size());
    }
    // A dig quest writes no goal block.
    auto quest = Start(L"", false);
    Serialiser none;
    EXPECT_FALSE(Goal(*quest).ExtraSaveGameInfo());
    EXPECT_FALSE(Goal(*quest).SaveGameExtra(none, 106));
    // Refusing must leave the stream untouched, or a reader would find stray bytes where the
    // quest's next data should be.
    EXPECT_EQ(none.GetDataLen(), 0);
}

TEST_F(DigGoalTest, CountsPastWhatPlayMakesAreRefused) {
    // The collected totals are damaged in two ways, one where the sum is 0 and one where it is 5.
    // Both have a negative part, so a check of the sum alone would let them through.
    const std::vector<std::pair<const char*, std::function<void(DigGoal&)>>> cases = {
        {"artifact max tiles", [](DigGoal& g) { g.mArtifactMaxTiles = INT_MAX; }},
        {"artifact min tiles", [](DigGoal& g) { g.mArtifactMinTiles = -5; }},
        {"artifact countdown", [](DigGoal& g) { g.mArtifactCountdown = INT_MIN; }},
        {"chest fill", [](DigGoal& g) { g.mChestFillLevel = INT_MAX; }},
        {"rows generated", [](DigGoal& g) { g.mRowsGenerated = Board::kMaxCount + 1; }},
        {"hypermixer", [](DigGoal& g) { g.mHypermixerCount = INT_MAX; }},
        {"colour count", [](DigGoal& g) { g.mQuestBoard->mColorCount = 9; }},
        {"power gem threshold", [](DigGoal& g) { g.mQuestBoard->mPowerGemThreshold = INT_MIN; }},
        {"collected totals 5, -5, 0", [](DigGoal& g) { g.mCollectedCounts[0] = 5, g.mCollectedCounts[1] = -5; }},
        {"collected totals 10, -5, 0", [](DigGoal& g) { g.mCollectedCounts[0] = 10, g.mCollectedCounts[1] = -5; }},
        {"collected total at the largest int", [](DigGoal& g) { g.mCollectedCounts[2] = INT_MAX; }},
    };
    for (const auto& [name, damage] : cases) {
        auto board = Start(L"");
        damage(Goal(*board));
        Serialiser s;
        // Saving writes the damaged value without complaint; the refusal comes when the block is
        // loaded.
        ASSERT_TRUE(Goal(*board).SaveGameExtra(s, Serialiser::kFormat)) << name;
        auto fresh = Start(L"");
        DigGoal& loaded = Goal(*fresh);
        // Taken before the load, to show that a refused block leaves the fresh game's own row
        // count in place.
        const int rows = loaded.mRowsGenerated;
        loaded.LoadGameExtra(s, Serialiser::kFormat);
        EXPECT_TRUE(s.ReadFailed()) << name;
        EXPECT_EQ(loaded.mRowsGenerated, rows) << name;
        EXPECT_LT(loaded.mChestFillLevel, INT_MAX) << name;
        EXPECT_EQ(std::vector<int>(std::begin(loaded.mCollectedCounts), std::end(loaded.mCollectedCounts)),
                  std::vector<int>(3, 0))
            << name;
    }
}

// Collected value totals and the level's points stop at the largest int.
TEST_F(DigGoalTest, ACollectAtTheLargestTotalKeepsIt) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" TreasureRange='1,2,3,5' GoldValue=50");
    DigGoal& goal = Goal(*board);
    // Both totals start 10 below the limit, so the first piece of 50 would already wrap a plain
    // int sum.
    goal.mCollectedCounts[0] = Board::kMaxInt - 10;
    board->mLevelPointsTotal = Board::kMaxInt - 10;
    goal.TriggerDigPiece(nullptr, MakeTile(*board, 2, 2, DigGoal::DigPiece_Treasure, 2), false, true, false, true);
    ASSERT_FALSE(goal.mCollectEffects.empty());
    for (int i = 0; i < 2000 && !goal.mCollectEffects.empty(); ++i) goal.Update();
    EXPECT_TRUE(goal.mCollectEffects.empty());
    EXPECT_EQ(goal.mCollectedCounts[0], Board::kMaxInt);
    EXPECT_EQ(board->mLevelPointsTotal, Board::kMaxInt);
}

// A piece's value is points a level adds up: one below 0 or past what the
// level's points hold is said with the entry and key, and reads as 0.
TEST_F(DigGoalTest, PieceValuesPlayCannotAddAreRefused) {
    struct Case {
        const wchar_t* keys;
        const char* key;
        int DigGoal::*value;
    };
    // 1073741825 is 2^30 + 1, the first value past the bound; 2^30 itself is accepted in the
    // second loop. The eleven-digit one does not even fit an int and must be refused like the
    // others.
    const Case cases[] = {
        {L"GoldValue=-1", "GoldValue", &DigGoal::mGoldValue},
        {L"GoldValue=-99999999999", "GoldValue", &DigGoal::mGoldValue},
        {L"GoldValue=1073741825", "GoldValue", &DigGoal::mGoldValue},
        {L"GoldValue=2147483647", "GoldValue", &DigGoal::mGoldValue},
        {L"DiamondValue=-250", "DiamondValue", &DigGoal::mDiamondValue},
        {L"ArtifactBaseValue=-500", "ArtifactBaseValue", &DigGoal::mArtifactBaseValue},
    };
    for (const Case& c : cases) {
        // The capture has to surround the start, because the keys are read and complained about
        // while the game is being set up.
        testing::internal::CaptureStderr();
        auto board = Start(c.keys);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Goal(*board).*c.value, 0) << c.keys;
        EXPECT_NE(said.find("entry \"Diamond Mine\", key " + std::string(c.key) + ": outside"), std::string::npos)
            << c.keys << ": " << said;
    }
    for (const auto& [keys, value] : {std::pair{L"GoldValue=0", 0}, std::pair{L"GoldValue=1073741824", 1 << 30}}) {
        testing::internal::CaptureStderr();
        auto board = Start(keys);
        // A value on the bound must pass without a message as well as being kept, so the limits 0
        // and 2^30 both belong to the range.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("GoldValue"), std::string::npos) << keys;
        EXPECT_EQ(Goal(*board).mGoldValue, value) << keys;
    }
}

// Several pieces at the largest value count that value, not a wrapped sum.
TEST_F(DigGoalTest, ATreasureOfPiecesAtTheLargestValueKeepsIt) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" TreasureRange='1,2,3,5' GoldValue=1073741824");
    DigGoal& goal = Goal(*board);
    goal.TriggerDigPiece(nullptr, MakeTile(*board, 2, 2, DigGoal::DigPiece_Treasure, 2), false, true, false, true);
    // The points text is a self-drawn effect in the goal's own popup manager, so its total can be
    // read without drawing anything.
    const auto& popups = goal.mCountPopups->mEffectLists[Effect::TYPE_SELF_DRAWN];
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(dynamic_cast<PointsEffect&>(*popups.front()).mPoints, Board::kMaxCount) << "3 to 5 pieces of 2^30";
}

// A treasure of strength 9 stays for a second hit, whose points its popup
// adds to the first's: at the largest value the sum stays at the bound.
TEST_F(DigGoalTest, AStrongTreasureHitTwiceAtTheLargestValueKeepsItsPopupAtTheBound) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" TreasureRange='1,2,3,5' DiamondValue=1073741824");
    DigGoal& goal = Goal(*board);
    Piece* diamonds = MakeTile(*board, 2, 2, DigGoal::DigPiece_Treasure, 9);
    const int id = diamonds->mId;
    goal.TriggerDigPiece(nullptr, diamonds, false, true, false, true);
    // The second hit below reuses the piece pointer, which is valid only because the first hit did
    // not break the tile.
    ASSERT_EQ(goal.GetTile(id).mType, DigGoal::DigPiece_Treasure) << "still a treasure after the first hit";
    goal.TriggerDigPiece(nullptr, diamonds, false, true, false, true);
    const auto& popups = goal.mCountPopups->mEffectLists[Effect::TYPE_SELF_DRAWN];
    // A single popup after two hits shows that the second hit added to the first one's text
    // instead of opening another.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(dynamic_cast<PointsEffect&>(*popups.front()).mPoints, Board::kMaxCount);
}

// The tint depends on the depth row, which is mDepth plus the board row. It falls evenly from
// white at depth row 4 to (85, 55, 55) at 44 and stays there below that.
TEST_F(DigGoalTest, RowsDarkenWithDepth) {
    auto board = Start(L"");
    DigGoal& goal = Goal(*board);
    EXPECT_EQ(goal.GetDarkenedRGBForRow(4, false), 0xFFFFFF); // above depth row 4: untinted
    goal.mDepth = 40;
    EXPECT_EQ(goal.GetDarkenedRGBForRow(4, false), (85 << 16) | (55 << 8) | 55); // depth row 44: the darkest
    EXPECT_EQ(goal.GetDarkenedRGBForRow(7, false), (85 << 16) | (55 << 8) | 55);
    goal.mDepth = 20;
    // Depth row 24 is halfway from 4 to 44, so half of the full drop is taken: 170 / 2 = 85 from
    // red and 200 / 2 = 100 from green and blue, which leaves (170, 155, 155).
    EXPECT_EQ(goal.GetDarkenedRGBForRow(4, false), ((255 - 85) << 16) | ((255 - 100) << 8) | (255 - 100));
    // With true the colour is averaged with 64: (170 + 64) / 2 = 117 for red and (155 + 64) / 2 =
    // 109 for green and blue.
    EXPECT_EQ(goal.GetDarkenedRGBForRow(4, true), (((170 + 64) / 2) << 16) | (((155 + 64) / 2) << 8) | ((155 + 64) / 2));
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// The block "3H" in the last row has tiles above and on both sides, and deleting it must set off
// the hypercube instead of emptying the cell.
TEST_F(DigGoalTest, ABuriedHypercubeDetonatesOnTheCommonestColour) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00010000 0013H1000'");
    DigGoal& goal = Goal(*board);
    // The colours are counted below, so the board must have stopped changing before that.
    RunUntilStill(*board);
    Piece* buried = board->mGrid[7][3];
    ASSERT_EQ(goal.mBuriedHypercubes, (std::vector<int>{buried->mId}));
    int counts[7] = {};
    for (auto& row : board->mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mColor >= 0) ++counts[piece->mColor];
    // max_element gives the first of equal counts, so on a tie the lowest colour number is
    // expected. Tiles have colour -1 and were left out of the count, which also keeps the index in
    // range.
    const int commonest = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    board->DeletePiece(buried, true);
    EXPECT_EQ(board->mGrid[7][3], buried); // taken over, not removed
    EXPECT_TRUE(buried->IsFlagSet(Piece::HYPERCUBE));
    EXPECT_FALSE(buried->IsFlagSet(Piece::DIG_TILE));
    // The id leaves the list when the hypercube comes out, so a later deletion of the same piece
    // is not taken over again.
    EXPECT_TRUE(goal.mBuriedHypercubes.empty());
    ASSERT_FALSE(board->mLightningStorms.empty());
    EXPECT_EQ(board->mLightningStorms.back()->mColor, commonest);
}

TEST_F(DigGoalTest, HostileEntriesDefaultCleanly) {
    // Characters that are no cells are skipped; numbers out of range are clamped or dropped.
    auto board = Start(L"Grids='0000!!00 0000;;0000 00000000 00000000 00000000 00000000 00000000 000000001Z'"
                       L" TargetCount=99999999999999 DigCountPerScroll=-5 TreasureRange='-3,-9,2,99999999999'"
                       L" Artifact1=',,,' Artifact2='CROWN,x,y,Crown'");
    DigGoal& goal = Goal(*board);
    // The first row has only 6 usable cells and the last has 9, yet the grid still comes to 8 x 8
    // cells.
    EXPECT_EQ(goal.mGrid.size(), 64u);
    EXPECT_EQ(goal.mDigCountPerScroll, 1);
    // In the first pair both bounds are raised to 1. In the second, 99999999999 does not fit and
    // reads as 0, which is below the minimum of 2, so the maximum becomes 2 as well.
    EXPECT_EQ(goal.mTreasureMin, (std::vector<int>{1, 2}));
    EXPECT_EQ(goal.mTreasureMax, (std::vector<int>{1, 2}));
    // The first names no image and is dropped; the second reads its numbers as 0.
    ASSERT_EQ(goal.mArtifacts.size(), 1u);
    EXPECT_EQ(goal.mArtifacts[0].mMinDepth, 0);
    EXPECT_EQ(goal.mArtifacts[0].mValue, 0);
    // The target count does not fit an int, and the level must still end up with a positive goal
    // to reach.
    EXPECT_GT(goal.GetLevelPoints(), 0);
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// An artifact's worth is its own value times the base value, 3 x 100 = 300, and it must be added
// once although the item passes through a showcase and a flight.
TEST_F(DigGoalTest, AnArtifactIsShownThenCountedOnceInTheChest) {
    auto board = Start(L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'"
                       L" ArtifactBaseValue=100 Artifact1='CROWN, 0, 3, Golden Crown'");
    DigGoal& goal = Goal(*board);
    Piece* crown = MakeTile(*board, 4, 4, DigGoal::DigPiece_Artifact, 0);
    goal.TriggerDigPiece(nullptr, crown, false, true, false, true);
    ASSERT_EQ(goal.mCollectEffects.size(), 1u);
    // Refers to an effect owned by the goal's list, so it may be read only before the updates
    // below finish and remove that effect.
    GoldCollectEffect& item = *goal.mCollectEffects[0];
    EXPECT_TRUE(item.mShowcase);
    EXPECT_TRUE(item.mInFront);
    EXPECT_EQ(item.mValue, 300);
    EXPECT_EQ(item.mTextPoints, 300);
    // What is stored is the index into mArtifacts, and it is stored at the hit, before the item
    // reaches the chest.
    EXPECT_EQ(goal.mFoundArtifacts, (std::vector<int>{0}));
    EXPECT_EQ(board->mGameStats[36], 1);
    int showcaseUpdates = 0, countedAt = -1;
    for (int i = 0; i < 3000 && !goal.mCollectEffects.empty(); ++i) {
        if (goal.mCollectEffects[0]->mShowcase) ++showcaseUpdates;
        // Keeps the first update at which the total is seen above 0. It must come after the last
        // showcase update, so the money counts during the flight or at its end and not when the
        // artifact is dug out.
        if (countedAt < 0 && goal.mCollectedCounts[2] > 0) countedAt = i;
        goal.Update();
    }
    EXPECT_TRUE(goal.mCollectEffects.empty());
    EXPECT_GT(showcaseUpdates, 50); // it held its showcase before it flew
    EXPECT_GT(countedAt, showcaseUpdates);
    EXPECT_EQ(goal.mCollectedCounts[2], 300); // counted once
    EXPECT_EQ(board->mLevelPointsTotal, 300);
    ASSERT_EQ(goal.mChestItems.size(), 1u);
    EXPECT_EQ(goal.mChestItems[0].mImageId, IMAGE_QUEST_DIG_BOARD_ITEM_CROWN_BIG_ID);
}

} // namespace
} // namespace gametest
