// The main menu's start-up: the consent wait and its time-out, the partner
// logos, the smoothed loading progress, the post-load steps and the title.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/graphics/ImageLib.h"
#include "game/menus/tests/MainMenuTestKit.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuProfile.h"
#include "game/services/ConsentCallback.h"
#include "game/ui/Label.h"
#include "game/services/PNSService.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

namespace gametest {
namespace {

// How often the menu asked the push service to register.
size_t PushRegistrations() {
    const std::vector<hostkit::record::Call> calls = hostkit::record::Calls("services");
    return std::count_if(calls.begin(), calls.end(),
                         [](const hostkit::record::Call& call) { return call.name == "PNSService.Register"; });
}

TEST_F(MainMenuTest, WithoutAConsentAnswerNothingMovesUntilTheTimeOutThenTheRestrictiveDefaultHolds) {
    struct Case {
        const char* name;
        int timeoutSetting; // 0: the default of 10 seconds
        uint64_t waitMs;
    };
    for (const Case& c : {Case{"default", 0, 10000}, Case{"setting", 2, 2000}}) {
        SCOPED_TRACE(c.name);
        if (c.timeoutSetting > 0) hostkit::settings::Override("consent.timeoutSeconds", c.timeoutSetting);
        wrapper()->mConsentFlowDone = false;
        wrapper()->mConsentDefaulted = false;
        wrapper()->mUnderAge = false;
        app->mPlayerAge = 0;
        app->mAgeCompliant = true;
        MakeMenu();
        for (int i = 0; i < 300; ++i) menu->Update();
        hostkit::clock::testing::Advance(c.waitMs - 1);
        menu->Update();
        EXPECT_EQ(menu->mSmoothedProgress, 0.0f); // the ring shows only its end segments
        EXPECT_EQ(menu->mUpdateCount, 0);         // not even the panel base moved
        EXPECT_EQ(app->mPlayerAge, 0);
        hostkit::clock::testing::Advance(1);
        menu->Update();
        EXPECT_GT(menu->mSmoothedProgress, 0.0f);
        EXPECT_TRUE(wrapper()->mUnderAge);
        EXPECT_FALSE(wrapper()->mTargetedAds || wrapper()->mAttAccepted || wrapper()->mUsageSharing);
        EXPECT_EQ(app->mPlayerAge, 10);
        EXPECT_FALSE(app->mAgeCompliant);
        EXPECT_EQ(UpdateUntilComplete() > 0, true);
        EXPECT_EQ(app->mInterfaceState, 1); // the menu went on
    }
}

TEST_F(MainMenuTest, ARealAnswerAfterTheTimeOutReplacesAgeAndCompliance) {
    wrapper()->mConsentFlowDone = false;
    MakeMenu();
    menu->Update();
    hostkit::clock::testing::Advance(10000);
    UpdateUntilComplete();
    menu->Update(); // post-load: the services start with the restrictive answer
    ASSERT_TRUE(app->mAdController);
    app->mAdController->SetAgeVerified(false);
    EXPECT_FALSE(app->mAdController->mAgeVerified);

    auto driver = std::make_shared<pellintest::RecordingDriver>("pellin");
    PellinManager::InitWith({driver}, std::make_shared<pellintest::ScriptedNetworker>());
    driver->ageVerified.clear();

    Ostrel::ConsentCallback callback;
    ulqcentralservices::IConsent::ConsentUpdateResult answer;
    answer.status.underAge = false;
    answer.status.behavioralAdsAccepted = true;
    callback.onConsentUpdate(answer);
    EXPECT_EQ(app->mPlayerAge, 40);
    EXPECT_TRUE(app->mAgeCompliant);
    menu->Update();
    EXPECT_TRUE(app->mAdController->mAgeVerified);
    EXPECT_EQ(driver->ageVerified, std::vector<bool>{true}); // the marketing component's drivers hear it too
    PellinManager::Destroy();
}

// The menu counts as reached when a player can touch it: loaded, in the
// main-menu state, with no dialog of the game's and no platform screen over it.
TEST_F(MainMenuTest, TheMenuTakesTouchesOnlyWhenNothingCoversIt) {
    MakeMenu();
    EXPECT_FALSE(menu->TakesTouches()); // the loader
    UpdateUntilComplete();
    ASSERT_EQ(app->mInterfaceState, 1);
    ASSERT_NE(menu->mScrollContainer, nullptr);
    EXPECT_FALSE(menu->TakesTouches()) << "the mode buttons are still to come in";
    int updates = 0;
    for (; updates < 2000 && !menu->TakesTouches(); ++updates) {
        menu->mScrollContainer->Update();
        menu->Update();
        ++app->mUpdateCount;
    }
    EXPECT_TRUE(menu->TakesTouches());
    EXPECT_GT(updates, 150); // the buttons' entrance delay

    // A platform screen over the window, as the consent form and Game Center's sheet are.
    hostkit::ui::ViewController sheet;
    hostkit::ui::Control cover(hostkit::ui::InterfaceBounds());
    cover.backgroundColor = hostkit::ui::Color::Grey(0.95);
    sheet.view()->frame = cover.frame;
    sheet.view()->AddSubview(&cover);
    hostkit::ui::PresentOverWindow(sheet);
    EXPECT_FALSE(menu->TakesTouches());
    hostkit::ui::DismissFromWindow(sheet);
    EXPECT_TRUE(menu->TakesTouches());

    // Game Center's sign-in, from the ask to the player's cancel.
    hostkit::ui::ViewController root;
    hostkit::ui::Window::Key().SetRootViewController(&root);
    hostkit::settings::Override("sim.gamecenter.available", true);
    app->mGameCenterLoginShown = false;
    app->ShowGameCenterLogin(false);
    EXPECT_FALSE(menu->TakesTouches()) << "the sheet is on its way";
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_NE(hostkit::gamecenter::sim::ShownScreen(), nullptr);
    EXPECT_FALSE(menu->TakesTouches());
    ASSERT_TRUE(hostkit::gamecenter::sim::CloseScreen());
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_TRUE(menu->TakesTouches());
    hostkit::ui::Window::Key().SetRootViewController(nullptr);

    app->DoDialog(27, true, L"GAME CENTER", L"Unable to log into Game Center.", L"BACK", 3, 4, 4);
    EXPECT_FALSE(menu->TakesTouches());
}

// The stages the host reports on the way to the finished menu come in order
// and each lasts the updates its own steps give: after the consent answer
// the smoothing until 0.995, the loader's fade until it is at half (75
// updates), the entrance until the mode buttons' container has shown (200
// updates, past the buttons' own delay of 151).
TEST_F(MainMenuTest, TheStartUpStagesComeInOrderEachForTheUpdatesItsStepsGive) {
    using Stage = MainMenu::StartUpStage;
    wrapper()->mConsentFlowDone = false;
    MakeMenu();
    menu->Update();
    EXPECT_EQ(menu->GetStartUpStage(), Stage::ConsentWait);
    wrapper()->mConsentFlowDone = true;
    std::vector<std::pair<Stage, int>> begun; // each stage and the update it began with
    for (int update = 1; update < 5000 && (begun.empty() || begun.back().first != Stage::Finished); ++update) {
        // The menu, then its children, as the widget tree updates them.
        menu->Update();
        if (menu->mScrollContainer != nullptr) menu->mScrollContainer->Update();
        ++app->mUpdateCount;
        const Stage stage = menu->GetStartUpStage();
        if (begun.empty() || begun.back().first != stage) begun.emplace_back(stage, update);
        if (stage == Stage::Smoothing) {
            ASSERT_LT(menu->mSmoothedProgress, 0.995f) << update;
        }
    }
    ASSERT_EQ(begun.size(), 4u);
    EXPECT_EQ(begun[0], std::make_pair(Stage::Smoothing, 1));
    EXPECT_EQ(begun[1].first, Stage::LoaderFade);
    EXPECT_GE(menu->mSmoothedProgress, 0.995f);
    EXPECT_EQ(begun[2].first, Stage::Entrance);
    EXPECT_EQ(begun[2].second - begun[1].second, 75) << "the loader's fade to half";
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(begun[3].first, Stage::Finished);
    EXPECT_EQ(begun[3].second - begun[2].second, 200) << "the container's show";
    EXPECT_TRUE(menu->TakesTouches());
}

TEST_F(MainMenuTest, TheSmoothedProgressClosesAFixedShareOfTheGapAndTheLoaderFadesFrom0995) {
    MakeMenu();
    // The loading thread at 1.0 while the shown progress is at 0.9: not complete yet.
    menu->mSmoothedProgress = 0.9f;
    menu->Update();
    EXPECT_FALSE(menu->mLoaderFading);
    float expected = 0.9f + (1.0f - 0.9f) * LOADING_SMOOTH_STEP;
    EXPECT_FLOAT_EQ(menu->mSmoothedProgress, expected);
    int updates = 1;
    while (!menu->mLoaderFading) {
        const float before = menu->mSmoothedProgress;
        menu->Update();
        ++app->mUpdateCount;
        ++updates;
        ASSERT_LE(menu->mSmoothedProgress - before, (1.0f - before) * LOADING_SMOOTH_STEP * 1.001f); // never jumps
        if (!menu->mLoaderFading) {
            ASSERT_LT(menu->mSmoothedProgress, 0.995f);
        }
        ASSERT_LT(updates, 2000);
    }
    EXPECT_GE(menu->mSmoothedProgress, 0.995f);
    // The menu follows once the loader's logo has faded (half its fade).
    EXPECT_FALSE(menu->mLoadingComplete);
    EXPECT_EQ(app->mInterfaceState, 0);
    UpdateUntilComplete();
    EXPECT_LE(menu->mLoaderAlpha.GetOutVal(), 0.5f);
    EXPECT_EQ(app->mInterfaceState, 1);
    ASSERT_NE(menu->mScrollContainer, nullptr);
    ASSERT_NE(menu->mProfileStrip, nullptr);
    EXPECT_EQ(menu->mScrollContainer->mButtons.size(), 7u);
    bool moreGamesLaunched = false;
    EXPECT_TRUE(app->RegistryReadBoolean("MORE_GAMES_LAUNCHED", &moreGamesLaunched) && moreGamesLaunched)
        << "the more-games catalogue starts when the main menu has loaded";

    // Half-way loading never completes: the shown progress settles at the thread's.
    MakeMenu();
    app->mLoaded = false;
    app->mLoadingThreadStarted = true;
    app->mLoadingTaskCount = 10;
    app->mLoadingTasksDone = 5;
    for (int i = 0; i < 3000; ++i) menu->Update();
    EXPECT_FALSE(menu->mLoadingComplete);
    EXPECT_NEAR(menu->mSmoothedProgress, 0.5f, 0.001f);
    EXPECT_EQ(app->mInterfaceState, 0);
}

TEST_F(MainMenuTest, PartnerLogosRunBeforeLoadingIsFollowedAndAMissingLogoIsSkipped) {
    ImageLib::Image logo(8, 8);
    std::fill(logo.GetBits(), logo.GetBits() + 64, Argb(255, 0, 0));
    const std::string path = roots.Data() + "/logo.png";
    ASSERT_TRUE(ImageLib::WritePNGImage(path, &logo));
    app->SetInteger("NumLogos", 2);
    app->SetString("Logo1File", ToWString(path));
    app->SetString("Logo2File", ToWString(roots.Data() + "/missing.png"));
    MakeMenu();
    ASSERT_EQ(menu->mPartnerLogos.size(), 1u);
    EXPECT_EQ(menu->mPartnerLogos[0].mHoldFrames, 300);
    EXPECT_TRUE(menu->mPartnerLogos[0].mImage->HasImageFlag(8));
    for (int i = 0; i < 51; ++i) menu->Update();
    EXPECT_EQ(menu->mPartnerLogos[0].mAlpha, 255); // faded in over 51 frames
    menu->mCurve.SetConstant(1);
    DrawScreen(); // the logo in the middle of the black loader
    EXPECT_TRUE(widgettest::ColorNear(Pixel(app->mWidth / 2, app->mHeight / 2), Argb(255, 0, 0)));
    EXPECT_EQ(Pixel(app->mWidth / 2 + 6, app->mHeight / 2), Argb(0, 0, 0));
    for (int i = 0; i < 300; ++i) menu->Update();
    EXPECT_EQ(menu->mPartnerLogos[0].mAlpha, 250); // held 300 frames, fading out
    for (int i = 0; i < 50; ++i) menu->Update();
    EXPECT_TRUE(menu->mPartnerLogos.empty());
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    menu->Update();
    EXPECT_GT(menu->mSmoothedProgress, 0.0f);
}

TEST_F(MainMenuTest, ANamedPlayerGetsTheWelcomeOnceThePushRegistrationOncePerInstallAndTheServices) {
    MakeMenu();
    UpdateUntilComplete();
    EXPECT_EQ(app->mQueuedVoiceId, -1); // the post-load steps start on the next frame
    EXPECT_FALSE(MainMenu::sServicesStarted);
    menu->Update();
    EXPECT_EQ(app->mQueuedVoiceId, 77);
    EXPECT_EQ(PushRegistrations(), 1u);
    bool stored = false;
    EXPECT_TRUE(app->RegistryReadBoolean("NotificationFlowDone", &stored));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(MainMenu::sServicesStarted);
    EXPECT_EQ(wrapper()->mUserId, app->mMetricsManager->DeviceId());
    EXPECT_FALSE(app->IsMainMenuAdDone()); // no marketing ad is ever ready here: the step waits

    app->mQueuedVoiceId = -1;
    PNSService::Cleanup();
    for (int i = 0; i < 5; ++i) menu->Update();
    EXPECT_EQ(app->mQueuedVoiceId, -1);
    EXPECT_EQ(PushRegistrations(), 1u);

    // A later run reads the stored flag and does not register again.
    app->mNotificationFlowDone = false;
    ASSERT_TRUE(app->RegistryReadBoolean("NotificationFlowDone", &app->mNotificationFlowDone));
    MakeMenu();
    UpdateUntilComplete();
    menu->Update();
    EXPECT_EQ(PushRegistrations(), 1u);
}

TEST_F(MainMenuTest, WithoutAPlayerTheNewPlayerScreenOpensAndNothingElseStarts) {
    profile.mName.clear();
    MakeMenu();
    UpdateUntilComplete();
    EXPECT_EQ(app->mInterfaceState, 1);
    menu->Update();
    EXPECT_EQ(app->mInterfaceState, 9);
    EXPECT_EQ(app->mQueuedVoiceId, -1);
    EXPECT_EQ(PushRegistrations(), 0u);
    EXPECT_FALSE(MainMenu::sServicesStarted);
}

TEST_F(MainMenuTest, AnAbandonedNewPlayerEntryReloadsTheRememberedProfile) {
    profile.mName = L"Bob";
    ASSERT_TRUE(profile.WriteProfile());
    profile.mName.clear();
    app->mProfileBeforeNewUser = L"Bob";
    MakeMenu();
    UpdateUntilComplete();
    menu->Update();
    EXPECT_EQ(profile.mName, L"Bob");
    EXPECT_TRUE(app->mProfileBeforeNewUser.empty());
    EXPECT_EQ(app->mInterfaceState, 1); // no new-player screen
}

TEST_F(MainMenuTest, ACorruptedProfileIsWrittenOnceAndReportedWhenNoOtherDialogIsOpen) {
    MakeMenu();
    UpdateUntilComplete();
    profile.mToolCharges[0] = 5000000; // a corruption mark
    ASSERT_TRUE(app->IsProfileCorrupted());
    app->DoDialog(33, true, L"Other", L"", L"", 0);
    const std::string file = profile.GetProfilePath();
    std::filesystem::remove(file);
    menu->Update();
    EXPECT_TRUE(std::filesystem::exists(file)); // written back once
    std::filesystem::remove(file);
    for (int i = 0; i < 10; ++i) menu->Update();
    EXPECT_FALSE(std::filesystem::exists(file)); // not again while the other dialog stays
    EXPECT_EQ(app->GetDialog(82), nullptr);
    EXPECT_FALSE(MainMenu::sServicesStarted); // they wait for a sound profile
    app->KillDialog(33);
    menu->Update();
    EXPECT_NE(app->GetDialog(82), nullptr);
    EXPECT_FALSE(app->IsProfileCorrupted());
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(MainMenuTest, TheTitleFadesInOnceTheAgeIsKnownAndOutWhenTheMenuHides) {
    app->mPlayerAge = 0;
    MakeMenu();
    UpdateUntilComplete();
    menu->GoToPage(0, false);
    EXPECT_FALSE(menu->mTitleShowing);
    app->mPlayerAge = 40;
    menu->GoToPage(0, false);
    EXPECT_TRUE(menu->mTitleShowing);
    for (int i = 0; i < 200; ++i) menu->Update();
    EXPECT_FLOAT_EQ(menu->mTitleAlpha.GetOutVal(), 1.0f);
    EXPECT_GT(menu->mProfileStrip->mFadeRate, 0.0f); // the strip fades in with it
    app->GoToInterfaceState(2, false);
    EXPECT_FALSE(menu->mTitleShowing);
    for (int i = 0; i < 200; ++i) menu->Update();
    EXPECT_FLOAT_EQ(menu->mTitleAlpha.GetOutVal(), 0.0f);
}

// The texts a frame of the tree draws where they can be seen.
struct VisibleTexts : TextObserver {
    void TextDrawn(const Graphics&, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>&,
                   const Color& color) override {
        if (color.mAlpha != 0) texts.push_back(text);
    }
    bool Has(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<std::wstring> texts;
};

// While no player exists yet (the consent notice left unanswered holds the
// new-player screen back, as a dialog does here) the menu greets no one: the
// profile strip stays out of sight, and greets the player named on the
// new-player screen when the menu shows again.
TEST_F(MainMenuTest, TheProfileStripGreetsNoOneBeforeAPlayerIsNamed) {
    profile.mName.clear();
    app->mPlayerAge = 10; // as the consent's time-out reports it
    MakeMenu();
    UpdateUntilComplete();
    app->DoNoNetworkDialog(L"OFFLINE");
    menu->GoToPage(0, false);
    const auto frame = [&] {
        for (int i = 0; i < 60; ++i) {
            menu->Update();
            menu->mProfileStrip->Update();
            ++app->mUpdateCount;
        }
        VisibleTexts drawn;
        Graphics::SetTextObserver(&drawn);
        DrawInto(&screen);
        Graphics::SetTextObserver(nullptr);
        return drawn;
    };
    EXPECT_FALSE(frame().Has(menu->mProfileStrip->mGreeting->mText)) << "the strip greets an empty name";
    EXPECT_EQ(app->mInterfaceState, 1);
    app->KillDialog(69);
    profile.mName = L"Ada";
    menu->Show(); // back from the new-player screen
    const VisibleTexts named = frame();
    EXPECT_TRUE(named.Has(L"Welcome,"));
    EXPECT_TRUE(named.Has(L"Ada"));
}

TEST_F(MainMenuTest, TouchesBeforeLoadingCompletesReachNothing) {
    MakeMenu();
    menu->Update();
    Touch touch = widgettest::MakeTouch(app->mWidth / 2, app->mHeight - 40, 1);
    menu->TouchBegan(&touch);
    EXPECT_FALSE(menu->mIsDown);
    UpdateUntilComplete();
    app->mPlayerAge = 40;
    menu->GoToPage(0, false);
    for (int i = 0; i < 60; ++i) menu->Update();
    // The profile strip answers a tap with the edit-profile screen.
    MainMenuProfile* strip = menu->mProfileStrip;
    const TPoint<int> at = strip->GetAbsPos();
    touch = widgettest::MakeTouch(at.x + strip->mWidth / 2, at.y + strip->mHeight / 2, 2);
    manager()->TouchBegan(&touch);
    touch.mTimestamp = 2.1;
    manager()->TouchEnded(&touch);
    EXPECT_EQ(app->mInterfaceState, 8);
}

TEST_F(MainMenuTest, InGameTheMenuArtIsReleasedAndTheNextShowLoadsItAgain) {
    MakeMenu();
    UpdateUntilComplete();
    const auto listed = [] {
        return std::count(Qv3App::mLoadedGroups.begin(), Qv3App::mLoadedGroups.end(), "MainMenu") == 1;
    };
    EXPECT_TRUE(listed());
    app->GoToInterfaceState(21, false);
    for (int i = 0; i < 200 && menu->mWidgetState != Qv3Widget::STATE_HIDDEN; ++i) menu->Update();
    ASSERT_EQ(menu->mWidgetState, Qv3Widget::STATE_HIDDEN);
    EXPECT_FALSE(listed());
    EXPECT_FALSE(menu->mProfileStrip->mVisible);
    EXPECT_EQ(menu->mX, 0); // it hid in place
    app->GoToInterfaceState(1, false);
    EXPECT_TRUE(listed());
    EXPECT_TRUE(menu->mProfileStrip->mVisible);
}

} // namespace
} // namespace gametest
