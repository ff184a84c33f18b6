/*
 * Checks the poker mode from single rules up to whole seeded games, saved files and drawing.
 * Matches deal cards through FlipCard, the fifth card settles the hand, the hand is scored and its
 * card bonuses paid, and ResetCards ends it and moves the skull bar on; a losing hand goes to the
 * coin first. Most tests enter this chain in the middle by writing the board's fields, then call
 * one step directly. Hand constants count from 1, while mCurHand counts from 0 with -1 for no
 * hand, hence the many "- 1". Slot 0 of mHandCounts holds the coin flips of the run, the slots
 * from 1 the hands scored.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/ui/Qv3Button.h"
#include "game/menus/PokerEndLevelDialog.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "game/modes/tests/ModeDrawKit.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

// The Poker entry of the secret configuration, in its text form.
constexpr const wchar_t* kPokerEntry =
    L"Quest 'Poker' Challenge=POKER StartingMoney=100 FlameBonus=10 StarBonus=20 SuperBonus=50 SkullMax=5 "
    L"HandValues='10,20,30,40,50,60,70' HandBuster='0.5,0.4,0.3,0.3,0.2,0.2,0.1' "
    L"HandCountdown='0.6,0.5,0.4,0.3,0.2,0.1,0.05'";
// A quest of three hands to reach 1000.
constexpr const wchar_t* kPokerQuest =
    L"Quest 'Cards' Challenge=POKER Goal=1000 Hands=3 HandValues='1,2,3,4,5,6,7' HandBuster='0,0,0,0,0,0,0' "
    L"HandCountdown='0,0,0,0,0,0,0'";

// One test captures the log, and the destructor ends the capture even when an assertion leaves
// that test early.
class PokerBoardTest : public ModeDrawTest<> {
protected:
    PokerBoardTest() : ModeDrawTest(L"Dealer") {}
    ~PokerBoardTest() override { hostkit::log::Capture(false); }

    // Deals the main game, quest id 1000. It resumes a saved game when one is on disk, so a test
    // that saves to the file has to delete it, or a later board would start from it.
    std::unique_ptr<Seeded<PokerBoard>> Main(int seed, const std::wstring& entry = kPokerEntry) {
        return StartQuest<PokerBoard>(entry, 0, true, seed);
    }
    // Puts cards on the table: colours, or kWild for a wild card.
    static void Deal(PokerBoard& board, std::initializer_list<int> colors) {
        int slot = 0;
        for (int color : colors) {
            PokerCard& card = board.mCards[slot++];
            card.mKind = color == kWild ? PokerCard::kWild : PokerCard::kPlain;
            card.mColor = color == kWild ? -1 : color;
            card.mAltColor = PokerCard::kEmpty;
        }
        board.mCardCount = slot;
    }
    // A marker outside the gem colours 0 to 6, for Deal only. It is not PokerCard::kWild, which is
    // a card's kind.
    static constexpr int kWild = 99;
    std::vector<uint8_t> Bytes(const Serialiser& s) { return {s.GetDataPtr(), s.GetDataPtr() + s.GetDataLen()}; }
};

// ---------------------------------------------------------------------------
// Hands

TEST_F(PokerBoardTest, FiveColoursMakeTheirHand) {
    // A colour of -2 is a slot without a card. Such slots never pair with each other, so one card,
    // or none, counts as a Spectrum, and two equal cards with three empty slots are a Pair.
    const struct {
        int colors[5];
        int value;
    } cases[] = {
        {{0, 0, 1, 2, 3}, PokerBoard::kPair},        {{0, 1, 2, 3, 4}, PokerBoard::kSpectrum},
        {{0, 0, 1, 1, 2}, PokerBoard::kTwoPair},     {{0, 0, 0, 1, 2}, PokerBoard::kThreeOfAKind},
        {{0, 0, 0, 1, 1}, PokerBoard::kFullHouse},   {{0, 0, 0, 0, 1}, PokerBoard::kFourOfAKind},
        {{3, 3, 3, 3, 3}, PokerBoard::kFlush},       {{6, -2, -2, -2, -2}, PokerBoard::kSpectrum}, // one card
        {{5, 5, -2, -2, -2}, PokerBoard::kPair},     {{-2, -2, -2, -2, -2}, PokerBoard::kSpectrum},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PokerBoard::CalculateModifiedHand(c.colors), c.value) << c.colors[0] << c.colors[1] << c.colors[2];
}

TEST_F(PokerBoardTest, WildAndTwoColourCardsTakeTheBestColour) {
    auto board = Main(1);
    // The hand is worked out by trying colours for the open cards, and the winning colour is
    // written into the card. Here the wild card becomes a 3 and completes five of a kind, a Flush.
    Deal(*board, {kWild, 3, 3, 3, 3});
    EXPECT_EQ(board->CalculateHand(), PokerBoard::kFlush);
    EXPECT_EQ(board->mCards[0].mColor, 3);

    // Ties keep the earliest combination: both wilds show 0.
    Deal(*board, {kWild, kWild, 0, 0, 1});
    EXPECT_EQ(board->CalculateHand(), PokerBoard::kFourOfAKind);
    EXPECT_EQ(board->mCards[0].mColor, 0);
    EXPECT_EQ(board->mCards[1].mColor, 0);

    Deal(*board, {2, 5, 5, 1, 4});
    // The first card may be 2 or 5. As a 2 it leaves a Pair of fives, as a 5 it makes three of
    // them, so 5 wins. The two colours change places on the card, and the one not used is kept as
    // the alternative.
    board->mCards[0].mAltColor = 5;
    EXPECT_EQ(board->CalculateHand(), PokerBoard::kThreeOfAKind);
    EXPECT_EQ(board->mCards[0].mColor, 5);
    EXPECT_EQ(board->mCards[0].mAltColor, 2);

    // One card dealt: no write-back.
    Deal(*board, {kWild});
    EXPECT_EQ(board->CalculateHand(), PokerBoard::kSpectrum);
    EXPECT_EQ(board->mCards[0].mColor, -1);
}

TEST_F(PokerBoardTest, ASwapDealsTheCardOfTheRunsItMatched) {
    auto board = Main(2);
    RunUntilStill(*board);
    // Match ids 7 and 10, three apart, put both colours on one card. Ids 7 and 11, four apart,
    // deal only the colour of the gem with the higher id, and so do 9 and 4. An id of -1 is a gem
    // that matched nothing, so the other gem's colour is dealt.
    const struct {
        int id1, id2;
        bool twoColours;
        int dealtColor; // the colour of the card when it is a single one
    } cases[] = {{7, 10, true, -1}, {7, 11, false, 1}, {-1, 4, false, 1}, {9, 4, false, 0}};
    for (const auto& c : cases) {
        // An empty hand each round puts the new card in slot 0, where the checks look. The gems
        // live on the stack and are never placed in the grid; the swap only points at them for the
        // length of the call.
        board->mCardCount = 0;
        Piece first(board.get()), second(board.get());
        first.mColor = 0;
        second.mColor = 1;
        first.mMatchId = c.id1;
        second.mMatchId = c.id2;
        SwapData swap;
        swap.mPiece1 = &first;
        swap.mPiece2 = &second;
        board->SwapSucceeded(&swap);
        ASSERT_EQ(board->mCardCount, 1) << c.id1 << " " << c.id2;
        if (c.twoColours) {
            EXPECT_EQ(board->mCards[0].mColor, 0);
            EXPECT_EQ(board->mCards[0].mAltColor, 1);
        } else {
            EXPECT_EQ(board->mCards[0].mColor, c.dealtColor) << c.id1 << " " << c.id2;
            EXPECT_LT(board->mCards[0].mAltColor, 0);
        }
    }
    // Five cards are the most a hand holds.
    board->mCardCount = PokerBoard::kCards;
    Piece gem(board.get());
    board->FlipCard(&gem, nullptr);
    EXPECT_EQ(board->mCardCount, PokerBoard::kCards);
}

TEST_F(PokerBoardTest, SpecialGemsOfTheMoveMakeABonusCard) {
    auto board = Main(3);
    RunUntilStill(*board);
    board->mCardCount = 0;
    Piece a(board.get()), b(board.get()), c(board.get()), dealt(board.get());
    for (Piece* piece : {&a, &b, &c, &dealt}) {
        // The shared credit id makes the three special gems part of the move that deals the card.
        // With another id they would not count for it.
        piece->mMoveCreditId = 42;
        piece->mColor = 2;
    }
    board->Flamify(&a);
    board->Flamify(&b);
    board->Laserify(&c);
    board->FlipCard(&dealt, nullptr);
    EXPECT_EQ(board->mCards[0].mKind, PokerCard::kStar);
    // Two flames at 10 and one star at 20 add up to 40, and the star decides the card's kind.
    // Dealing the card uses the counts up, so the next card starts from zero.
    EXPECT_EQ(board->mCards[0].mBonus, 2 * 10 + 20);
    EXPECT_EQ(board->mFlameCount, 0);
    EXPECT_EQ(board->mStarCount, 0);

    // A supernova of the move: its own bonus, and it is not counted again.
    Piece nova(board.get());
    nova.mMoveCreditId = 43;
    nova.mColor = 4;
    // A gem made both flame and star is a supernova. The card pays the SuperBonus of 50 alone;
    // with the flame and the star counted as well it would be 80.
    board->Flamify(&nova);
    board->Laserify(&nova);
    board->FlipCard(&nova, nullptr);
    EXPECT_EQ(board->mCards[1].mKind, PokerCard::kSupernova);
    EXPECT_EQ(board->mCards[1].mBonus, 50);
}

TEST_F(PokerBoardTest, CardsInTheHandFallMoreOftenUntilTheFifth) {
    auto board = Main(4);
    RunUntilStill(*board);
    board->mCardCount = 0;
    Piece plain(board.get()), cube(board.get());
    plain.mColor = 2;
    cube.mFlags = Piece::HYPERCUBE;
    cube.mOldColor = 5;
    board->FlipCard(&plain, nullptr);
    board->FlipCard(&cube, nullptr);
    EXPECT_EQ(board->mCards[1].mKind, PokerCard::kWild);
    // One card of colour 2 puts that colour in the list twice, so the refill draws it more often.
    // The hypercube's old colour 5 must not appear here.
    EXPECT_EQ(board->mExtraGemColors, (std::vector<int>{2, 2})); // the wild card's colour does not count
    // These are the third to fifth cards. The complete hand empties the list, and four cards of
    // colour 2 with the wild card make a Flush.
    for (int i = 0; i < 3; ++i) board->FlipCard(&plain, nullptr);
    EXPECT_TRUE(board->mExtraGemColors.empty());
    EXPECT_EQ(board->mCurHand, PokerBoard::kFlush - 1);

    // A hypercube detonated on a gem deals that gem's card.
    board->mCardCount = 0;
    Piece target(board.get());
    target.mColor = 6;
    // The card takes its colour from the target and is a plain one, although a hypercube set it
    // off; flipping the cube itself dealt a wild card above.
    board->DoHypercube(&cube, &target);
    EXPECT_EQ(board->mCardCount, 1);
    EXPECT_EQ(board->mCards[0].mColor, 6);
    EXPECT_EQ(board->mCards[0].mKind, PokerCard::kPlain);

    // The super tool deals a wild card whose colour is open.
    board->mCardCount = 0;
    board->UseSuperTool();
    EXPECT_EQ(board->mCards[0].mKind, PokerCard::kWild);
    EXPECT_EQ(board->mCards[0].mColor, -1);
}

TEST_F(PokerBoardTest, AScoredHandPaysItsValueAndTheCardBonuses) {
    auto board = Main(5);
    RunUntilStill(*board);
    // Read after the board has settled, so the checks below compare gains and not fixed totals.
    const int money = board->mPoints;
    Deal(*board, {1, 1, 1, 2, 2});
    // ScoreHand goes by mCurHand, which FlipCard would normally have set. Three ones and two twos
    // are a Full House, the fifth entry of HandValues, worth 50.
    board->mCurHand = board->CalculateHand() - 1;
    board->mCards[3].mKind = PokerCard::kFlame;
    board->mCards[3].mBonus = 15;
    board->ScoreHand();
    EXPECT_EQ(board->mPoints, money + 50);
    EXPECT_EQ(board->mLastHandName, L"Full House");
    EXPECT_EQ(board->mHandCounts[PokerBoard::kFullHouse], 1);
    EXPECT_EQ(board->mBestHandPoints, 50);
    // Each call looks for the next card with a bonus and pays just that one, so the caller repeats
    // it until it answers false. The first call stops at slot 3 and pays 15, making 65; the second
    // finds none and leaves the index at kCards.
    EXPECT_TRUE(board->PayNextCardBonus());
    EXPECT_EQ(board->mBonusIndex, 3);
    EXPECT_EQ(board->mPoints, money + 65);
    EXPECT_EQ(board->mLastHandPoints, 65);
    EXPECT_FALSE(board->PayNextCardBonus());
    EXPECT_EQ(board->mBonusIndex, PokerBoard::kCards);
    EXPECT_EQ(board->mBestHandPoints, 50); // bonuses do not count for the best hand

    // A hand that pays nothing, and matches that pay nothing at all.
    board->TallyScore(0, L"Pair");
    EXPECT_EQ(board->mLastHandName, L"No Score");
    EXPECT_EQ(board->mLastHandPoints, 0);
    // The usual way of earning points is closed in this mode: the call adds nothing and returns no
    // points object. Money comes from hands and card bonuses.
    EXPECT_EQ(board->AddPoints(0, 0, 500, Color(), 0, true, true, -1, true, 0), nullptr);
    EXPECT_EQ(board->mPoints, money + 65);
}

// ---------------------------------------------------------------------------
// The skull bar and the coin

TEST_F(PokerBoardTest, TheCoinIsSafeTheFirstTimeAndAlwaysASkullOnTheThirdFlipOfARun) {
    auto board = Main(6);
    SRand(5);
    // Live statistic 3 counts the player's coin flips over all games. At 0 the flip cannot be a
    // skull, whatever the random numbers say.
    profile.GetLiveStats()[3] = 0;
    board->mHandCounts[0] = 0;
    board->DoCoinFlip(false);
    EXPECT_FALSE(board->mCoinIsSkull);
    EXPECT_EQ(profile.GetLiveStats()[3], 1);
    EXPECT_EQ(board->mHandCounts[0], 1);

    // Two flips already counted make this the third of the run, which must be a skull. Passing
    // true overrides even that.
    board->mHandCounts[0] = 2;
    board->DoCoinFlip(false);
    EXPECT_TRUE(board->mCoinIsSkull);
    board->DoCoinFlip(true);
    EXPECT_FALSE(board->mCoinIsSkull);

    // The first flip of a run lands either way over many runs.
    int skulls = 0;
    for (int i = 0; i < 200; ++i) {
        // Set back each time, or the third round would reach the rule of the third flip and every
        // flip from there would be a skull. The statistic is above 0 by now, so the first-time
        // rule no longer applies. An even coin gives about 100 skulls in 200; the fixed seed makes
        // the result repeatable.
        board->mHandCounts[0] = 0;
        board->DoCoinFlip(false);
        skulls += board->mCoinIsSkull ? 1 : 0;
    }
    EXPECT_GT(skulls, 60);
    EXPECT_LT(skulls, 140);

    board->mHandCounts[0] = 2;
    board->ContinueGameScramble();
    // Continuing after a lost coin starts a new run of flips, so the next skull is not certain
    // again, and the table is cleared.
    EXPECT_EQ(board->mHandCounts[0], 0);
    EXPECT_FALSE(board->mCoinIsSkull);
    EXPECT_TRUE(CurveRunning(board->mCoinResultCurve));
    for (const PokerCard& card : board->mCards) EXPECT_EQ(card.mKind, PokerCard::kNone);
}

TEST_F(PokerBoardTest, SkullsComeFasterTheLongerTheGameAndBusyBarsBust) {
    auto board = Main(7);
    // At the end of the tenth hand a Pair's countdown counts 2.5 times.
    board->mHandsPlayed = 10;
    board->mCurHand = 0;
    board->mSkullProgress = 0;
    board->ResetCards(true);
    EXPECT_EQ(board->mSkullLevel, 0); // 0.6 x 2.5 = 1.5: one skull
    EXPECT_NEAR(board->mSkullProgress, 0.5f, 1e-5);
    EXPECT_EQ(board->mSkullsAppeared, 1);
    EXPECT_EQ(board->mHandsPlayed, 11);
    EXPECT_EQ(board->mCardCount, 0);
    EXPECT_EQ(board->mCurHand, -1);

    // With a skull on the bar, scored hands fill it; without one they do not.
    board->mCurHand = 2;
    // Hand index 2 takes the third HandBuster value, 0.3, as its share of the bar. The second call
    // has the skull level at -1, which means no skull, and so leaves the target at 0.3.
    board->TallyScore(30, L"2 Pair");
    EXPECT_NEAR(board->mSkullBarTarget, 0.3f, 1e-5);
    board->mSkullLevel = -1;
    board->TallyScore(30, L"2 Pair");
    EXPECT_NEAR(board->mSkullBarTarget, 0.3f, 1e-5);

    // A full bar busts the top skull at the end of the hand.
    board->mSkullLevel = 2;
    // Both the target and the shown length are set, so the bar is already full and needs no
    // updates to grow there.
    board->mSkullBarTarget = board->mSkullBarShown = 1;
    board->ResetCards(true);
    EXPECT_EQ(board->mSkullLevel, 1);
    EXPECT_EQ(board->mSkullsBusted, 1);
    EXPECT_EQ(board->mSkullBarTarget, 0);

    // The skull level stops at SkullMax.
    board->mSkullLevel = 5;
    // Progress of 3 would bring three more skulls; with SkullMax at 5 the level stays where it is.
    // mCurHand at -1 keeps a hand's countdown out of it.
    board->mSkullProgress = 3;
    board->mCurHand = -1;
    board->ResetCards(true);
    EXPECT_EQ(board->mSkullLevel, 5);
}

TEST_F(PokerBoardTest, ALosingHandFlipsTheCoinAndASkullEndsTheGame) {
    auto board = Main(8);
    // Waits for the first deal, which comes only once the board has settled. Cards flipped before
    // it would be cleared by that deal.
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->mHandsPlayed == 1 && board->CanPlay(); }));
    SRand(3);
    // Not the player's first flip, so the rule that spares a beginner does not apply, and the
    // third flip of the run is then a certain skull.
    profile.GetLiveStats()[3] = 1;
    board->mHandCounts[0] = 2; // the third flip of the run
    board->mSkullLevel = 5;     // every hand but a Flush loses
    Piece gem(board.get());
    gem.mColor = 1;
    for (int i = 0; i < 4; ++i) board->FlipCard(&gem, nullptr);
    gem.mColor = 2;
    board->FlipCard(&gem, nullptr);
    ASSERT_EQ(board->mCurHand, PokerBoard::kFourOfAKind - 1);
    ASSERT_TRUE(board->IsLosingHand());
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->mCoinFlipping; }));
    EXPECT_TRUE(board->mCoinIsSkull);
    // A losing hand still counts as played in the hand statistics; the coin decides only whether
    // the game goes on.
    EXPECT_EQ(board->mHandCounts[PokerBoard::kFourOfAKind], 1);
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->mGameOverState != 0; }));
    EXPECT_FALSE(board->CanPlay());
}

TEST_F(PokerBoardTest, AQuestEndsAfterItsHandsWhenTheGoalIsMissed) {
    auto board = StartQuest<PokerBoard>(kPokerQuest, 3, false, 9);
    EXPECT_EQ(board->GetLevelPoints(), 1000);
    EXPECT_EQ(board->mStartingHands, 3);
    int deals = 0;
    board->ResetCards(false); // the first deal
    ++deals;
    // The first deal is made above, two more follow in the loop, and the third ResetCards(true)
    // finds no hand left and ends the game: three deals. The bound of 10 stops the loop if the
    // game never ends.
    while (board->mGameOverState == 0 && deals < 10) {
        board->mCurHand = 0;
        board->ResetCards(true);
        if (board->mGameOverState == 0) ++deals;
    }
    EXPECT_EQ(deals, 3);
    EXPECT_EQ(board->mHandsPlayed, 0); // counted only in the main game

    // A reached goal stops the deals; play waits for the quest's win.
    auto won = StartQuest<PokerBoard>(kPokerQuest, 3, false, 9);
    // With the goal reached, ending the hand must not clear the table, so the five cards stay and
    // no sixth can be dealt.
    won->mPoints = 1000;
    won->mCardCount = 5;
    won->ResetCards(true);
    EXPECT_EQ(won->mCardCount, 5);
    EXPECT_FALSE(won->CanPlay());
}

// ---------------------------------------------------------------------------
// Configuration

TEST_F(PokerBoardTest, ConfigurationValuesDefaultCleanly) {
    // Captures the log so the messages about bad values can be read at the end of the test.
    hostkit::log::Capture(true);
    const struct {
        const wchar_t* keys;
        int skullMax;
        std::vector<int> values;
        float firstBuster;
    } cases[] = {
        {L"", 0, {0, 0, 0, 0, 0, 0, 0}, 0},
        {L"SkullMax=9 HandValues='5,6'", 5, {5, 6, 0, 0, 0, 0, 0}, 0},
        {L"SkullMax=-3 HandValues='1,2,3,4,5,6,7,8,9'", 0, {1, 2, 3, 4, 5, 6, 7}, 0},
        {L"HandValues='99999999999999999999,2,x' HandBuster='inf,0.5,nan,1e99'", 0, {0, 2, 0, 0, 0, 0, 0}, 0},
        {L"HandBuster='0.25' SkullMax=99999999999999", 0, {0, 0, 0, 0, 0, 0, 0}, 0.25f},
    };
    for (const auto& c : cases) {
        auto board = Main(10, std::wstring(L"Quest 'Odd' ") + c.keys);
        // SkullMax is held to 0 to 5: 9 becomes 5 and -3 becomes 0. A number too large to read is
        // not cut to the limit but counts as missing, so it gives 0.
        EXPECT_EQ(board->mSkullMax, c.skullMax) << c.keys;
        // The lists always end up seven long, because hands index them without asking: short ones
        // are filled with zeros, the eighth and ninth values dropped, and an unreadable entry
        // becomes 0 without moving those after it.
        EXPECT_EQ(board->mHandValues, c.values) << c.keys;
        ASSERT_EQ(board->mHandBuster.size(), 7u);
        ASSERT_EQ(board->mHandCountdown.size(), 7u);
        EXPECT_EQ(board->mHandBuster[0], c.firstBuster) << c.keys;
        // The check on the first value does not reach the nan and the 1e99 further along the list,
        // which must not get through as numbers that are not finite.
        for (float value : board->mHandBuster) EXPECT_TRUE(std::isfinite(value));
        EXPECT_EQ(board->mPoints, 0);
    }
    auto rich = Main(10, L"Quest 'Rich' StartingMoney=99999999999 Goal=-99999999999");
    EXPECT_EQ(rich->mPoints, 0);
    EXPECT_EQ(rich->mGoal, 0);
    bool named = false;
    // The warning has to name both the entry and the key, so that a bad line can be found in the
    // configuration.
    for (const auto& line : hostkit::log::Take()) named = named || line.text.find("'Odd', key HandValues") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(PokerBoardTest, TheShellDealsAPokerEntryOnThePokerBoard) {
    app->mSecretConfig = std::make_unique<QuestDataParser>();
    app->mSecretConfig->mQuestDataVector.push_back(ParseEntry(kPokerEntry));
    app->DoNewConfigGame(0, app->mSecretConfig.get(), true);
    auto* board = dynamic_cast<PokerBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsMainVariant());
    EXPECT_EQ(board->GetParam("HandValues"), L"10,20,30,40,50,60,70");
    // The application made this board and holds it, unlike the boards of the other tests. It has
    // to be removed here, since the fixture's destructor only sets the pointer to null.
    app->RemoveBoard();
    app->ProcessSafeDeleteList();
}

TEST_F(PokerBoardTest, TheBoostsWaitForAStillBoardAndAnOpenHand) {
    auto board = Main(20);
    // The buttons do not exist until the interface is set up; dealing a quest alone does not make
    // them.
    board->InitUI();
    ASSERT_NE(board->mSuperToolButton, nullptr);
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->CanPlay() && board->IsBoardStill(); }));
    // The count is written directly, so UpdateGame has to run to bring the buttons' states in line
    // with it. Two cards leave room for another; five close the hand, and then both boosts and the
    // hint are off.
    board->mCardCount = 2;
    board->UpdateGame();
    EXPECT_FALSE(board->mSuperToolButton->mDisabled);
    EXPECT_FALSE(board->mToolButton->mDisabled);
    board->mCardCount = PokerBoard::kCards;
    board->UpdateGame();
    EXPECT_TRUE(board->mSuperToolButton->mDisabled);
    EXPECT_TRUE(board->mToolButton->mDisabled);
    EXPECT_TRUE(board->mHintButton->mDisabled);
}

TEST_F(PokerBoardTest, StartingMoneyAndTheModesFixedAnswers) {
    auto board = Main(11);
    EXPECT_EQ(board->mPoints, 100);
    EXPECT_EQ(board->GetSavedGameName(false), L"poker.sav");
    EXPECT_EQ(board->GetLevelPoints(), 0);
    EXPECT_EQ(board->GetPowerGemThreshold(), 20);
    EXPECT_FLOAT_EQ(board->GetRankPointMultiplier(), 4.0f / 3.0f);
    EXPECT_FALSE(board->WantsTutorialReplays(14));
    EXPECT_TRUE(board->WantsTutorialReplays(13));
    EXPECT_FALSE(board->mScoreShowsTarget);
}

// The skull bar's sparks run over the whole bar: the first emitter of the
// effect's layers takes the bar's size as its shape.
TEST_F(PokerBoardTest, TheSkullBarSparksAreFittedToTheBar) {
    // The change gives the effect two layers and three shape points each, all at (1, 1), so the
    // fit has to write every point of every layer to pass.
    std::unique_ptr<PIEffect> bar = LoadSparks([](PIEffectFile& file) {
        file.mLayers.push_back(file.mLayers.front()); // a second layer
        for (PILayerDef& layer : file.mLayers) layer.mEmitterInstanceDefVector.front().mPoints.resize(3, pitest::At(1, 1));
    });
    PIEFFECT_LEVELBAR = bar.get();
    BindImage(IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND, widgettest::SolidImage(300, 24, 0xFF000000u));
    auto board = Main(3);
    // The board has made its own copies by now. The global is cleared because the effect belongs
    // to this test.
    PIEFFECT_LEVELBAR = nullptr;
    ASSERT_NE(board->mSkullBarEffect, nullptr);
    EXPECT_TRUE(board->mSkullBarEffect->mEmitAfterTimeline);
    EXPECT_TRUE(board->mSkullBarEffect->mNoAccelDraw); // drawn particle by particle
    // The fit is the skull bar's own: the loaded effect keeps its shape, and
    // the board's level bar (a copy of the same effect) reshaping its sparks
    // leaves the skull bar alone.
    EXPECT_EQ(bar->GetLayer(0)->GetEmitter(0)->mEmitterInstanceDef->mPoints[0].mValuePoint2DVector.front().mValue.x, 1);
    ASSERT_NE(board->mLevelBarEffect, nullptr);
    board->mLevelBarPct = 0.5f;
    // Reshapes the level bar's sparks for half a bar. If the two copies shared their definitions,
    // the skull bar's points below would change with it.
    board->UpdateLevelBarEffect();
    // The far corners of the 300 x 24 background image, in the order of the shape's points.
    const TPoint<float> expected[3] = {{300, 0}, {0, 24}, {300, 24}};
    ASSERT_EQ(board->mSkullBarEffect->mLayerVector.size(), 2u);
    for (PILayer& layer : board->mSkullBarEffect->mLayerVector) {
        const auto& shape = layer.GetEmitter(0)->mEmitterInstanceDef->mPoints;
        ASSERT_EQ(shape.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shape[k].mValuePoint2DVector.front().mValue.x, expected[k].x) << k;
            EXPECT_EQ(shape[k].mValuePoint2DVector.front().mValue.y, expected[k].y) << k;
        }
    }
}

// ---------------------------------------------------------------------------
// Whole games and the saved chunk

std::string PokerDigest(PokerBoard& board) {
    // Adds the cards, hand counts and skull state to the general digest. As plain text, a mismatch
    // shows in the test's output which value differs.
    std::string text = Digest(board);
    for (const PokerCard& card : board.mCards)
        text += "|" + std::to_string(card.mColor) + "," + std::to_string(card.mAltColor) + "," +
                std::to_string(card.mKind) + "," + std::to_string(card.mBonus);
    for (int count : board.mHandCounts) text += "," + std::to_string(count);
    text += "|" + std::to_string(board.mSkullLevel) + "|" + std::to_string(board.mSkullProgress) + "|" +
            std::to_string(board.mHandsPlayed);
    return text;
}

TEST_F(PokerBoardTest, TwoRunsOfOneSeedPlayTheSameGame) {
    auto run = [&](Serialiser& saved, int& hands) {
        // Everything that outlives a board is set back before each run. Without the statistic, the
        // first run's coin flips would change the rule for the second run's first flip.
        SRand(77);
        profile.GetLiveStats()[3] = 1;
        MoveScript moves;
        auto board = Main(21);
        for (int i = 0; i < 6000 && board->mGameOverState == 0; ++i) moves.Step(*board);
        EXPECT_GT(moves.moves, 10);
        hands = 0;
        // Starts at 1 to leave out the coin flips. At least two scored hands are asked for below,
        // so that equal digests mean something.
        for (int v = 1; v <= PokerBoard::kHands; ++v) hands += board->mHandCounts[v];
        // Saves into memory and not to the file, so the second run starts a new game and does not
        // resume the first.
        board->SaveGame(saved);
        return PokerDigest(*board);
    };
    Serialiser a, b;
    int handsA = 0, handsB = 0;
    EXPECT_EQ(run(a, handsA), run(b, handsB));
    EXPECT_GE(handsA, 2);
    EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST_F(PokerBoardTest, TheChunkRoundTripsAndAnOlderFormatHasNoBonuses) {
    MoveScript moves;
    auto board = Main(12);
    // Played on to a hand whose colours the refill favours.
    for (int i = 0; i < 1500 || (board->mExtraGemColors.empty() && i < 20000); ++i) moves.Step(*board);
    ASSERT_FALSE(board->mExtraGemColors.empty());
    board->mCards[2].mBonus = 30;
    board->mCards[2].mKind = PokerCard::kFlame;
    board->mCoinIsSkull = true;
    // The flip decides mCoinIsSkull anew and starts the coin's curve, so the save happens in
    // mid-flip. The checks therefore compare with the board and not with the value set above.
    board->DoCoinFlip(false);
    board->mFlameCount = 2;
    board->mSkullsAppeared = 4;
    board->mLastHandName = L"Flush";
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // A different seed, so values equal to the first board's can only come from the file.
    auto resumed = Main(55);
    ASSERT_TRUE(resumed->mGameLoaded);
    // The refill draws the colours of the cards held as often as before the save.
    EXPECT_EQ(resumed->mExtraGemColors, board->mExtraGemColors);
    EXPECT_EQ(resumed->mCards[2].mBonus, 30);
    EXPECT_EQ(resumed->mCoinIsSkull, board->mCoinIsSkull);
    EXPECT_EQ(resumed->mSkullsAppeared, 4);
    EXPECT_EQ(resumed->mLastHandName, L"Flush");
    EXPECT_EQ(resumed->mCoinFlipCurve.GetInVal(), board->mCoinFlipCurve.GetInVal());
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(Bytes(saved), Bytes(again));

    // Format 104: no card bonuses and no counters 170 to 172.
    Serialiser older, current;
    ASSERT_TRUE(board->SaveGameExtra(older, 104));
    ASSERT_TRUE(board->SaveGameExtra(current, 105));
    // The newer format is longer by five card bonuses of 4 bytes and three counters of 8 bytes, 44
    // bytes in all.
    EXPECT_EQ(older.GetDataLen() + 5 * 4 + 3 * 8, current.GetDataLen());
    auto loaded = Main(56);
    // This board has resumed the file too, so its card bonus was 30 and its skull count 4. Loading
    // the older format clears the bonuses it lacks, but leaves a counter it does not name alone,
    // so the 9 stays.
    loaded->mSkullsAppeared = 9;
    loaded->LoadGameExtra(older, 104);
    EXPECT_FALSE(older.ReadFailed()) << older.GetReadError();
    EXPECT_EQ(loaded->mCards[2].mBonus, 0);
    EXPECT_EQ(loaded->mCards[2].mKind, PokerCard::kFlame);
    EXPECT_EQ(loaded->mSkullsAppeared, 9);
    board->DeleteSavedGame();
}

TEST_F(PokerBoardTest, HostileChunksStartANewGameAndKeepTheFile) {
    // Each change puts one thing out of range, several by a single step: hands run from 0 to 6, so
    // 7 is refused, and so is colour 7. A board must reject the whole chunk for any one of them.
    const std::function<void(PokerBoard&)> changes[] = {
        [](PokerBoard& b) { b.mCardCount = 9; },
        [](PokerBoard& b) { b.mSkullLevel = 12; },
        [](PokerBoard& b) { b.mHandCounts[0] = -5; },
        [](PokerBoard& b) { b.mCurHand = 7; },
        [](PokerBoard& b) { b.mBonusIndex = -2; },
        [](PokerBoard& b) { b.mCards[1].mColor = 7; },
        [](PokerBoard& b) { b.mCards[3].mKind = 5; },
        [](PokerBoard& b) { b.mSkullBarTarget = std::numeric_limits<float>::infinity(); },
        [](PokerBoard& b) { b.mHandCounts[4] = -1; },
        [](PokerBoard& b) { b.mHandCounts[2] = INT_MAX; },
        [](PokerBoard& b) { b.mHandsPlayed = Board::kMaxCount + 1; },
        [](PokerBoard& b) { b.mSkullsBusted = INT_MAX; },
        [](PokerBoard& b) { b.mHandsLeft = INT_MIN; },
        [](PokerBoard& b) { b.mSkullBarShown = 1.5f; },
        [](PokerBoard& b) { b.mExtraGemColors = {2, 7}; },
        [](PokerBoard& b) { b.mExtraGemColors.assign(15, 1); },
    };
    for (const auto& change : changes) {
        auto board = Main(13);
        RunUntilStill(*board);
        change(*board);
        ASSERT_TRUE(board->SaveGame(false));
        auto fresh = Main(13);
        EXPECT_FALSE(fresh->mGameLoaded);
        // Nothing of the rejected chunk may stay behind: no cards, no skull. The file is still
        // there afterwards and is removed by the test itself.
        EXPECT_EQ(fresh->mCardCount, 0);
        EXPECT_EQ(fresh->mSkullLevel, -1);
        EXPECT_TRUE(fresh->HasSavedGame());
        fresh->DeleteSavedGame();
    }
    // A cut file.
    auto board = Main(14);
    RunUntilStill(*board);
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));
    for (int cut : {7, 40, 200}) {
        Serialiser file;
        // Each cut is made from the complete bytes read above, so the cuts do not add up. They
        // drop the last 7, 40 and 200 bytes.
        file.WriteBytes(saved.GetDataPtr(), saved.GetDataLen() - cut);
        ASSERT_TRUE(app->WriteBufferToFile(board->GetSavedGamePath(false), &file));
        auto fresh = Main(14);
        EXPECT_FALSE(fresh->mGameLoaded) << cut;
        EXPECT_TRUE(fresh->HasSavedGame());
    }
    board->DeleteSavedGame();
}

// ---------------------------------------------------------------------------
// The hand info panel and the end-level dialog

TEST_F(PokerBoardTest, TheHandListOpensTheInfoPanelOnlyOnAStillBoard) {
    auto board = Main(15);
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->CanPlay() && board->IsBoardStill(); }));
    const int h = app->mHeight;
    // The list starts at 270 units and its rows are h / 25 high. At a height of 1200, y is 270 + 3
    // x 48 + 2 = 416, just inside row 3. The x of h / 15 below lies left of the list and gives -1.
    const int x = h / 4, y = h * 270 / 1200 + h / 25 * 3 + 2;
    EXPECT_EQ(board->HandInfoRowAt(x, y), 3);
    EXPECT_EQ(board->HandInfoRowAt(h / 15, y), -1);
    board->MouseDown(x, y, 0, 1);
    EXPECT_TRUE(board->mHandInfoOpen);
    EXPECT_EQ(board->mHandInfoRow, 3);
    // Dragging by one row's height while the panel is open moves it to the next hand. The press at
    // (h, h) is outside the list and closes it.
    board->MouseDrag(x, y + h / 25);
    EXPECT_EQ(board->mHandInfoRow, 4);
    board->MouseDown(h, h, 0, 1);
    EXPECT_FALSE(board->mHandInfoOpen);

    board->mHandCurve.SetCurve("b+0,1,0.01,1,####         ~~###", nullptr); // a fanfare holds play
    board->MouseDown(x, y, 0, 1);
    EXPECT_FALSE(board->mHandInfoOpen);
}

TEST_F(PokerBoardTest, TheHintPulsesUntilThePanelIsFirstSeenAndNeverAgain) {
    profile.GetLiveStats()[40] = 0;
    auto board = Main(18);
    EXPECT_TRUE(board->mFirstPlayHint);
    EXPECT_GE(board->mHintCurve.GetOutVal(), 0);
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    Graphics g(&screen);
    // Drawing the panel is what counts as having seen it: it ends the hint on this board, putting
    // its curve at -1, and writes statistic 40, which keeps it off on the next board.
    board->DrawCurrentTooltip(&g);
    EXPECT_FALSE(board->mFirstPlayHint);
    EXPECT_EQ(board->mHintCurve.GetOutVal(), -1);
    EXPECT_EQ(profile.GetLiveStats()[40], 1);
    auto next = Main(19);
    EXPECT_FALSE(next->mFirstPlayHint);
    EXPECT_EQ(next->mHintCurve.GetOutVal(), -1);
}

TEST_F(PokerBoardTest, AQuestDealsFromADeckThatShrinksWithTheHandsLeft) {
    auto board = StartQuest<PokerBoard>(L"Quest 'Deck' Challenge=POKER Goal=50 Hands=5", 3, false, 22);
    // The first deal comes when the board settles; dealt, a card sits in its slot of the row.
    ASSERT_TRUE(UpdateUntil(*board, [&] { return board->CanPlay(); }));
    EXPECT_EQ(board->mHandsLeft, 4);
    EXPECT_EQ(board->GetCardPos(2).x, static_cast<float>(POKER_CARDS_X + 100));

    // No hands configured: the deck stays put; half the hands left: it has moved half way.
    board->mStartingHands = 0;
    board->ResetCards(true);
    ASSERT_TRUE(CurveRunning(board->mCards[0].mDealCurve));
    const TPoint<float> full = board->GetCardPos(0);
    board->mStartingHands = 6;
    const TPoint<float> half = board->GetCardPos(0);
    EXPECT_NEAR(half.x - full.x, 6.0f, 1e-3);  // 12 x (1 - 3 / 6)
    EXPECT_NEAR(half.y - full.y, 10.5f, 1e-3); // 21 x (1 - 3 / 6)
}

TEST_F(PokerBoardTest, TheHintSitsWhereTheLanguageNeedsIt) {
    const struct {
        const char* language;
        int text;
    } cases[] = {{"fr", 80}, {"it", 110}, {"de", 75}, {"es", 60}, {"en", 130}, {"", 130}};
    // A language without an entry of its own, and an empty one, get the same place as English.
    for (const auto& c : cases) EXPECT_EQ(PokerBoard::HintTextX(c.language), c.text) << c.language;
}

TEST_F(PokerBoardTest, TheEndLevelGraphScaleAdaptsToTheLargestCount) {
    const struct {
        int largest, step, top;
    } cases[] = {{0, 1, 0}, {-3, 1, 0}, {10, 1, 10}, {11, 2, 12}, {20, 2, 20}, {21, 5, 25}, {50, 10, 50}, {100, 15, 105}};
    // The top is the first multiple of the step that reaches the largest count: 21 with a step of
    // 5 gives 25, and 100 with a step of 15 gives 105. Counts of 0 or less give a top of 0.
    for (const auto& c : cases) {
        const auto scale = PokerEndLevelDialog::GraphScale(c.largest);
        EXPECT_EQ(scale.step, c.step) << c.largest;
        EXPECT_EQ(scale.top, c.top) << c.largest;
    }
    const auto scale = PokerEndLevelDialog::GraphScale(21);
    // The axis starts at 430 and is 920 long, so the top mark stands at 1350. A count of 0 still
    // gets a bar of 10. A scale whose top is 0 must give the start of the axis and not divide by
    // its top.
    EXPECT_EQ(PokerEndLevelDialog::MarkX(scale, 25), 1350);
    EXPECT_EQ(PokerEndLevelDialog::BarLength(scale, 25, 1), 920);
    EXPECT_EQ(PokerEndLevelDialog::BarLength(scale, 0, 1), 10);
    EXPECT_EQ(PokerEndLevelDialog::MarkX(PokerEndLevelDialog::GraphScale(0), 0), 430);

    auto board = Main(16);
    board->mBestHandPoints = 70;
    board->mHandsPlayed = 9;
    board->mSkullsBusted = 2;
    board->mHandCounts[0] = 3;
    board->mHandCounts[7] = 1;
    board->DoEndLevelDialog();
    auto* dialog = dynamic_cast<PokerEndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mQuestName, L"Poker");
    EXPECT_EQ(dialog->mBestHandPoints, 70);
    EXPECT_EQ(dialog->mHandsPlayed, 9);
    EXPECT_EQ(dialog->mSkullsBusted, 2);
    EXPECT_EQ(dialog->mHandCounts[0], 3);
    EXPECT_EQ(dialog->mHandCounts[7], 1);
    app->KillDialog(EndLevelDialog::kDialogId);
}

// The statistics lines are drawn once, in the base statistics frame, and
// the hand bars grow with the base count-up: ten units at first, the full
// 920 units after its 60 updates.
TEST_F(PokerBoardTest, TheEndLevelBarsCountUpWithTheDialog) {
    auto board = Main(18);
    board->mHandCounts[7] = 4; // four flushes: the scale's top
    board->DoEndLevelDialog();
    auto* dialog = dynamic_cast<PokerEndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    BindImage(IMAGE_GAMEOVER_HORIZONTAL_BAR, widgettest::SolidImage(20, 20, 0xFF808080u));
    BindWrittenFont(FONT_DIALOG);
    // The length of the flush bar (the last row, its top at 1000) in pixels.
    const auto flushBar = [&] {
        // Each call draws a fresh frame and empties the font's record first, so the counts of the
        // lines below are those of a single frame.
        Clear();
        written.written.clear();
        Graphics g(&image);
        dialog->Draw(&g);
        const int y = Px(1000) + 5;
        // The bar's grey, give or take the colour multiply's rounding.
        const auto grey = [&](int x) {
            const uint32_t c = At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((c >> shift) & 0xFF) - 0x80) > 3) return false;
            return true;
        };
        // Walks right from the start of the axis while the pixels are the bar's grey. The image's
        // width is tested first, so a bar that never ends stops the walk at the edge.
        int x = Px(430);
        while (x < image.GetWidth() && grey(x)) ++x;
        return x - Px(430);
    };
    EXPECT_EQ(flushBar(), Px(10));
    EXPECT_EQ(written.Count(L"Best Hand"), 1);
    EXPECT_EQ(written.Count(L"Skull Coin Flips"), 1);
    // Thirty of the 60 updates leave the bar somewhere between its two ends. The further 40 go
    // past the end of the count-up, and the bar must stay at its full length.
    for (int i = 0; i < 30; ++i) dialog->Update();
    const int half = flushBar();
    EXPECT_GT(half, Px(10));
    EXPECT_LT(half, Px(920));
    for (int i = 0; i < 40; ++i) dialog->Update();
    EXPECT_EQ(flushBar(), Px(920));
    app->KillDialog(EndLevelDialog::kDialogId);
}

// Cards face up in the row at POKER_CARDS_X + 50 x slot with their colour's
// face, and the highlight over the current hand's row of the list.
TEST_F(PokerBoardTest, TheCardRowShowsTheFacesAndTheListHighlightsTheHand) {
    const int faceCel = 6;
    auto faces = std::make_unique<MemoryImage>();
    faces->Create(8 * faceCel, faceCel);
    // Each cel of the strip gets its own red, 30 times its number, so a pixel on the screen tells
    // which cel was drawn.
    for (int cel = 0; cel < 8; ++cel)
        for (int y = 0; y < faceCel; ++y)
            for (int x = 0; x < faceCel; ++x)
                faces->GetBits()[y * 8 * faceCel + cel * faceCel + x] = 0xFF000000u | static_cast<uint32_t>(cel * 30) << 16;
    faces->mCelCols = 8;
    BindImage(IMAGE_CARDS_FRONT, widgettest::SolidImage(16, 24, 0xFF0000FFu));
    BindImage(IMAGE_CARDS_FACE, std::move(faces));
    BindImage(IMAGE_INGAMEUI_POKER_HAND_HIGHLIGHTED, widgettest::SolidImage(30, 10, 0xFF004000u));
    auto board = Main(17);
    Deal(*board, {2, 5, 5});
    // At 2 the flip is over and the card shows its face, without running the updates of the turn.
    for (PokerCard& card : board->mCards) card.mFlipCurve.SetConstant(2);
    board->mCurHand = board->CalculateHand() - 1;
    ASSERT_EQ(board->mCurHand, PokerBoard::kPair - 1);

    Graphics g(&image);
    board->DrawOverlay(&g, 0);
    const int h = app->mHeight;
    const auto at = [&](int x, int y) { return At(x, y); };
    // Channels as drawn, give or take the blend's rounding.
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
        return true;
    };
    for (int slot = 0; slot < 3; ++slot) {
        // One pixel in from the corner is still the card's blue front; five pixels in lies the
        // face. The face's cel is the colour + 1: colour 2 shows cel 3 with red 90, colour 5 cel 6
        // with red 180.
        const int x = (110 + 50 * slot) * h / 1200, y = 670 * h / 1200;
        EXPECT_TRUE(near(at(x + 1, y + 1), 0x0000FFu)) << slot; // the card's front
        EXPECT_TRUE(near(at(x + 5, y + 5), static_cast<uint32_t>((board->mCards[slot].mColor + 1) * 30) << 16))
            << slot; // its colour's face
    }
    EXPECT_EQ(at((110 + 50 * 3) * h / 1200 + 1, 670 * h / 1200 + 1), 0u); // no fourth card

    // The list's rows are 48 units apart. The highlight has to be on the Pair's row at 550, and
    // the row above must stay black.
    board->DrawCurrentHand(&g);
    EXPECT_TRUE(near(at(68 * h / 1200 + 2, 550 * h / 1200 + 2), 0x004000u));
    EXPECT_EQ(at(68 * h / 1200 + 2, (550 - 48) * h / 1200 + 2), 0u);
}

} // namespace
} // namespace gametest
