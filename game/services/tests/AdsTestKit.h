#pragma once

// The ads tests' fixture: the headless game with its ad controllers, the ads
// facade over a fake ads module, and the results the rewarded videos handed
// to the ad controller.

#include <memory>
#include <vector>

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
        auto controller = std::make_unique<RecordingAdController>();
        adController = controller.get();
        app->mAdController = std::move(controller);
        hostkit::log::Capture(true);
    }
    ~AdsTest() override {
        ads().SetModuleSource(Ostrel::AdsModule::HubModule);
        ads().ResetRetries();
        ads().rewardedShowing = ads().interstitialShowing = false;
        hostkit::log::Capture(false);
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

} // namespace adstest
