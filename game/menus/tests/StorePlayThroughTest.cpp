// The store played by touch on the headless game over the built content:
// opened from the main menu, every price in the App Store simulator's one
// storefront currency, Remove Ads bought and shown owned, and left by the back
// key; a pack bought, and a purchase cancelled, by clicks on the platform's
// purchase sheet; the platform's alert keeping clicks from the game.

#include <cstdlib>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/AppStoreGrants.h"
#include "game/services/StoreMenu.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/store/PurchaseSheet.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/SystemPanel.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class StorePlayThroughTest : public PlayThroughTest {
protected:
    StorePlayThroughTest() {
        gametest::SellOnUsStorefront();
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
    // A click where the player clicks: through the host's input, which offers
    // it to the platform's views over the game first.
    void Click(int x, int y) {
        ASSERT_TRUE(hostkit::events::Play(nlohmann::json::array(
            {{{"t", 0u}, {"touch", {{"id", 1}, {"phase", "began"}, {"x", x}, {"y", y}}}},
             {{"t", 50u}, {"touch", {{"id", 1}, {"phase", "ended"}, {"x", x}, {"y", y}}}}})));
        RunFor(150);
    }
    void Click(Widget* widget) {
        const TPoint<int> at = widget->GetAbsPos();
        Click(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2);
    }
    void Click(const hostkit::ui::View& view) {
        const hostkit::ui::Rect r = hostkit::ui::FrameOnScreen(view);
        Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    }
    // The screen as the player sees it, the platform's views over the game,
    // as PNG into QV3_SCREENS_DIR when it is set.
    void KeepScreen(const std::string& name) {
        const char* folder = std::getenv("QV3_SCREENS_DIR");
        if (folder == nullptr) return;
        hostkit::ui::Picture picture{screen.GetWidth(), screen.GetHeight(), {}};
        const uint32_t* bits = screen.GetBits();
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.rgba.insert(picture.rgba.end(), {uint8_t(bits[i] >> 16), uint8_t(bits[i] >> 8), uint8_t(bits[i]), 255});
        hostkit::ui::DrawScreen({picture.rgba.data(), picture.width, picture.height});
        const std::vector<uint8_t> png = hostkit::ui::EncodePng(picture);
        EXPECT_TRUE(hostkit::fs::WriteFileAtomic(std::string(folder) + "/" + name + ".png", png));
    }
    // The purchase sheet showing now, or null.
    static hostkit::ui::SystemPanel* PurchaseSheet() {
        for (hostkit::ui::SystemPanel* sheet : hostkit::ui::ActionSheets())
            if (sheet->TitleLabel().text == hostkit::store::kPurchaseSheetTitle) return sheet;
        return nullptr;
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

TEST_F(StorePlayThroughTest, APackIsBoughtOnceThroughThePurchaseSheetAndACancelGrantsNothing) {
    hostkit::settings::Override("sim.store.answer", "player");
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    ASSERT_TRUE(RunServedUntil([&] { return Settled(strip) && OnTop(strip->mStoreButton); }, 5000));

    // A platform alert over the main menu: the click on the store button
    // under it reaches the alert, not the game.
    int answered = -1;
    hostkit::ui::ShowAlert("Network", "The store is not reachable.", {"OK"}, [&](int i) { answered = i; });
    Click(strip->mStoreButton);
    EXPECT_EQ(app->mInterfaceState, 1) << "the store did not open under the alert";
    Click(hostkit::ui::AlertView::Showing().front()->Panel()->ButtonAt(0));
    EXPECT_EQ(answered, 0);

    Click(strip->mStoreButton);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000)) << app->mInterfaceState;
    StoreMenu* store = Store();
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(store->mBoostPacksTab); }, 5000));
    Click(store->mBoostPacksTab);
    Widget* pack = store->mPackPages[0][0].button;
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(pack); }, 3000));
    const GrantChange grant = PlanGrant(GrantOf(kProductPackClassic), true, false, *app->mProfile);
    ASSERT_NE(grant.before, grant.after);

    // Cancelled on the sheet: nothing granted, the store still sells.
    Click(pack);
    ASSERT_TRUE(RunServedUntil([&] { return PurchaseSheet() != nullptr; }, 3000));
    hostkit::ui::SystemPanel* sheet = PurchaseSheet();
    EXPECT_EQ(sheet->MessageLabel().text, "com.tandrel.qv3hd.pack.classic\n$1.99");
    KeepScreen("store-purchase-sheet");
    Click(sheet->ButtonAt(0));
    RunServedUntil([] { return false; }, 1000);
    EXPECT_EQ(PurchaseSheet(), nullptr);
    EXPECT_EQ(ReadGrantValues(grant.before, *app->mProfile), grant.before) << "a cancel grants nothing";
    for (hostkit::ui::AlertView* alert : hostkit::ui::AlertView::Showing()) Click(alert->Panel()->ButtonAt(0));

    // Bought on the sheet: granted once, with the store's alert.
    ASSERT_TRUE(RunServedUntil([&] { return Reachable(pack); }, 3000));
    Click(pack);
    ASSERT_TRUE(RunServedUntil([&] { return PurchaseSheet() != nullptr; }, 3000));
    Click(PurchaseSheet()->ButtonAt(1));
    ASSERT_TRUE(RunServedUntil([&] { return !hostkit::ui::AlertView::Showing().empty(); }, 5000));
    KeepScreen("store-purchase-alert");
    Click(hostkit::ui::AlertView::Showing().front()->Panel()->ButtonAt(0));
    RunServedUntil([] { return false; }, 1000);
    EXPECT_EQ(ReadGrantValues(grant.after, *app->mProfile), grant.after) << "granted once";
    EXPECT_TRUE(hostkit::ui::AlertView::Showing().empty());
}

} // namespace
