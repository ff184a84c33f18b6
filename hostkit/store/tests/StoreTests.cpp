/*
 * Tests the store from the outside: settings and scripts go in, and the batches or answers that
 * reach an observer or delegate are compared. Work waits on the main queue until Settle drains it,
 * and latencies pass when a test advances the virtual clock. Transactions cross launches through
 * the account file in the data folder, so a new queue on the same folder stands for a new launch.
 * Batches and Answers collect what arrives, and the StoreTest fixture supplies three products and
 * a US storefront.
 */
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/store/Account.h"
#include "hostkit/store/PaymentQueue.h"
#include "hostkit/store/ProductsRequest.h"
#include "hostkit/store/PurchaseSheet.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/SystemPanel.h"
#include "hostkit/store/Sim.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hostkit::store {
namespace {

// Each batch as "productId:state:errorCode" entries.
struct Batches : TransactionObserver {
    std::vector<std::vector<std::string>> batches;
    // Keeps the transactions themselves across batches, for their ids and for FinishTransaction;
    // clearing batches does not clear it.
    std::vector<Tx> all;
    void UpdatedTransactions(const std::vector<Tx>& transactions) override {
        std::vector<std::string> batch;
        for (const Tx& tx : transactions) {
            batch.push_back(tx.productId + ":" + std::to_string(static_cast<int>(tx.state)) + ":" +
                            std::to_string(tx.errorCode));
            all.push_back(tx);
        }
        batches.push_back(std::move(batch));
    }
};

struct Answers : ProductsRequestDelegate {
    std::vector<Product> products;
    std::vector<std::string> invalid;
    std::optional<Error> error;
    // Counts both kinds of answer, so that a second or an unwanted one shows.
    int calls = 0;
    void DidReceive(const std::vector<Product>& p, const std::vector<std::string>& i) override {
        ++calls;
        products = p;
        invalid = i;
    }
    void DidFail(const Error& e) override {
        ++calls;
        error = e;
    }
};

using Lines = std::vector<std::vector<std::string>>;

class StoreTest : public hostkit::testing::HostTest {
protected:
    StoreTest() { SetCatalogue(); }
    // A clean host on the same data folder, as a new process would start.
    void Relaunch() {
        // The order matters: the roots and the catalogue are put back after the reset, so that
        // they hold for the test's next steps.
        hostkit::testing::Reset();
        fs::testing::ForceRoots(roots.Content(), roots.Data());
        SetCatalogue();
    }
    static void SetCatalogue() {
        settings::Override("sim.store.locale", {{"id", "en_US"}, {"currencyCode", "USD"}, {"currencySymbol", "$"},
                                                {"countryCode", "US"}});
        // In USD, noads costs its plain 2.99, pack takes 0.99 from its table instead of 1.5, and
        // bundle costs 4.99 and is titled by its id.
        settings::Override("sim.store.products",
                           nlohmann::json::array({
                               {{"id", "noads"}, {"price", 2.99}, {"title", "Remove Ads"}},
                               {{"id", "pack"}, {"price", 1.5}, {"prices", {{"USD", 0.99}, {"EUR", 0.89}}},
                                {"consumable", true}},
                               {{"id", "bundle"}, {"price", 4.99}},
                           }));
    }
    // A failed ASSERT leaves just this helper; the calling test goes on and its own checks then
    // report.
    static void Settle() { ASSERT_TRUE(dispatch::testing::Drain()); }
};

TEST_F(StoreTest, ProductsComeWithTheirPriceLocalesAndUnknownIdsAsInvalid) {
    settings::Override("sim.store.latencyMs", 250);
    Answers answers;
    // The repeated pack and the unknown nope exercise both rules at once: the products come as
    // pack, noads and the invalid ids as nope.
    ProductsRequest request({"pack", "nope", "noads", "pack"}, &answers);
    request.Start();
    request.Start(); // asks once
    Settle();
    EXPECT_EQ(answers.calls, 0) << "nothing before the latency";
    // Draining does not move the virtual clock, so the answer becomes due here.
    clock::testing::Advance(250);
    Settle();
    ASSERT_EQ(answers.calls, 1);
    ASSERT_EQ(answers.products.size(), 2u);
    EXPECT_EQ(answers.products[0].id, "pack");
    EXPECT_EQ(answers.products[0].price, 0.99);
    EXPECT_TRUE(answers.products[0].consumable);
    EXPECT_EQ(answers.products[0].priceLocale, (locale::PriceLocale{"$", "USD", "US", "en_US"}));
    EXPECT_EQ(answers.products[1].id, "noads");
    EXPECT_EQ(answers.products[1].title, "Remove Ads");
    EXPECT_FALSE(answers.products[1].consumable);
    EXPECT_EQ(answers.products[1].priceLocale, (locale::PriceLocale{"$", "USD", "US", "en_US"}));
    EXPECT_EQ(answers.invalid, std::vector<std::string>{"nope"});
    // The second Start left no record either.
    ASSERT_EQ(record::Calls(kRecordService).size(), 1u);
    EXPECT_EQ(record::Calls(kRecordService)[0].name, "productsRequest");
}

// One storefront prices every product in its own currency: from the
// product's table of prices where it lists that currency, else at its price;
// and titles it in its language where the product has a title in it.
TEST_F(StoreTest, EveryProductIsPricedAndTitledInTheOneStorefrontsCurrencyAndLanguage) {
    const locale::PriceLocale germany{"€", "EUR", "DE", "de_DE"};
    settings::Override("sim.store.locale", {{"id", "de_DE"}, {"currencyCode", "EUR"}, {"currencySymbol", "€"},
                                            {"countryCode", "DE"}});
    const std::vector<Product> products = Catalogue();
    ASSERT_EQ(products.size(), 3u);
    for (const Product& product : products) EXPECT_EQ(product.priceLocale, germany) << product.id;
    EXPECT_EQ(products[1].price, 0.89);
    // The bundle has no table of prices, so its plain 4.99 is taken as euros without conversion.
    EXPECT_EQ(products[2].price, 4.99);
    // No storefront set: the device's locale is the storefront's.
    settings::Override("sim.store.locale", nullptr);
    // The currency now comes from the device's settings, and pack still finds its EUR price.
    settings::Override("locale.currency", "EUR");
    EXPECT_EQ(Catalogue()[1].price, 0.89);
    EXPECT_EQ(Catalogue()[1].priceLocale.currencyCode, "EUR");
    // Titles come in the storefront's language where the product has one.
    settings::Override("sim.store.products",
                       nlohmann::json::array({{{"id", "pack"}, {"price", 1}, {"title", "Classic Pack"},
                                               {"titles", {{"de", "Klassik-Paket"}, {"fr", 7}}}},
                                              {{"id", "bundle"}, {"price", 1}}}));
    // Both separators, underscore and hyphen, must yield the language "de".
    for (const char* id : {"de_DE", "de-AT"}) {
        settings::Override("sim.store.locale", {{"id", id}, {"currencyCode", "EUR"}});
        EXPECT_EQ(Catalogue()[0].title, "Klassik-Paket") << id;
    }
    EXPECT_EQ(Catalogue()[1].title, "bundle") << "no title: the id";
    // The French title is the number 7, not text, and there is no English one, so "title" is used.
    for (const char* id : {"fr_FR", "en_US", ""}) {
        settings::Override("sim.store.locale", {{"id", id}, {"currencyCode", "EUR"}});
        EXPECT_EQ(Catalogue()[0].title, "Classic Pack") << id;
    }
}

TEST_F(StoreTest, CatalogueSkipsEntriesItCannotSell) {
    // In order: not an object, no price, a negative price, an empty id, a price given as text,
    // then "d" twice. The first "d" remains, at price 1.
    settings::Override("sim.store.products",
                       nlohmann::json::array({7, {{"id", "a"}}, {{"id", "b"}, {"price", -1}}, {{"id", ""}, {"price", 1}},
                                              {{"id", "c"}, {"price", "1"}}, {{"id", "d"}, {"price", 1}},
                                              {{"id", "d"}, {"price", 2}}}));
    const std::vector<Product> products = Catalogue();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].price, 1);
    EXPECT_FALSE(FindProduct("a"));
}

