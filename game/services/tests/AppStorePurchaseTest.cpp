/*
 * Takes purchases and restores from the request to the finished transaction. A test starts one
 * through Purchase, Buy, Restore or a board's button, or hands transactions straight to
 * UpdatedTransactions, then checks the grant, the saved profile, the alerts, the reports and the
 * queue. The records add up until hostkit::record::Clear, so tests with several rounds clear them
 * in between. A transaction that is not finished stays in the payment queue, which is how held and
 * unrestorable ones are recognised.
 */
#include "game/services/tests/StoreTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "game/services/Qv3InterstitialController.h"

namespace gametest {
namespace {

using hostkit::store::Outcome;
using hostkit::store::Tx;
using hostkit::store::TxState;

class AppStorePurchaseTest : public StoreTest {
protected:
    AppStorePurchaseTest() { StartStore(); }
    // The profile as its file holds it.
    Profile Stored() {
        // Loading also sets application state: the no-ads flag and the Poker flag come back from
        // the file. Some tests clear a flag and call this just to see it return.
        Profile stored;
        stored.LoadProfileHelper(L"Ada");
        return stored;
    }
    // Product ids still in the payment queue, in queue order; an empty list means that every
    // transaction was finished.
    static std::vector<std::string> Unfinished() {
        std::vector<std::string> ids;
        for (const Tx& tx : hostkit::store::PaymentQueue::Default().Transactions()) ids.push_back(tx.productId);
        return ids;
    }
};

TEST_F(AppStorePurchaseTest, RemoveAdsIsGrantedWrittenReportedAndFinishedWithOneAlert) {
    // Capturing starts before the purchase because the revenue line is logged on the way; Take
    // collects the lines before capturing is switched off.
    hostkit::log::Capture(true);
    AppStoreManager::Purchase(Wide(kProductNoAds), L"Disabled", L"Payments are off", L"Error", L"Try again", L"Thanks",
                              L"Enjoy", L"Cancel", L"OK", nullptr);
    // Busy until the transaction is finished, the indicator at the root view's centre with x and y exchanged.
    EXPECT_TRUE(AppStoreManager::IsTransactionInProgress());
    EXPECT_TRUE(Impl().Indicator().IsAnimating());
    // The superview has to be read while the purchase runs, since the indicator is detached once
    // it ends.
    const hostkit::ui::Point centre = Impl().Indicator().Superview()->Center();
    // A root view centred at (160, 240) puts the indicator at (240, 160).
    EXPECT_EQ(Impl().Indicator().Center(), (hostkit::ui::Point{centre.y, centre.x}));
    Settle();
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    hostkit::log::Capture(false);

    EXPECT_FALSE(AppStoreManager::IsTransactionInProgress());
    EXPECT_EQ(Impl().Indicator().Superview(), nullptr);
    EXPECT_TRUE(gAppNoAdPurchased);
    EXPECT_TRUE(Vilo::gInterstitialController->disabled);
    EXPECT_FALSE(app->mAdController->mBannerShown);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Thanks|Enjoy|OK"});
    EXPECT_EQ(Finished(), std::vector<std::string>{"com.qo.gp.qv3.noads"});
    EXPECT_TRUE(Unfinished().empty());
    EXPECT_EQ(StoreReports(), (std::vector<std::string>{"Successful/NoAds", "Ecomm/NoAds/false"}));
    EXPECT_EQ(profile.mPurchaseCount, 1);
    // Cleared in memory, so that only loading the profile file can set it again.
    gAppNoAdPurchased = false;
    EXPECT_EQ(Stored().mPurchaseCount, 1);
    EXPECT_TRUE(gAppNoAdPurchased) << "the profile file holds the no-ads flag";
    const bool revenue = std::any_of(lines.begin(), lines.end(), [](const hostkit::log::Line& line) {
        // The price is printed with six decimals, so 2.99 appears as 2.990000.
        return line.text.find("AppStoreManager::Purchase: price =2.990000, sku = com.qo.gp.qv3.noads") != std::string::npos;
    });
    EXPECT_TRUE(revenue) << "the revenue is logged at the products file's US-dollar price";
}

TEST_F(AppStorePurchaseTest, PacksAndBoostsAddTheirChargesToTheirModes) {
    struct Case {
        StoreProductIndex product;
        std::vector<std::tuple<int, bool, int>> added; // mode, super, count
    };
    // Each entry names a mode, whether its super-tool counter (true) or tool counter (false)
    // grows, and by how much. The mega pack adds super tools only and leaves out mode 5.
    const Case cases[] = {
        {kProductPackClassic, {{0, true, 20}, {0, false, 40}}},
        {kProductPackDigSale, {{2, true, 20}, {2, false, 40}}},
        {kProductPackLight, {{4, true, 20}, {4, false, 40}}}, // Lightning's tool counter is Classic's
        {kProductPackMega, {{0, true, 20}, {3, true, 20}, {2, true, 20}, {6, true, 20}, {4, true, 20}}},
        {kProductPackIceSale, {{5, true, 20}, {5, false, 40}}},
        {kProductBoostFreeze, {{3, false, 10}}},
        {kProductBoostWildcard, {{6, true, 10}}},
        {kProductBoostFreezeTime, {{5, true, 10}}},
    };
    for (const Case& c : cases) {
        // Copied anew for each case, because the charges of earlier cases stay in the profile.
        Profile before = profile;
        Buy(c.product);
        Profile after = Stored();
        // Each counter (modes may share one) gains what the grant adds to the modes that use it.
        for (int mode = 0; mode < Profile::kNumModes; ++mode)
            for (bool super : {false, true}) {
                // Used as an identity as well as a value: two modes that share a counter return
                // the same address. Both sides of the comparison below must therefore come from
                // the same Profile object.
                int64_t* now = super ? after.SuperToolCounter(mode) : after.ToolCounter(mode);
                int expected = 0;
                // For the Lightning pack, the entry {4, false, 40} also matches when `mode` is 0,
                // because both modes return one tool counter. Classic's tools are then expected to
                // grow by 40 too, while a mode with its own counter expects 0.
                for (const auto& [m, s, count] : c.added)
                    expected += (s ? after.SuperToolCounter(m) : after.ToolCounter(m)) == now ? count : 0;
                const int64_t was = super ? *before.SuperToolCounter(mode) : *before.ToolCounter(mode);
                EXPECT_EQ(*now - was, expected) << kStoreProducts[c.product].id << " mode " << mode << " super " << super;
            }
    }
    EXPECT_EQ(profile.mPurchaseCount, 0) << "packs and boosts are not counted";
    EXPECT_TRUE(StoreReports().empty());
    // One alert for each purchase, so eight for the eight cases.
    EXPECT_EQ(Alerts().size(), std::size(cases));
    EXPECT_TRUE(Unfinished().empty());
}

TEST_F(AppStorePurchaseTest, RestoreGrantsOwnedProductsAndAnEmptyRestoreSaysSo) {
    Restore();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"No Purchase Found|No purchase information could be retrieved for this Apple ID.|OK"});
    // Drops the alert of the empty restore, so the lists below hold the second restore alone.
    hostkit::record::Clear();
    // A bundle and a pack: the first can be restored, the second is a consumable and cannot.
    hostkit::settings::Override("sim.store.owned", {"com.qo.gp.qv3.bundle01", "com.tandrel.qv3hd.pack.classic"});
    Restore();
    // The bundle alone brings both the no-ads flag and Poker.
    EXPECT_TRUE(gAppNoAdPurchased);
    EXPECT_TRUE(app->mPokerPurchased);
    EXPECT_FALSE(app->mAdController->mBannerShown);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Restored|All back|OK"});
    // The last part of the Ecomm report is true for a restore, where a purchase reports false.
    EXPECT_EQ(StoreReports(), (std::vector<std::string>{"Ecomm/Bundle/true", "Restore/Bundle"}));
    EXPECT_EQ(profile.mPurchaseCount, 0) << "restores are not counted";
    // A consumable id cannot be restored: its transaction stays in the queue.
    EXPECT_EQ(Unfinished(), std::vector<std::string>{"com.tandrel.qv3hd.pack.classic"});
    app->mPokerPurchased = false;
    // Called only for its effect: loading the file sets the Poker flag that was just cleared.
    Stored();
    EXPECT_TRUE(app->mPokerPurchased) << "the profile keeps the Poker purchase";
}

