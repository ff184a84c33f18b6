// The start-up over the built content, in process and without a window: Init
// and the loading thread, the groups in order, the fonts and tooltip layer of
// both layouts, the tables and the statistics log.

#include <cstdlib>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/Res.h"
#include "game/app/tests/ShippedContent.h"
#include "game/board/LayoutConstants.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/Tooltip.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/ContentKit.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/MotionEffect.h"


namespace {

using namespace Vilo;

// The built content, linked into the test's content folder.
void LinkShippedContent(const hostkit::testing::TempRoots& roots) {
    ASSERT_TRUE(gametest::LinkShippedContent(roots.Content()));
}

// Launches the game object without a window on a screen of the given pixel
// height, runs Init and update steps until loading has completed.
std::unique_ptr<Qv3App> StartGame(int pixelHeight) {
    hostkit::testing::UseScreen(pixelHeight * 3 / 4, pixelHeight, 1);
    auto app = std::make_unique<Qv3App>();
    app->mAutoStartLoadingThread = false;
    static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
    app->Init();
    WaitForLoadingThread(*app);
    app->mLoaded = true;
    app->LoadingThreadCompleted();
    return app;
}

class Qv3AppStartUpTest : public hostkit::testing::HostTest {
protected:
    Qv3AppStartUpTest() { LinkShippedContent(roots); }
};

TEST_F(Qv3AppStartUpTest, InitLoadsTheTablesAndTheLoadingThreadTheGroupsInOrder) {
    std::unique_ptr<Qv3App> app = StartGame(1024);
    EXPECT_EQ(app->mArtRes, 768);
    EXPECT_EQ(app->mInterfaceState, 0); // the main menu takes it on to 1
    // "Store" first: the main menu loads it when Init shows it, before the loading thread starts.
    EXPECT_EQ(Qv3App::mLoadedGroups, (std::vector<std::string>{"Store", "Common", "Common_Common", "Profile", "Fonts",
                                                               "Fonts_Common", "MainMenu", "Cat", "GamePlay"}));
    // The progress: a total of seven groups ("Cat" is loaded but not counted) and the resources loaded.
    EXPECT_GT(app->mLoadingTaskCount.load(), 0);
    EXPECT_GT(app->mLoadingTasksDone.load(), 0);
    // Text tables, quest files, high scores and the products file from the content.
    EXPECT_FALSE(app->mTips.empty());
    EXPECT_FALSE(app->mRanks.empty());
    EXPECT_EQ(app->mBadgeNames.size(), 24u);
    EXPECT_EQ(app->mBadgeScores.size(), 24u);
    ASSERT_NE(app->mSecretConfig, nullptr);
    EXPECT_GE(app->mSecretConfig->mQuestDataVector.size(), 4u);
    EXPECT_GE(app->mSpeedConfig->mQuestDataVector.size(), 1u);
    EXPECT_EQ(app->mProducts.size(), 29u);
    EXPECT_EQ(app->mProducts["com.qo.gp.qv3.noads"], "2.99");
    ASSERT_NE(app->mHighScoreMgr, nullptr);
    EXPECT_EQ(app->mHighScoreMgr->mTables.size(), 6u);
    ASSERT_NE(app->mProfile, nullptr);
    EXPECT_EQ(app->mAffirmationFiles.size(), 6u);
    EXPECT_EQ(app->mAmbientSounds.back(), L"Waterfall.caf");
    EXPECT_FALSE(app->mInitializing);
    // The start-up resources are bound before the loading state shows.
    EXPECT_NE(EFFECT_UNDER_DIALOG, nullptr);
    EXPECT_NE(IMAGE_LOADER_WHITEDOT, nullptr);
    EXPECT_EQ(GetIdByResource(IMAGE_LOADER_WHITEDOT), IMAGE_LOADER_WHITEDOT_ID);
    // The loading thread's constants and its line in the statistics log.
    ASSERT_NE(IMAGE_DIALOG_TEXTBOX, nullptr);
    EXPECT_EQ(EDITWIDGET_HEIGHT, IMAGE_DIALOG_TEXTBOX->GetCelHeight());
    const std::string log(reinterpret_cast<const char*>(app->mStatLog.GetDataPtr()),
                          static_cast<size_t>(app->mStatLog.GetDataLen()));
    EXPECT_NE(log.find("LoadComplete Res=768 Seconds="), std::string::npos) << log;
    // The services Init sets up: parallax within a twentieth of the display, the store, the
    // telemetry client and provider, push notifications, and the metrics over the network service.
    ASSERT_NE(app->mParallaxController, nullptr);
    hostkit::ui::sim::SetTilt(1, 1);
    EXPECT_EQ(app->mParallaxController->getX(), 51);
    EXPECT_EQ(app->mParallaxController->getY(), -38);
    hostkit::ui::sim::SetTilt(0, 0);
    std::vector<std::string> services;
    for (const auto& call : hostkit::record::Calls("services")) services.push_back(call.name);
    EXPECT_EQ(services, (std::vector<std::string>{"AppStoreManager.Init", "PNSService.Init"}));
    ASSERT_NE(app->mNetworkServiceManager, nullptr);
    EXPECT_NE(app->mTelemetryManager->GetClient("Halvor"), nullptr);
    EXPECT_NE(app->mTelemetryManager->GetProvider("ironsource"), nullptr);
    const MetricsManager& metrics = *app->mMetricsManager;
    EXPECT_EQ(metrics.mNetworkServiceManager, app->mNetworkServiceManager.get());
    EXPECT_EQ(metrics.mServiceName, "MTR");
    EXPECT_EQ(metrics.mProductName, "Quorvin");
    EXPECT_EQ(metrics.mSkuCode, "ipa");
    EXPECT_EQ(metrics.mPlatformName, "iOS");
    EXPECT_EQ(metrics.mDefaultThrottle, 0.0);
}

// A game that ends while its loading thread still loads (the player left at
// the consent form, before the loader was through) waits for the thread to
// stop before anything the thread works on goes: the thread stops at its next
// resource, and the game ends whole.
TEST_F(Qv3AppStartUpTest, AGameEndedWhileItsLoadingThreadLoadsEndsItFirst) {
    hostkit::testing::UseScreen(768, 1024, 1);
    auto app = std::make_unique<Qv3App>();
    app->mAutoStartLoadingThread = false;
    static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
    app->Init();
    ASSERT_TRUE(app->mLoadingThreadStarted);
    // The thread's bundle reads wait for the main thread's steps, which no
    // one runs here: it is still loading when the game ends.
    EXPECT_FALSE(app->mLoadingThreadCompleted);
    app.reset();
}

// The first activation of the start-up asks the throttle service for the
// game's throttles on the metrics channel.
TEST_F(Qv3AppStartUpTest, TheStartUpFetchesTheMetricsThrottles) {
    hostkit::testing::LoopbackServer server;
    hostkit::testing::Reply throttles;
    throttles.contentType = "application/json";
    throttles.body = R"({"Throttles": {"SessionStart": {"value": 0.5}}})";
    server.Route("GET", "/v2/quorvin-ios.json", throttles);
    hostkit::settings::Override("metrics.throttleURL", server.Url("/"));
    std::unique_ptr<Qv3App> app = StartGame(1024);
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil(
        [&] { return app->mMetricsManager->GetThrottleValue("SessionStart", 0) == 0.5; }, 60000));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/v2/quorvin-ios.json");
}