TEST_F(StoreTest, RequestsFailWhenScriptedConfiguredOrOffline) {
    // All three causes are set up together, and each call below meets the one that comes first
    // among those left.
    sim::FailNextRequest({"SKErrorDomain", 0, "scripted"});
    settings::Override("sim.store.requestErrorCode", 1);
    settings::Override("net.offline", true);
    auto failureCode = [] {
        Answers answers;
        ProductsRequest request({"noads"}, &answers);
        request.Start();
        Settle();
        EXPECT_EQ(answers.calls, 1);
        // 42 stands for an answer without an error and differs from the codes expected below.
        return answers.error ? answers.error->code : 42;
    };
    // The scripted failure has code 0 and still counts as a failure, since the script holds an
    // error and not a bare code. It is used up here, so the next call gets the configured 1.
    EXPECT_EQ(failureCode(), 0);
    EXPECT_EQ(failureCode(), 1);
    settings::Override("sim.store.requestErrorCode", 0);
    // With the script spent and the setting back at 0, the offline network is what remains.
    EXPECT_EQ(failureCode(), -1009);
}

TEST_F(StoreTest, CancelledOrDestroyedRequestsAnswerNobody) {
    Answers answers;
    {
        ProductsRequest request({"noads"}, &answers);
        request.Start();
    }
    ProductsRequest cancelled({"noads"}, &answers);
    cancelled.Start();
    cancelled.Cancel();
    // Both answers still run on the main queue; the first finds its request gone, the second finds
    // no delegate.
    Settle();
    EXPECT_EQ(answers.calls, 0);
}