TEST_F(AppStorePurchaseTest, OutcomesOtherThanAPurchaseGrantNothing) {
    struct Case {
        const char* name;
        StoreProductIndex product;
        std::function<void()> arrange;
        std::vector<std::string> alerts;
        std::vector<std::string> reports;
        bool paymentMade;
        bool finished;
    };
    // The last two values tell whether a payment reached the queue and whether its transaction was
    // finished. Disabled payments and a missing network stop the purchase before any payment; a
    // deferred one is paid for but stays unfinished.
    const Case cases[] = {
        {"payments disabled", kProductNoAds, [] { hostkit::settings::Override("sim.store.canMakePayments", false); },
         {"Disabled|Payments are off|OK"}, {}, false, false},
        {"cancelled pack", kProductPackPoker,
         [] { hostkit::store::sim::ScriptPurchase("com.tandrel.qv3hd.pack.poker", Outcome::Cancelled()); }, {},
         {"Cancelled/NoAds"}, true, true},
        {"cancelled Poker", kProductPoker,
         [] { hostkit::store::sim::ScriptPurchase("com.qo.gp.qv3.poker", Outcome::Cancelled()); }, {},
         {"Cancelled/Poker"}, true, true},
        {"failed bundle", kProductBundle,
         [] { hostkit::store::sim::ScriptPurchase("com.qo.gp.qv3.bundle01", Outcome::Failed(0)); }, {"Error|Try again|OK"},
         {"Unsuccessful/Bundle"}, true, true},
        {"deferred", kProductNoAds,
         [] { hostkit::store::sim::ScriptPurchase("com.qo.gp.qv3.noads", Outcome::Deferred()); }, {}, {}, true, false},
        {"offline", kProductNoAds, [] { hostkit::settings::Override("net.offline", true); }, {"Error|Try again|OK"}, {},
         false, false},
    };
    for (const Case& c : cases) {
        hostkit::record::Clear();
        // Both settings go back to normal before each case, since an override lasts. Without this,
        // the first case would keep payments disabled for all that follow.
        hostkit::settings::Override("sim.store.canMakePayments", true);
        hostkit::settings::Override("net.offline", false);
        c.arrange();
        Buy(c.product);
        EXPECT_EQ(Alerts(), c.alerts) << c.name;
        EXPECT_EQ(StoreReports(), c.reports) << c.name;
        const auto calls = hostkit::record::Calls(hostkit::store::kRecordService);
        // Tells a purchase stopped before the queue from one the store turned down, which the
        // alert alone cannot: offline and a failed bundle show the same text.
        EXPECT_EQ(std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.name == "addPayment"; }),
                  c.paymentMade)
            << c.name;
        EXPECT_EQ(Finished().size(), c.finished ? 1u : 0u) << c.name;
        EXPECT_FALSE(gAppNoAdPurchased) << c.name;
        EXPECT_FALSE(app->mPokerPurchased) << c.name;
        EXPECT_EQ(profile.mPurchaseCount, 0) << c.name;
        // A deferred purchase keeps the busy state until the store decides; every other ends it.
        EXPECT_EQ(AppStoreManager::IsTransactionInProgress(), std::string(c.name) == "deferred") << c.name;
        // Ends the busy state by hand, because the deferred case would otherwise carry it into the
        // offline case after it.
        Impl().ProcessingPurchase(false);
    }
}

