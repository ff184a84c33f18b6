// The store screen: tabs, pages and slide buttons, the back key, the layout
// of the 2048-wide screen, and the product buttons' labels, states and
// purchases.

#include <string>

#include "game/board/LayoutConstants.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/StoreMenu.h"
#include "game/services/StoreMenuContainer.h"
#include "game/services/tests/StoreTestKit.h"

namespace gametest {
namespace {

using StoreMenuTest = StoreTest;

// A slide button counts as shown only when it is both visible and enabled, so a hidden one and a
// disabled one both read as false in the step table below.
bool Shown(Widget* widget) { return widget->mVisible && !widget->mDisabled; }

// The behaviour control's built-in answers with the sale levels set here.
class SaleLevels : public Qv3BehaviorControl {
public:
    // The three levels are fixed at construction. The getters below override the base's answers,
    // and whatever else the store asks is still answered by the base with its built-in defaults.
    SaleLevels(int poker, int classic, int mega)
        : Qv3BehaviorControl(BuiltInDefaults{}), mPoker(poker), mClassic(classic), mMega(mega) {}
    int GetPokerSaleLevel() override { return mPoker; }
    int GetPackClassicSaleLevel() override { return mClassic; }
    int GetPackMegaSaleLevel() override { return mMega; }

private:
    int mPoker, mClassic, mMega;
};

// The products the store was asked to take payment for, oldest first.
std::vector<std::string> Payments() {
    std::vector<std::string> ids;
    // The list covers every payment since the records were last cleared, so a test that wants one
    // round's payments must clear them first.
    for (const hostkit::record::Call& call : hostkit::record::Calls(hostkit::store::kRecordService))
        if (call.name == "addPayment") ids.push_back(call.args.Find("productId")->AsText());
    return ids;
}

TEST_F(StoreMenuTest, SlideButtonsAndPageContentsFollowTheTabAndPage) {
    StoreMenu store;
    struct Step {
        int press; // 0: as built
        bool unlockables;
        int page;
        bool left, right;
    };
    // The rows run in order on one screen, each starting where the row before left it, so they
    // cannot be reordered or dropped singly. For example, the fourth row slides from page 0 to
    // page 1, and the fifth presses the same button there and must still find page 1.
    const Step steps[] = {
        {0, true, 0, false, false},                     // Unlockables: neither slide button
        {StoreMenu::kSlideRight, true, 0, false, false}, // nothing to slide to
        {StoreMenu::kBoostPacksTab, false, 0, false, true},
        {StoreMenu::kSlideRight, false, 1, true, false},
        {StoreMenu::kSlideRight, false, 1, true, false}, // the last page stays
        {StoreMenu::kSlideLeft, false, 0, false, true},
        {StoreMenu::kSlideRight, false, 1, true, false},
        {StoreMenu::kUnlockablesTab, true, 0, false, false},
        {StoreMenu::kBoostPacksTab, false, 0, false, true}, // a tab starts on its first page
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("after pressing " + std::to_string(step.press));
        if (step.press != 0) store.ButtonDepress(step.press);
        EXPECT_EQ(store.mUnlockablesActive, step.unlockables);
        EXPECT_EQ(store.mUnlockablesScroll->mVisible, step.unlockables);
        EXPECT_EQ(store.mBoostPacksScroll->mVisible, !step.unlockables);
        EXPECT_EQ(store.ActiveScroll()->GetPageHorizontal(), step.page);
        EXPECT_EQ(Shown(store.mSlideLeft), step.left);
        EXPECT_EQ(Shown(store.mSlideRight), step.right);
        // On the Unlockables tab the whole pack scroll is hidden, which is checked above, so the
        // state of its single cells does not matter.
        if (step.unlockables) continue;
        // Both pages are checked after each step, because turning a page must hide the old cells,
        // with their images and icons, as well as show the new ones.
        for (int page = 0; page < 2; ++page)
            for (const StoreMenu::Cell& cell : store.mPackPages[page]) {
                EXPECT_EQ(cell.button->mVisible, page == step.page) << cell.button->mId;
                EXPECT_EQ(cell.image->mVisible, page == step.page) << cell.button->mId;
                for (Qv3Button* icon : cell.icons) EXPECT_EQ(icon->mVisible, page == step.page) << cell.button->mId;
            }
    }
}

TEST_F(StoreMenuTest, TheBackKeyLeavesForTheMainMenuLikeTheBackButton) {
    StoreMenu store;
    // Both rounds use the same screen. The first leaves the style at 18, so the second also proves
    // that Show sets it back to 20.
    for (const bool byKey : {true, false}) {
        app->DoNewStoreMenu();
        // Without this check the later test for state 1 could pass although the store had never
        // been entered.
        ASSERT_EQ(app->mInterfaceState, 19);
        store.Show();
        EXPECT_EQ(store.mTopButtonStyle, 20);
        if (byKey)
            store.KeyDown(StoreMenu::kBackKey);
        else
            store.ButtonDepress(StoreMenu::kBackButton);
        EXPECT_EQ(app->mInterfaceState, 1) << byKey;
        EXPECT_EQ(store.mTopButtonStyle, 18) << byKey;
    }
    // Other keys do nothing; the top button leaves with its style kept.
    app->DoNewStoreMenu();
    store.Show();
    store.KeyDown(27);
    EXPECT_EQ(app->mInterfaceState, 19);
    // This way out reaches the same state 1 as the back button, but the style stays at the 20 that
    // Show set instead of turning to 18.
    store.ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(store.mTopButtonStyle, 20);
}

TEST_F(StoreMenuTest, TheWideLayoutDoublesEveryScreenConstantOnce) {
    const StoreMenuLayout base;
    // The resolution has to be set before the screens are built. It is put back before the checks,
    // which read the values the screens already hold.
    app->mArtRes = 1536;
    StoreMenu store;
    StoreMenu second; // each screen doubles its own values, never the shared ones twice
    app->mArtRes = 768;
    EXPECT_EQ(store.mLayout.SLIDE_R_X, -80);
    // The base value is -40. Had the second screen doubled values that the first had already
    // doubled, -160 would stand here.
    EXPECT_EQ(second.mLayout.SLIDE_R_X, -80);
    EXPECT_EQ(store.mLayout.PURCHASE_W, 640);
    EXPECT_EQ(store.mLayout.TAB_W, 600);
    // The layout is walked as a row of ints, which needs PURCHASE_W to be its first member and the
    // others to be ints too. A constant added to it changes the count and stops the build at the
    // assertion, so that this test is looked at again.
    const int* doubled = &store.mLayout.PURCHASE_W;
    const int* original = &base.PURCHASE_W;
    constexpr int kCount = sizeof(StoreMenuLayout) / sizeof(int);
    static_assert(kCount == 27);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(doubled[i], 2 * original[i]) << i;
    // The slide buttons stand SLIDE_L_X and SLIDE_R_X in from the edges of
    // the narrow layout, centred on the panel.
    const int inner = (store.mWidth - MENU_DEFAULT_WIDTH_NARROW) / 2;
    EXPECT_EQ(store.mSlideRight->mX, inner + MENU_DEFAULT_WIDTH_NARROW - 80);
    EXPECT_EQ(store.mSlideLeft->mX, inner + 20);
}

TEST_F(StoreMenuTest, LabelsJoinNamesAndPricesInTheStorefrontsLocaleOnceTheListHasCome) {
    StoreMenu store;
    Qv3Button* classic = store.mPackPages[0][0].button;
    // One pack from each page is watched, so the labels must be kept up to date on a page that is
    // not on show.
    Qv3Button* mega = store.mPackPages[1][1].button;
    // No product list yet: the packs keep their names, Poker and Remove Ads show no price.
    store.Update();
    EXPECT_EQ(store.mPoker.button->mLabel, L"Poker");
    EXPECT_EQ(store.mRemoveAds.button->mLabel, L"REMOVE ADS");
    EXPECT_EQ(classic->mLabel, L"Classic Pack");
    EXPECT_EQ(mega->mLabel, L"Mega Pack");
    StartStore();
    store.Update();
    EXPECT_EQ(store.mPoker.button->mLabel, L"Poker - $1.99");
    EXPECT_EQ(store.mRemoveAds.button->mLabel, L"REMOVE ADS - $2.99");
    EXPECT_EQ(classic->mLabel, L"Classic Pack - $1.99");
    // The list changes this pack's name as well as adding the price, while the other three labels
    // keep their names.
    EXPECT_EQ(mega->mLabel, L"Super Pack - $4.99");
    EXPECT_FALSE(store.mPoker.button->mDisabled);
    EXPECT_FALSE(store.mRemoveAds.button->mDisabled);
}

TEST_F(StoreMenuTest, AProductTheStoreDoesNotListShowsNoPriceNotMinusOne) {
    nlohmann::json products = StoreCatalogue();
    products.erase(kProductNoAds);
    // The shortened catalogue must be in place before StartStore, which lets the product response
    // arrive.
    hostkit::settings::Override("sim.store.products", products);
    StoreMenu store;
    StartStore();
    store.Update();
    EXPECT_EQ(store.mRemoveAds.button->mLabel, L"REMOVE ADS");
    EXPECT_EQ(store.mPoker.button->mLabel, L"Poker - $1.99");
    // Pressing it still starts a purchase, which ends in the error alert.
    store.ButtonDepress(StoreMenu::kRemoveAdsButton);
    Settle();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Error|Purchase could not be completed. Please try again.|OK"});
}

TEST_F(StoreMenuTest, OwnedProductsAreDisabledAndMarkedOwned) {
    app->mPokerPurchased = true;
    gAppNoAdPurchased = true;
    StoreMenu store;
    StartStore();
    store.Update();
    EXPECT_EQ(store.mPoker.button->mLabel, L"Poker - Owned");
    EXPECT_EQ(store.mRemoveAds.button->mLabel, L"REMOVE ADS - Owned");
    EXPECT_TRUE(store.mPoker.button->mDisabled);
    EXPECT_TRUE(store.mRemoveAds.button->mDisabled);
    // Owned Poker is never bought again.
    store.ButtonDepress(StoreMenu::kPokerButton);
    Settle();
    EXPECT_TRUE(Payments().empty());
    app->mPokerPurchased = false;
}

TEST_F(StoreMenuTest, SaleLevelOneSellsTheSaleProductAndShowsItsPrice) {
    // The product list is fetched once for all the cases, so a change of sale level must take
    // effect without a new request.
    StartStore();
    // Only level 1 means a sale: level 2 gives the same products and prices as level 0. Running
    // level 1 first also shows that the sale ends again.
    const struct {
        int level;
        std::wstring classicLabel, pokerLabel;
        std::vector<std::string> bought; // Classic pack, Poker, Mega pack
    } cases[] = {
        {1, L"Classic Pack - $0.99", L"Poker - $0.99",
         {"com.tandrel.qv3hd.pack.classic.sale", "com.qo.gp.qv3.poker.sale", "com.tandrel.qv3hd.pack.mega.sale"}},
        {2, L"Classic Pack - $1.99", L"Poker - $1.99",
         {"com.tandrel.qv3hd.pack.classic", "com.qo.gp.qv3.poker", "com.tandrel.qv3hd.pack.mega"}},
        {0, L"Classic Pack - $1.99", L"Poker - $1.99",
         {"com.tandrel.qv3hd.pack.classic", "com.qo.gp.qv3.poker", "com.tandrel.qv3hd.pack.mega"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sale level " + std::to_string(c.level));
        app->mBehaviorControl = std::make_unique<SaleLevels>(c.level, c.level, c.level);
        hostkit::store::sim::ClearScripts();
        // Every expected purchase is scripted to be cancelled, so nothing becomes owned and the
        // next case can press the same buttons again.
        for (const std::string& id : c.bought) hostkit::store::sim::ScriptPurchase(id, hostkit::store::Outcome::Cancelled());
        hostkit::record::Clear();
        StoreMenu store;
        store.Update();
        EXPECT_EQ(store.mPackPages[0][0].button->mLabel, c.classicLabel);
        EXPECT_EQ(store.mPoker.button->mLabel, c.pokerLabel);
        // The order of the presses must match the order of the ids in bought, since the two lists
        // are compared whole. Settling after each press ends one purchase before the next begins.
        for (const int id : {StoreMenu::kClassicPack, StoreMenu::kPokerButton, StoreMenu::kMegaPack}) {
            store.ButtonDepress(id);
            Settle();
        }
        EXPECT_EQ(Payments(), c.bought);
    }
}

} // namespace
} // namespace gametest