struct PurchaseCase {
    const char* name;
    std::string product;
    std::optional<Outcome> script; // none: the settings' default
    // Null leaves the outcome setting as it is.
    nlohmann::json outcomeSetting;
    bool paymentsAllowed;
    std::string answer;
    // False for a deferred payment, which the account does not store.
    bool keptUntilFinished;
};

TEST_F(StoreTest, PaymentsAnswerPurchasingThenTheirOutcome) {
    // Answers read product:state:code, so "noads:2:2" is a failed payment with the cancel code and
    // "noads:2:4" one that was not allowed. The disabled case has a scripted purchase to show that
    // the script does not override the setting.
    const PurchaseCase cases[] = {
        {"purchased by default", "noads", std::nullopt, nullptr, true, "noads:1:0", true},
        {"scripted cancel", "noads", Outcome::Cancelled(), nullptr, true, "noads:2:2", true},
        {"scripted failure", "pack", Outcome::Failed(0), nullptr, true, "pack:2:0", true},
        {"deferred by setting", "pack", std::nullopt, "deferred", true, "pack:4:0", false},
        {"cancelled by setting", "pack", std::nullopt, "cancelled", true, "pack:2:2", true},
        {"payments disabled", "noads", Outcome::Purchased(), nullptr, false, "noads:2:4", true},
        {"not sold", "nope", std::nullopt, nullptr, true, "nope:2:5", true},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        // Relaunch keeps the data folder, so the account goes too; otherwise the transactions and
        // purchases of one case would reach the next.
        fs::Remove(fs::DataDir() + "/Library/StoreKit/account.json");
        if (c.script)
            sim::ScriptPurchase(c.product, *c.script);
        if (!c.outcomeSetting.is_null())
            settings::Override("sim.store.outcome", c.outcomeSetting);
        settings::Override("sim.store.canMakePayments", c.paymentsAllowed);
        EXPECT_EQ(PaymentQueue::CanMakePayments(), c.paymentsAllowed);

        Batches observer;
        PaymentQueue& queue = PaymentQueue::Default();
        queue.AddObserver(&observer);
        queue.AddPayment(c.product);
        Settle();
        ASSERT_EQ(observer.batches, (Lines{{c.product + ":0:0"}, {c.answer}}));
        // The outcome carries the id of its purchasing transaction, which is how an app matches
        // the two.
        EXPECT_EQ(observer.all[0].id, observer.all[1].id);
        // A product on sale is asked for on the purchase sheet, which the
        // script answered.
        EXPECT_EQ(record::Calls("ui").size(), c.paymentsAllowed && c.product != "nope" ? 1u : 0u);
        EXPECT_TRUE(ui::ActionSheets().empty());
        record::Clear();
        EXPECT_EQ(queue.Transactions().size(), c.keptUntilFinished ? 1u : 0u);
        // For the deferred case this id is unknown to the account, and finishing it must do no
        // harm.
        queue.FinishTransaction(observer.all[1]);
        EXPECT_TRUE(queue.Transactions().empty());
        // The queue keeps a bare pointer and the observer ends with this pass of the loop, so it
        // has to be removed first.
        queue.RemoveObserver(&observer);
    }
}

