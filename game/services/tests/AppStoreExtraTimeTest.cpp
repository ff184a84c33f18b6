/*
 * Covers extra time bought with and without a Diamond Mine board. Bought during such a game it
 * lengthens that game at once; otherwise it is stored as a credit, which a later purchase on a
 * Diamond Mine board spends instead of paying. The fixture starts the store first, StartDigGame
 * then installs the board, and each test compares ticks, credit and payment records around Buy.
 */
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/services/tests/StoreTestKit.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/prefs/Prefs.h"

namespace gametest {
namespace {

class AppStoreExtraTimeTest : public StoreTest {
protected:
    AppStoreExtraTimeTest() { StartStore(); }
    // A Diamond Mine game running as the application's board.
    DigBoard* StartDigGame() {
        auto* board = new DigBoard();
        DealQuest(*board, L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true);
        StartBoard(2, board);
        return board;
    }
    static int64_t Credit() { return ReadExtraTimeCredit(); }
    bool PaymentMade() {
        const auto calls = hostkit::record::Calls(hostkit::store::kRecordService);
        return std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.name == "addPayment"; });
    }
    // The reward of a purchase in ticks: the configured seconds plus one.
    int RewardTicks() { return (app->mBehaviorControl->GetDMIAPRewardsInSec() + 1) * 100; }
};

TEST_F(AppStoreExtraTimeTest, ExtraTimeBoughtDuringADiamondMineGameContinuesItAndClosesTheOffer) {
    DigBoard* board = StartDigGame();
    Qv3Dialog* offer = app->DoDigBoardGameOverIAPDialog(0);
    ASSERT_NE(offer, nullptr);
    // Read after the offer is up, so the difference below measures the purchase alone.
    const int ticks = board->GetTicksLeft();
    Buy(kProductDMExtraTime, offer);
    // With 30 configured seconds, RewardTicks() would be (30 + 1) * 100 = 3100 ticks.
    EXPECT_GE(board->GetTicksLeft() - ticks, RewardTicks());
    EXPECT_FALSE(app->mContinueOffered);
    EXPECT_EQ(app->mContinueRounds, app->mBehaviorControl->GetDMContinueRounds());
    EXPECT_TRUE(offer->mKilled) << "the offer closes";
    EXPECT_EQ(AppStoreManager::PendingDialogId(), -1);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(StoreReports(), (std::vector<std::string>{"Successful/DMExtraTime", "Ecomm/DMExtraTime/false"}));
    // The time went to the board, so no credit may be left to spend a second time.
    EXPECT_EQ(Credit(), 0);
    EXPECT_EQ(Finished(), std::vector<std::string>{"com.qo.gp.qv3.dm.extratime"});
}

TEST_F(AppStoreExtraTimeTest, WithoutADiamondMineGameExtraTimeIsACreditSpentByTheNextPurchase) {
    Buy(kProductDMExtraTime);
    EXPECT_EQ(Credit(), 1);
    StartBoard(0); // a Classic game does not take it either
    Buy(kProductDMExtraTime);
    EXPECT_EQ(Credit(), 2);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(profile.mPurchaseCount, 2);

    app->RemoveBoard();
    DigBoard* board = StartDigGame();
    const int ticks = board->GetTicksLeft();
    // Drops the payments of the two purchases above; PaymentMade() would otherwise find those.
    hostkit::record::Clear();
    Buy(kProductDMExtraTime);
    EXPECT_FALSE(PaymentMade()) << "the credit is spent without reaching the store";
    // Two credits less the one spent leaves 1, and the purchase count stays at 2 because nothing
    // was paid.
    EXPECT_EQ(Credit(), 1);
    EXPECT_GE(board->GetTicksLeft() - ticks, RewardTicks());
    EXPECT_EQ(profile.mPurchaseCount, 2);
}

TEST_F(AppStoreExtraTimeTest, AHostileStoredCreditCountsAsNoneAndIsReplacedByTheNextOne) {
    using hostkit::prefs::Value;
    const std::vector<Value> hostile = {
        Value(std::string("5")),
        Value(std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}),
        Value(hostkit::archive::Encode(hostkit::Value(2.5))),
        Value(hostkit::archive::Encode(hostkit::Value(int64_t{1} << 40))),
        Value(hostkit::archive::Encode(hostkit::Value("3"))),
        Value(int32_t{4}),
    };
    DigBoard* board = StartDigGame();
    for (const Value& value : hostile) {
        hostkit::prefs::Open("standard")->Set("DMCCache", value);
        // The bare integer 4 also reads as 0: a number that is not archived is no credit.
        EXPECT_EQ(Credit(), 0);
        EXPECT_FALSE(AppStoreManager::CheckCachedDMExtraTimePurchase());
    }
    // With the board gone, the purchase is stored. The last bad value, 4, is still there, and the
    // result is 1, not 5.
    app->RemoveBoard();
    (void)board;
    Buy(kProductDMExtraTime);
    EXPECT_EQ(Credit(), 1);
}

} // namespace
} // namespace gametest
