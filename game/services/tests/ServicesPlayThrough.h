#pragma once

// The game headless on the built content with the services SDK's real
// modules on loopback, and the consent form played as the player would:
// what the tests of the game on its services share.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/online/MetricsManager.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/Wendrel.h"
#include "game/services/tests/ServicesLoopback.h"
#include "hostkit/adsim/IronSource.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace gametest {

class ServicesPlayThroughTest : public playthrough::PlayThroughTest {
protected:
    ServicesPlayThroughTest() {
        hostkit::adsim::testing::Reset();
        hostkit::clock::testing::SetWall(1767225600); // 2026-01-01: the form's birth dates give the ages
        // The main run loop serves the main dispatch queue, as the host's
        // application loop does (the web view and the ads module report there).
        hostkit::dispatch::SetMainQueueWake([] {
            hostkit::runloop::RunLoop::Main().Post([] { hostkit::dispatch::RunMainTasks(); });
        });
    }
    ~ServicesPlayThroughTest() override {
        hostkit::dispatch::SetMainQueueWake({});
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        wendrel::Wendrel::getInstance().resetForTesting();
        hostkit::dispatch::testing::Drain();
        hostkit::adsim::testing::Reset();
    }

    // The consent form on screen, once the consent module has loaded it.
    std::shared_ptr<ulqcentralservices::UlqConsentView> Form() {
        auto platform =
            std::static_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
        if (platform == nullptr) return nullptr;
        std::shared_ptr<ulqcentralservices::UlqConsentView> view;
        RunUntil([&] {
            view = platform->consentUI()->view();
            return view != nullptr && !hostkit::web::sim::Scripts(view->webView()).empty();
        }, 5000);
        return view;
    }
    // The form played as the player would: loaded, notice accepted, the ads
    // consent given or refused, the birth month entered and the form closed.
    void AnswerForm(const std::string& birthMonth, bool ads) {
        std::shared_ptr<ulqcentralservices::UlqConsentView> view = Form();
        ASSERT_NE(view, nullptr);
        const std::string dismiss =
            "consent://?action=dismiss&status=" +
            ulqcentralservices::urlEncode(nlohmann::json{{"date_of_birth", birthMonth}}.dump());
        for (const std::string& step : {std::string("consent://?action=load_complete&status=ok"),
                                        std::string("consent://?action=event&status=NOTICE_ACCEPTED"),
                                        std::string("consent://?action=event&status=") +
                                            (ads ? "ADS_CONSENT_ACCEPTED" : "ADS_CONSENT_DECLINED"),
                                        dismiss}) {
            hostkit::web::sim::Navigate(view->webView(), step);
            RunFor(20);
        }
    }

    // The main menu reached through the consent form (whose answer, with the
    // user id, lets the ads module start ironSource), metrics sampled whole;
    // adsExtra is merged into the ads module's block.
    void ReachMainMenuOnServices(const nlohmann::json& adsExtra = nlohmann::json::object()) {
        WriteIronSourceConfigs(adsExtra);
        ASSERT_NO_FATAL_FAILURE(StartApp());
        ASSERT_NO_FATAL_FAILURE(AnswerForm("1990-01", true));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        ASSERT_TRUE(RunUntil([] { return hostkit::adsim::ironsource::Initializations() == 1; }, 10000));
        app->mMetricsEnabled = true;
        app->mMetricsManager->SetDefaultThrottle(1.0);
        app->mMetricsManager->mReports.clear();
    }
    // The configurations, the ads module's on ironSource.
    void WriteIronSourceConfigs(const nlohmann::json& adsExtra) {
        services.WriteConfigs(roots);
        nlohmann::json ads = {
            {"csdk",
             {{"ulqAds",
               {{"components", {{"interstitial", "ironSource"}, {"rewardedInterstitial", "ironSource"}}},
                {"ironSource",
                 {{"appKey", ServicesLoopback::kAdsKey},
                  {"interstitialPlacementMapping", {{"*", "DefaultInterstitial"}}},
                  {"rewardedInterstitialPlacementMapping", {{"*", "DefaultRewardedVideo"}}}}}}}}}};
        ads["csdk"]["ulqAds"].merge_patch(adsExtra);
        std::filesystem::remove(roots.Content() + "/UlqAdsIOSConfigProd.json");
        roots.WriteContent("UlqAdsIOSConfigProd.json", ads.dump());
    }
    // How often the simulated ironSource SDK was asked the call.
    static size_t IronSourceCalls(const std::string& name) {
        size_t calls = 0;
        for (const hostkit::record::Call& call : hostkit::record::Calls("sim.ads.ironsource")) calls += call.name == name;
        return calls;
    }
    // "Source Subtype Subtype2" of the UI-behaviour reports queued since the
    // last call whose source holds the text.
    std::vector<std::string> UIReports(const std::string& source) {
        std::vector<std::string> found;
        for (const auto& queued : app->mMetricsManager->mReports) {
            std::map<std::string, std::string> fields;
            const Vilo::StructuredData::Value* root = queued->mData.Root();
            for (const Vilo::StructuredData::Value* v = root->FirstChild(); v != root->ChildrenEnd(); v = v->Next())
                fields[v->Name()] = v->StringValue();
            if (fields["Source"].find(source) != std::string::npos)
                found.push_back(fields["Source"] + " " + fields["Subtype"] + " " + fields["Subtype2"]);
        }
        app->mMetricsManager->mReports.clear();
        return found;
    }

    ServicesLoopback services;
};

} // namespace gametest