TEST_F(AppStorePurchaseTest, ABatchShowsOneAlertAndBadBatchesGrantNothingTwice) {
    Restore(); // the texts are set; the empty restore shows its alert
    hostkit::record::Clear();
    const int64_t classic = *profile.SuperToolCounter(0);
    // Two purchased consumables, a purchased id that is not in the table, a restored consumable
    // and a failure, all in one delivery.
    const std::vector<Tx> batch = {{"t1", "com.tandrel.qv3hd.pack.classic", TxState::Purchased, 0},
                                   {"t2", "com.tandrel.qv3hd.boost.powergem", TxState::Purchased, 0},
                                   {"t3", "com.example.unknown", TxState::Purchased, 0},
                                   {"t4", "com.tandrel.qv3hd.boost.powergem", TxState::Restored, 0},
                                   {"t5", "", TxState::Failed, 0}};
    Impl().UpdatedTransactions(batch);
    // The same transaction ids again: they are finished once more but add no charges.
    Impl().UpdatedTransactions(batch); // repeated
    Impl().UpdatedTransactions({});    // empty: only the no-purchase alert
    // The pack adds 20 and the first boost 10, which makes 30. The restored boost adds nothing,
    // and neither does the second delivery.
    EXPECT_EQ(*profile.SuperToolCounter(0) - classic, 30);
    // Both deliveries of the batch together show one alert; the second entry belongs to the empty
    // batch.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Restored|All back|OK",
                                                  "No Purchase Found|No purchase information could be retrieved for "
                                                  "this Apple ID.|OK"}));
    // Unknown ids and restored consumables are never finished; the others once per delivery.
    EXPECT_EQ(Finished(), (std::vector<std::string>{"com.tandrel.qv3hd.pack.classic", "com.tandrel.qv3hd.boost.powergem",
                                                    "", "com.tandrel.qv3hd.pack.classic",
                                                    "com.tandrel.qv3hd.boost.powergem", ""}));
}

