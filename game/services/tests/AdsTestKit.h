#pragma once

// The ads tests' fixture: the headless game with its ad controllers, the ads
// facade over a fake ads module, and the results the rewarded videos handed
// to the ad controller.

#include <memory>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/AdMobController.h"
#include "game/services/AdsModule.h"
#include "game/services/AdvertisingListener.h"
#include "game/services/SuperSonicController.h"
#include "game/services/tests/FakeAdvertising.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"

namespace adstest {

// Music that counts its pauses and resumes.
struct AdCountingMusic : Vilo::MusicInterface {
    int pauses = 0;
    int resumes = 0;
    void PauseAllMusic() override { ++pauses; }
    void ResumeAllMusic() override { ++resumes; }
};

// The ad controller, recording each rewarded-video result it is handed.
class RecordingAdController : public Vilo::AdMobController {
public:
    void ResumeSSRewardedVideo(bool granted) override {
        results.push_back(granted);
        AdMobController::ResumeSSRewardedVideo(granted);
    }
    std::vector<bool> results;
};

class AdsTest : public gametest::ShellTest {
protected:
    AdsTest() {
        module->setAdvertisingListener(std::make_shared<Ostrel::AdvertisingListener>());
        // The events reach the game on the main thread.
        module->onDelivered = [] { hostkit::dispatch::RunMainTasks(); };
        ads().SetModuleSource([m = module] { return m; });
        ads().ResetRetries();
        RenewAdController();
        hostkit::log::Capture(true);
    }
    ~AdsTest() override {
        ads().SetModuleSource(Ostrel::AdsModule::HubModule);
        ads().ResetRetries();
        ads().rewardedShowing = ads().interstitialShowing = false;
        hostkit::log::Capture(false);
    }

    // A new recording ad controller for the application, with new shared
    // banner and interstitial controllers: those go with the last ad
    // controller, so the old one goes first.
    void RenewAdController() {
        app->mAdController.reset();
        auto controller = std::make_unique<RecordingAdController>();
        adController = controller.get();
        app->mAdController = std::move(controller);
    }

    static Ostrel::AdsModule& ads() { return *Ostrel::AdsModule::GetInstance(); }
    Vilo::SuperSonicController& videos() { return *app->mRewardedVideoController; }
    // A rewarded video is loaded and the game has asked for it.
    void ShowVideo(const char* placement) {
        module->loaded.insert("rewardedInterstitial DefaultRewardedVideo");
        ASSERT_TRUE(adController->ShowSSRewardedVideo(placement));
    }
    // Moves the virtual clock on, firing the main loop's timers on the way.
    static void Wait(uint64_t ms) { hostkit::runloop::testing::RunFor(ms); }
    // The captured log lines that contain the text.
    static int LogLinesWith(const std::string& text) {
        int count = 0;
        for (const hostkit::log::Line& line : hostkit::log::Take())
            if (line.text.find(text) != std::string::npos) ++count;
        return count;
    }

    std::shared_ptr<FakeAdvertising> module = std::make_shared<FakeAdvertising>();
    RecordingAdController* adController = nullptr;
};

// The ads fixture with an application delegate, whose frames a full-screen
// ad pauses, and music that counts: what the interstitial tests share.
class FullScreenAdsTest : public AdsTest {
protected:
    FullScreenAdsTest() {
        RenewAdController(); // made while the delegate is there to hear
        savedMusic = app->mMusicInterface;
        app->mMusicInterface = &music;
        TakeReports();
    }
    ~FullScreenAdsTest() override { app->mMusicInterface = savedMusic; }

    // The "InterstitialAd" "Close" reports queued since the last call.
    int Closes() {
        int closes = 0;
        for (const gametest::Report& report : TakeReports())
            closes += Field(report, "Source") == "InterstitialAd" && Field(report, "Subtype") == "Close" &&
                      Field(report, "Subtype2") == "<absent>";
        return closes;
    }

    ViloApplicationDelegate delegate;
    AdCountingMusic music;
    Vilo::MusicInterface* savedMusic = nullptr;
};

} // namespace adstest
