/*
 * Follows the product list from request to price lookup. Init or StartStore asks for the products,
 * Settle lets the simulated store answer, and GetProductPrice then reads the list that arrived.
 * Without a price it returns an empty text and sets the number to -1. The tests cover a full
 * answer in a foreign currency, a missing product, a failed request, and a purchase that has to
 * fetch its own product first.
 */
#include "game/services/AppStorePriceLabel.h"
#include "game/services/tests/StoreTestKit.h"
#include "hostkit/notify/Notify.h"

namespace gametest {
namespace {

using AppStorePriceTest = StoreTest;

// On a German storefront every price is in euros: the no-ads product at its
// euro price, the others at their catalogue prices.
TEST_F(AppStorePriceTest, InitAsksForTheWholeTableAndEveryPriceComesInTheStorefrontsLocale) {
    // Set before Init, so that the response is already made for the German storefront.
    hostkit::settings::Override("sim.store.locale",
                                {{"id", "de_DE"}, {"currencyCode", "EUR"}, {"currencySymbol", "€"}, {"countryCode", "DE"}});
    std::vector<hostkit::Value> posted;
    const auto token = hostkit::notify::Center::Default().Observe(
        "UlqGotResponseForProductsRequest", nullptr, [&](const hostkit::notify::Note& note) { posted.push_back(note.userInfo); });
    double price = 0;
    // The number starts at 0, so the -1 below proves that the call wrote it.
    EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(kProductPoker), price), L""); // before Init
    EXPECT_EQ(price, -1);
    AppStoreManager::Init();
    // Init only sends the request; the answer arrives during Settle.
    EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(kProductPoker), price), L""); // before the response
    EXPECT_EQ(price, -1);
    Settle();
    hostkit::notify::Center::Default().Remove(token);

    const auto requests = hostkit::record::Calls(hostkit::store::kRecordService);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().name, "productsRequest");
    const hostkit::Array& asked = *requests.back().args.List();
    ASSERT_EQ(asked.size(), kStoreProducts.size());
    // The request keeps the order of kStoreProducts, and the checks on products[0] and products[1]
    // below rely on the response keeping it too.
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].AsText(), kStoreProducts[i].id) << i;

    struct Case {
        StoreProductIndex product;
        std::wstring text;
        double price;
    };
    for (const Case& c : {Case{kProductNoAds, L"2,49\u00a0€", 2.49}, Case{kProductPoker, L"1,99\u00a0€", 1.99},
                          Case{kProductPackMega, L"4,99\u00a0€", 4.99}}) {
        EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(c.product), price), c.text) << kStoreProducts[c.product].id;
        EXPECT_EQ(price, c.price);
    }
    // The loop left 4.99 in `price`; an unknown id must overwrite it, not leave the last product's
    // price standing.
    EXPECT_EQ(AppStoreManager::GetProductPrice(L"com.qo.gp.qv3.unknown", price), L"");
    EXPECT_EQ(price, -1);

    // One response posts one note, although several prices were read from it.
    ASSERT_EQ(posted.size(), 1u);
    const hostkit::Array& products = *posted[0].Find("ResponseProducts")->List();
    ASSERT_EQ(products.size(), kStoreProducts.size());
    EXPECT_EQ(products[0].Find("productIdentifier")->AsText(), "com.qo.gp.qv3.noads");
    for (const hostkit::Value& product : products)
        EXPECT_EQ(product.Find("priceLocale")->Find("countryCode")->AsText(), "DE");
    EXPECT_EQ(products[1].Find("price")->AsDouble(), 1.99);
    // The response's no-ads product made the price label; shutting down drops it.
    EXPECT_NE(AppStorePriceLabel::GetNoAdsLabel(), nullptr);
    AppStoreManager::Shutdown();
    EXPECT_EQ(AppStorePriceLabel::GetNoAdsLabel(), nullptr);
}

TEST_F(AppStorePriceTest, AProductTheStoreDoesNotSellHasNoPriceAndAFailedRequestKeepsNone) {
    nlohmann::json catalogue = StoreCatalogue();
    catalogue.erase(catalogue.begin()); // no no-ads product
    hostkit::settings::Override("sim.store.products", catalogue);
    StartStore();
    double price = 0;
    EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(kProductNoAds), price), L"");
    EXPECT_EQ(price, -1);
    // One missing product does not spoil the rest of the list.
    EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(kProductPokerSale), price), L"$0.99");

    // The first list held prices. Shutting down before the failing start shows that none of them
    // survive into the new one.
    AppStoreManager::Shutdown();
    hostkit::store::sim::FailNextRequest({"SKErrorDomain", 0, "Cannot connect"});
    StartStore();
    EXPECT_FALSE(Impl().Products().has_value());
    EXPECT_FALSE(Impl().IsRequestPending());
    EXPECT_EQ(AppStoreManager::GetProductPrice(Wide(kProductPokerSale), price), L"");
    EXPECT_EQ(price, -1);
}

TEST_F(AppStorePriceTest, APurchaseBeforeAnyProductListAsksForItsProductAlone) {
    // The failed first request leaves the store running without a product list, the state this
    // purchase has to cope with.
    hostkit::store::sim::FailNextRequest({"SKErrorDomain", 0, "Cannot connect"});
    StartStore();
    // Removes the failed request from the record, so calls[0] is the one the purchase makes.
    hostkit::record::Clear();
    const int64_t poker = *profile.SuperToolCounter(6);
    AppStoreManager::Purchase(Wide(kProductPackMega), L"Disabled", L"Off", L"Error", L"Again", L"Thanks", L"Enjoy",
                              L"Cancel", L"OK", nullptr);
    // No payment can be added until the product is known, so the purchase waits for the response.
    EXPECT_TRUE(Impl().IsPurchaseWaiting());
    Settle();
    std::vector<hostkit::record::Call> calls = hostkit::record::Calls(hostkit::store::kRecordService);
    // The checks on whether payments are allowed are dropped, leaving the request and the payment
    // side by side in order.
    std::erase_if(calls, [](const hostkit::record::Call& call) { return call.name == "canMakePayments"; });
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "productsRequest");
    EXPECT_EQ(*calls[0].args.List(), hostkit::Array{hostkit::Value("com.tandrel.qv3hd.pack.mega")});
    EXPECT_EQ(calls[1].name, "addPayment");
    EXPECT_FALSE(Impl().IsPurchaseWaiting());
    ASSERT_TRUE(Impl().Products().has_value());
    EXPECT_EQ(Impl().Products()->size(), 1u) << "the list is that of the last response";
    EXPECT_EQ(Finished(), std::vector<std::string>{"com.tandrel.qv3hd.pack.mega"});
    // The mega pack adds 20 super tools to mode 6, one of the modes it serves.
    EXPECT_EQ(*profile.SuperToolCounter(6) - poker, 20);
}

} // namespace
} // namespace gametest