TEST_F(StoreTest, InPlayThePlayersAnswerOnThePurchaseSheetDecides) {
    settings::Override("sim.store.answer", "player");
    Batches observer;
    PaymentQueue& queue = PaymentQueue::Default();
    queue.AddObserver(&observer);
    struct Case {
        std::string product;
        int button;
        const char* message;
        const char* answer;
        size_t owned;
    };
    // Button 0 cancels and leaves nothing owned; button 1 then buys the same product, which makes
    // one.
    for (const Case& c : {Case{"noads", 0, "Remove Ads\n$2.99", "noads:2:2", 0},
                          Case{"noads", 1, "Remove Ads\n$2.99", "noads:1:0", 1}}) {
        SCOPED_TRACE(c.button);
        // One observer serves both cases, so the batches of the first are dropped.
        observer.batches.clear();
        queue.AddPayment(c.product);
        Settle();
        EXPECT_EQ(observer.batches, (Lines{{c.product + ":0:0"}})) << "the sheet waits for the player";
        const std::vector<ui::SystemPanel*> sheets = ui::ActionSheets();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0]->TitleLabel().text, kPurchaseSheetTitle);
        EXPECT_EQ(sheets[0]->MessageLabel().text, c.message);
        sheets[0]->Press(c.button);
        Settle();
        EXPECT_EQ(observer.batches, (Lines{{c.product + ":0:0"}, {c.answer}}));
        // Read from the account file, not from the queue, to show that the purchase was stored.
        EXPECT_EQ(ReadAccount().owned.size(), c.owned);
    }
    queue.RemoveObserver(&observer);
}

TEST_F(StoreTest, OutcomesWaitForTheLatencyOnTheVirtualClock) {
    settings::Override("sim.store.latencyMs", 300);
    Batches observer;
    PaymentQueue::Default().AddObserver(&observer);
    PaymentQueue::Default().AddPayment("pack");
    Settle();
    EXPECT_EQ(observer.batches, (Lines{{"pack:0:0"}})) << "purchasing comes at once";
    // One millisecond short of the 300: the outcome must not be there yet, and the single step
    // below brings it.
    clock::testing::Advance(299);
    Settle();
    EXPECT_EQ(observer.batches.size(), 1u);
    clock::testing::Advance(1);
    Settle();
    EXPECT_EQ(observer.batches, (Lines{{"pack:0:0"}, {"pack:1:0"}}));
}

TEST_F(StoreTest, RestoreDeliversOwnedNonConsumablesOrAnEmptyBatch) {
    Batches observer;
    PaymentQueue& queue = PaymentQueue::Default();
    queue.AddObserver(&observer);
    queue.RestoreCompletedTransactions();
    Settle();
    EXPECT_EQ(observer.batches, (Lines{{}})) << "nothing owned: one empty batch";

    // The setting's products come before the bought ones, hence bundle before noads in the batch
    // below.
    settings::Override("sim.store.owned", nlohmann::json::array({"bundle"}));
    queue.AddPayment("noads");
    queue.AddPayment("pack"); // consumable: never restored
    Settle();
    observer.batches.clear();
    queue.RestoreCompletedTransactions();
    Settle();
    EXPECT_EQ(observer.batches, (Lines{{"bundle:3:0", "noads:3:0"}}));
    // The last two entries of all belong to the restore, as its batch was the latest to arrive.
    const std::vector<Tx> restored(observer.all.end() - 2, observer.all.end());
    EXPECT_NE(restored[0].id, restored[1].id);
    // The earlier restore was empty and added nothing, so noads and pack bought, plus bundle and
    // noads restored, make four.
    EXPECT_EQ(queue.Transactions().size(), 4u) << "two purchases and two restores wait to be finished";
}

