// The store played by touch on the headless game over the built content:
// opened from the main menu, every price in the App Store simulator's one
// storefront currency, Remove Ads bought and shown owned, and left by the back key.

#include <string>
#include <nlohmann/json.hpp>

#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/StoreMenu.h"
#include "hostkit/ui/Controls.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class StorePlayThroughTest : public PlayThroughTest {
protected:
    StorePlayThroughTest() {
        SellProductTable();
        gAppNoAdPurchased = false;
    }
    ~StorePlayThroughTest() override { gAppNoAdPurchased = false; }

    StoreMenu* Store() { return static_cast<StoreMenu*>(Slot(23)); }
    // The store shown and at rest, and a touch on the button's middle
    // reaching it: directly, or through the scroll area that hands touches
    // to the control under the finger.
    bool Reachable(Widget* button) {
        if (!Settled(Store()) || app->GetDialogCount() != 0) return false;
        const TPoint<int> at = button->GetAbsPos();
        Widget* hit = app->mWidgetManager->GetWidgetAt(at.x + button->mWidth / 2, at.y + button->mHeight / 2, nullptr,
                                                      nullptr);
        if (hit == button) return true;
        for (WidgetContainer* w = button->mParent; w != nullptr; w = w->mParent)
            if (w == hit) return dynamic_cast<Qv3ScrollWidget*>(w) != nullptr;
        return false;
    }
};

TEST_F(StorePlayThroughTest, TheStoreShowsEveryPriceInTheStorefrontsCurrencyAndSellsRemoveAdsByTouch) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    ASSERT_TRUE(RunServedUntil([&] { return Settled(strip) && OnTop(strip->mStoreButton); }, 5000));
    Tap(strip->mStoreButton);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000)) << app->mInterfaceState;
    StoreMenu* store = Store();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(store->mRemoveAds.button); }, 5000));
    EXPECT_EQ(store->mPoker.button->mLabel, L"Poker - $1.99");
    EXPECT_EQ(store->mRemoveAds.button->mLabel, L"REMOVE ADS - $2.99");

    // The Boost Packs tab and its second page, by touch.
    Tap(store->mBoostPacksTab);
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(store->mSlideRight); }, 3000));
    EXPECT_EQ(store->mPackPages[0][0].button->mLabel, L"Classic Pack - $1.99");
    Tap(store->mSlideRight);
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(store->mPackPages[1][2].button); }, 3000));
    EXPECT_EQ(store->mPackPages[1][1].button->mLabel, L"Super Pack - $4.99");
    EXPECT_EQ(store->mPackPages[1][2].button->mLabel, L"Icestorm Pack - $1.99");

    // Remove Ads bought: the store's alert answered, the button owned.
    Tap(store->mUnlockablesTab);
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(store->mRemoveAds.button); }, 3000));
    Tap(store->mRemoveAds.button);
    ASSERT_TRUE(RunServedUntil([&] { return !hostkit::ui::AlertView::Showing().empty(); }, 5000));
    hostkit::ui::AlertView::Showing().front()->DismissWithClickedButtonIndex(0, false);
    RunFor(200);
    EXPECT_TRUE(gAppNoAdPurchased);
    EXPECT_EQ(store->mRemoveAds.button->mLabel, L"REMOVE ADS - Owned");
    EXPECT_TRUE(store->mRemoveAds.button->mDisabled);

    // The back key leaves for the main menu.
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::array({{{"t", 0u}, {"key", StoreMenu::kBackKey}}})));
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
}

} // namespace