TEST_F(AppStorePurchaseTest, TransactionsBeforeAnyProfileAreHeldUntilOneIsCurrent) {
    // An empty name stands for no current profile, so there is nowhere to write a grant.
    profile.mName.clear();
    Buy(kProductNoAds);
    EXPECT_FALSE(gAppNoAdPurchased);
    EXPECT_TRUE(Finished().empty());
    // The transaction must not be finished before its grant is written; until then the queue keeps
    // it.
    EXPECT_EQ(Unfinished(), std::vector<std::string>{"com.qo.gp.qv3.noads"});
    EXPECT_EQ(Impl().Held().size(), 1u);
    // Moving the clock on and settling gives the held transaction another try, which ends as
    // before while the name is empty.
    hostkit::clock::testing::Advance(1000);
    Settle();
    EXPECT_TRUE(Finished().empty()) << "still no profile";
    profile.mName = L"Ada";
    hostkit::clock::testing::Advance(1000);
    Settle();
    // Once a profile is current, the next try grants and finishes it without a new purchase, and
    // the count in the file is 1.
    EXPECT_TRUE(gAppNoAdPurchased);
    EXPECT_EQ(Finished(), std::vector<std::string>{"com.qo.gp.qv3.noads"});
    EXPECT_EQ(Stored().mPurchaseCount, 1);
}

TEST_F(AppStorePurchaseTest, TheBoardsBuyTenButtonsBuyTheModesBoosts) {
    struct Case {
        int mode;
        int dialog; // 67 the tool offer, 68 the super-tool offer
        StoreProductIndex product;
    };
    // Modes 0 and 4 sell the same tool boost, while their super-tool boosts differ. Modes 5 and 6
    // appear with the super-tool offer only.
    const Case cases[] = {{0, 67, kProductBoostShuffle},     {4, 67, kProductBoostShuffle},
                          {2, 67, kProductBoostTimeBonus},   {3, 67, kProductBoostFreeze},
                          {0, 68, kProductBoostPowergem},    {2, 68, kProductBoostDigger},
                          {3, 68, kProductBoostReset},       {4, 68, kProductBoostTimeExtender},
                          {5, 68, kProductBoostFreezeTime},  {6, 68, kProductBoostWildcard}};
    for (const Case& c : cases) {
        Board* board = StartBoard(c.mode);
        // Cleared in every round, so the payment, the finished id and the alert found below belong
        // to this board's button.
        hostkit::record::Clear();
        board->ToolOfferButton(c.dialog, 1000);
        Settle();
        const auto calls = hostkit::record::Calls(hostkit::store::kRecordService);
        const auto payment = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.name == "addPayment"; });
        // Stops the test when no payment was made, because the next line reads through the
        // iterator.
        ASSERT_NE(payment, calls.end()) << c.mode << " " << c.dialog;
        EXPECT_EQ(payment->args.Find("productId")->AsText(), kStoreProducts[c.product].id) << c.mode << " " << c.dialog;
        EXPECT_EQ(Finished(), std::vector<std::string>{std::string(kStoreProducts[c.product].id)});
        // The test passes no texts here; they come from the button's own path.
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Purchase Successful!|Thank you! Enjoy playing Quorvin|OK"});
        // The board of this round goes before the next StartBoard puts up another.
        app->RemoveBoard();
    }
}

TEST_F(AppStorePurchaseTest, AGameStaysPausedWhileAPurchaseRunsEvenWhenTheAppRegainsFocus) {
    Board* board = StartBoard(0);
    app->mGameSetUp = true;
    app->mInterfaceState = 21;
    // Marks the board as having lost focus, so that the GotFocus call below has a pause to lift.
    board->mAppLostFocus = true;
    AppStoreManager::Purchase(Wide(kProductPackClassic), L"Disabled", L"Off", L"Error", L"Again", L"Thanks", L"Enjoy",
                              L"Cancel", L"OK", nullptr);
    EXPECT_TRUE(board->mPaused);
    // Regaining focus in mid-purchase must not resume the game; only the end of the transaction
    // does that.
    app->GotFocus();
    EXPECT_TRUE(board->mPaused);
    Settle();
    EXPECT_FALSE(board->mPaused) << "the finished transaction ends the busy state";
    // Puts back the flag set by hand above before the fixture is torn down.
    app->mGameSetUp = false;
}

} // namespace
} // namespace gametest