TEST_F(StoreTest, UnfinishedTransactionsComeBackToTheFirstObserverOfTheNextLaunch) {
    std::vector<Tx> firstLaunch;
    {
        // A queue of its own plays the first launch, which ends with this block.
        PaymentQueue launch;
        Batches observer;
        launch.AddObserver(&observer);
        launch.AddPayment("noads");
        launch.AddPayment("pack");
        Settle();
        // Two payments with two transactions each: both purchasing ones, then the outcomes of
        // noads and pack.
        ASSERT_EQ(observer.all.size(), 4u);
        launch.FinishTransaction(observer.all[3]); // the pack
        firstLaunch = observer.all;
        // The queue goes before the sheet is answered. The Settle after the block still concludes
        // the payment and stores it, but there is no queue left to send the batch.
        launch.AddPayment("bundle"); // the launch ends before the answers arrive
    }
    Settle();

    PaymentQueue next;
    Batches first, second;
    next.AddObserver(&first);
    // Joins before the leftovers arrive, so it receives them too, although the first observer
    // caused them to be sent.
    next.AddObserver(&second);
    next.AddObserver(&first); // kept once
    Settle();
    ASSERT_EQ(first.batches, (Lines{{"noads:1:0", "bundle:1:0"}}));
    const auto noads = std::find_if(firstLaunch.begin(), firstLaunch.end(),
                                    [](const Tx& tx) { return tx.productId == "noads" && tx.state == TxState::Purchased; });
    ASSERT_NE(noads, firstLaunch.end());
    EXPECT_EQ(first.all[0].id, noads->id) << "the same transaction again";
    EXPECT_EQ(second.batches, first.batches) << "both observers were there when it arrived";

    next.RemoveObserver(&first);
    next.RemoveObserver(&second);
    Batches later;
    next.AddObserver(&later);
    Settle();
    // The transactions are still unfinished at this point; a late observer does not get them again
    // within the same launch.
    EXPECT_TRUE(later.batches.empty()) << "only the launch's first observer hears of them";

    // Finishes noads, so that bundle alone is left for the third launch.
    next.FinishTransaction(first.all[0]);
    testing::Relaunch(); // the process's own queue, at a third launch
    Batches third;
    PaymentQueue::Default().AddObserver(&third);
    Settle();
    EXPECT_EQ(third.batches, (Lines{{"bundle:1:0"}})) << "still unfinished";

    PaymentQueue::Default().FinishTransaction(third.all[0]);
    PaymentQueue fourth;
    Batches none;
    fourth.AddObserver(&none);
    Settle();
    // With nothing left over no batch is sent at all, unlike a restore, which answers with an
    // empty one.
    EXPECT_TRUE(none.batches.empty());
}

TEST_F(StoreTest, ObserversRemovedBeforeAnAnswerHearNothing) {
    Batches kept, removed;
    PaymentQueue& queue = PaymentQueue::Default();
    queue.AddObserver(&kept);
    queue.AddObserver(&removed);
    queue.AddPayment("noads");
    // Removed after the payment but before the main queue runs, so it misses even the purchasing
    // batch.
    queue.RemoveObserver(&removed);
    Settle();
    EXPECT_EQ(kept.batches.size(), 2u);
    EXPECT_TRUE(removed.batches.empty());
}

// A product id that is not UTF-8 cannot be kept in the account file: the
// purchase fails as for any unknown product, is not kept, and the file still
// holds what it held.
TEST_F(StoreTest, AProductIdThatIsNotUtf8FailsWithoutBreakingTheAccountFile) {
    PaymentQueue& queue = PaymentQueue::Default();
    Batches observer;
    queue.AddObserver(&observer);
    queue.AddPayment("noads");
    queue.AddPayment("no\xff");
    Settle();
    // A purchasing batch and an outcome for each of the two payments.
    ASSERT_EQ(observer.batches.size(), 4u);
    const std::vector<std::string> failed{"no\xff:2:5"};
    // Searched for rather than indexed, so the test does not depend on how the two payments'
    // batches interleave.
    EXPECT_NE(std::find(observer.batches.begin(), observer.batches.end(), failed), observer.batches.end());
    // The failed payment would normally be kept until finished, but the account refuses to write
    // an id that is not UTF-8.
    ASSERT_EQ(queue.Transactions().size(), 1u); // read from the file
    EXPECT_EQ(queue.Transactions()[0].productId, "noads");
    queue.RemoveObserver(&observer);
}

TEST_F(StoreTest, AnUnreadableAccountFileIsANewAccount) {
    const std::string path = fs::DataDir() + "/Library/StoreKit/account.json";
    ASSERT_TRUE(fs::MakeFolders(fs::DataDir() + "/Library/StoreKit"));
    // The texts go from no JSON at all, through JSON that is not an object, to an object whose
    // parts are unusable: a bare number, a numeric id, a transaction still purchasing, an owned id
    // that is not text and a negative next number.
    for (const std::string& text :
         {std::string("not json"), std::string("[1,2]"),
          std::string(R"({"unfinished":[7,{"id":1},{"id":"9","productId":"p","state":0,"errorCode":0}],)"
                      R"("owned":[3],"nextTransaction":-4})")}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(fs::WriteFileAtomic(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
        Relaunch();
        PaymentQueue queue;
        Batches observer;
        queue.AddObserver(&observer);
        queue.RestoreCompletedTransactions();
        Settle();
        // One empty batch covers both lists: a kept leftover would have come as a batch of its
        // own, and an owned product would have filled the restore's.
        EXPECT_EQ(observer.batches, (Lines{{}})) << "nothing was left or owned";
        EXPECT_TRUE(queue.Transactions().empty());
    }
}

} // namespace
} // namespace hostkit::store