TEST_F(Qv3AppStartUpTest, TheMenusFillTheirSlotsAndTheMainMenuTakesAFreshPlayerToTheNewPlayerScreen) {
    std::unique_ptr<Qv3App> app = StartGame(1024);
    for (int slot = 0; slot < Qv3App::kInterfaceSlots; ++slot) {
        const bool filled = slot == 0 || (slot >= 2 && slot <= 10) || (slot >= 14 && slot <= 21) || slot == 23;
        Qv3Widget* widget = app->mInterfaceWidgets[slot];
        EXPECT_EQ(widget != nullptr, filled) << "slot " << slot;
        if (widget == nullptr) continue;
        EXPECT_EQ(widget->mMenuType, slot);
        EXPECT_EQ(widget->mParent, app->mWidgetManager) << "slot " << slot;
    }
    EXPECT_EQ(static_cast<Qv3Widget*>(app->mEditProfileDialog), app->mInterfaceWidgets[17]);
    EXPECT_EQ(app->mMoreGamesDialog, app->mInterfaceWidgets[4]);
    // The shipped configuration switches the consent module off: it answers
    // during Init, as an adult who accepted everything.
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsConsentFlowDone());
    EXPECT_TRUE(app->mAgeCompliant);
    EXPECT_EQ(app->mPlayerAge, 40);
    std::vector<int> states;
    for (int i = 0; i < 2000 && app->mInterfaceState != 9; ++i) {
        app->UpdateFrames();
        if (states.empty() || states.back() != app->mInterfaceState) states.push_back(app->mInterfaceState);
    }
    // The main menu once loading shows complete, then the new-player screen (no profile is stored).
    EXPECT_EQ(states, (std::vector<int>{0, 1, 9}));
    EXPECT_TRUE(app->mProfile->mName.empty());
}

// Per layout: the fonts of its art resolution and the tooltip layer's size.
void CheckLayout(int pixelHeight, int artRes, Font* const& dialogFont, Font* const& headerFont) {
    hostkit::testing::TempRoots roots;
    LinkShippedContent(roots);
    std::unique_ptr<Qv3App> app = StartGame(pixelHeight);
    const bool fonts = FONT_DIALOG != nullptr && FONT_DIALOG == dialogFont && FONT_HUGE == headerFont &&
                       FONT_FLOATERS == headerFont && FONT_SCROLL_AREA != nullptr && FONT_SCROLL_AREA != FONT_HUGE;
    std::fprintf(stderr, "art %d fonts %d layer %dx%d\n", app->mArtRes, fonts ? 1 : 0, app->mTooltipManager->mWidth,
                 app->mTooltipManager->mHeight);
    std::exit(app->mArtRes == artRes ? 0 : 1);
}

TEST(Qv3AppLayoutStartUpDeathTest, EachLayoutGetsItsArtResolutionFontsAndTooltipLayer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckLayout(1024, 768, FONT_LOWRES_DIALOG, FONT_LOWRES_HEADER), ::testing::ExitedWithCode(0),
                "art 768 fonts 1 layer 1024x768");
    EXPECT_EXIT(CheckLayout(2048, 1536, FONT_HIRES_DIALOG, FONT_HIRES_HEADER), ::testing::ExitedWithCode(0),
                "art 1536 fonts 1 layer 2048x1536");
}

} // namespace
