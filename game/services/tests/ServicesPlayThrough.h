#pragma once

// The game headless on the built content with the services SDK's real
// modules on loopback, and the consent form played as the player would:
// what the tests of the game on its services share.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/online/MetricsManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/Wendrel.h"
#include "game/services/tests/ServicesLoopback.h"
#include "hostkit/adsim/IronSource.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/WebPage.h"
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

    // How long a wait for the work of the services' own threads may last
    // (the modules' worker threads, the ads SDK's simulator, the loopback
    // servers): far beyond any run, loaded or not.
    static constexpr auto kServicesPatience = std::chrono::minutes(2);
    // Runs the game's steps, serving the main queue, until a condition that
    // the services' threads bring about holds. Those threads run on the real
    // clock, which a loaded machine slows down, so the wait is measured on it.
    bool AwaitServices(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + kServicesPatience;
        while (!(hostkit::dispatch::RunMainTasks() >= 0 && condition())) {
            if (std::chrono::steady_clock::now() > end) return false;
            app->UpdateAppStep(nullptr);
        }
        return true;
    }

    // The cap, on the game's clock, of a wait for what the services do in
    // real time (the loopback servers, the web engine's pages): far beyond
    // what they take on a loaded machine, where the game's steps run on
    // meanwhile.
    static constexpr uint64_t kServicesMs = 600000;

    // The game ended and started again on the same data folder: the process
    // forgets all it knew, the services' modules with it.
    void Restart() {
        app->mProfile->WriteProfile();
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        wendrel::Wendrel::getInstance().resetForTesting();
        hostkit::dispatch::testing::Drain();
        hostkit::privacy::testing::Reset();
        Vilo::MainMenu::sServicesStarted = false;
        hostkit::record::Clear();
        ASSERT_NO_FATAL_FAILURE(StartApp());
    }
    static bool FlowDone() {
        const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
        return wrapper != nullptr && wrapper->IsConsentFlowDone();
    }
    bool ConsentFlowDone() { return RunServedUntil(FlowDone, kServicesMs); }

    // What the SDKs were told of personalised ads since the start (or the
    // last restart): Firebase's "allow_personalized_ads" and the ad
    // network's consent and do-not-sell flags.
    struct PersonalisedAds {
        std::vector<std::string> firebase;
        std::vector<bool> consent, doNotSell;
    };
    static PersonalisedAds ToldOfPersonalisedAds() {
        PersonalisedAds told;
        for (const hostkit::record::Call& call : hostkit::record::Calls("sim.analytics"))
            if (call.name == "SetUserProperty" && call.args.Find("name")->AsText() == "allow_personalized_ads")
                told.firebase.push_back(call.args.Find("value")->AsText());
        for (const hostkit::record::Call& call : hostkit::record::Calls("sim.ads.max"))
            if (call.name == "privacy.setHasUserConsent")
                told.consent.push_back(call.args.AsBool(false));
            else if (call.name == "privacy.setDoNotSell")
                told.doNotSell.push_back(call.args.AsBool(false));
        return told;
    }
    // Once Firebase and the ad network have been told.
    PersonalisedAds AwaitToldOfPersonalisedAds() {
        PersonalisedAds told;
        RunServedUntil([&] {
            told = ToldOfPersonalisedAds();
            return !told.firebase.empty() && !(told.consent.empty() && told.doNotSell.empty());
        }, kServicesMs);
        return told;
    }
    // Told at least once, and each time the value.
    template <typename T>
    static ::testing::AssertionResult AllAre(const std::vector<T>& told, const T& value) {
        if (!told.empty() && std::all_of(told.begin(), told.end(), [&](const T& t) { return t == value; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "told " << ::testing::PrintToString(told) << ", not always "
                                             << ::testing::PrintToString(value);
    }

    // The page the form shows ("notice", "age_gate", "ads_consent" ...);
    // empty while it shows none.
    static std::string ShownPage(hostkit::web::WebView& page) {
        const std::optional<std::string> id =
            hostkit::testing::Evaluate(page, "(document.querySelector('.page.shown') || {id: ''}).id");
        const auto parsed = nlohmann::json::parse(id.value_or(""), nullptr, false);
        return parsed.is_string() ? parsed.get<std::string>() : std::string();
    }
    // The consent form on screen, once the consent module has loaded it and
    // the page shows its first question.
    std::shared_ptr<ulqcentralservices::UlqConsentView> Form() {
        auto platform =
            std::static_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
        if (platform == nullptr) return nullptr;
        std::shared_ptr<ulqcentralservices::UlqConsentView> view;
        // The module asks the loopback servers in real time: the steps keep
        // pace with them, so that the consent's time-out on the game's clock
        // does not come first.
        AwaitServices([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return (view = platform->consentUI()->view()) != nullptr;
        });
        const bool shown = view && hostkit::testing::WaitFor([&] {
            return view->controller() && view->controller()->presented() && !ShownPage(view->webView()).empty();
        });
        return shown ? view : nullptr;
    }
    // The form played as the player would, by taps at its controls in the
    // window (the birth month and year chosen in the lists they open) until
    // it closes: the notice accepted, the birth month entered, the ads
    // consent given or refused, the privacy settings' card closed. asked
    // gets the form's pages in turn.
    void AnswerForm(const std::string& birthMonth, bool ads, std::vector<std::string>* asked = nullptr) {
        std::shared_ptr<ulqcentralservices::UlqConsentView> view = Form();
        ASSERT_NE(view, nullptr);
        hostkit::web::WebView& page = view->webView();
        for (std::string shown = ShownPage(page); view->controller() != nullptr; shown = ShownPage(page)) {
            if (asked)
                asked->push_back(shown);
            if (shown == "notice") {
                ASSERT_TRUE(hostkit::testing::Tap(page, "#notice button.main"));
            } else if (shown == "age_gate") {
                ASSERT_TRUE(hostkit::testing::ChooseOption(page, "#month", birthMonth.substr(5, 2)));
                ASSERT_TRUE(hostkit::testing::ChooseOption(page, "#year", birthMonth.substr(0, 4)));
                ASSERT_TRUE(hostkit::testing::Tap(page, "#age_gate button.main"));
            } else if (shown == "ads_consent") {
                ASSERT_TRUE(
                    hostkit::testing::Tap(page, ads ? "#ads_consent button.main" : "#ads_consent button:not(.main)"));
            } else if (shown == "settings") { // closed, the system's settings left unopened
                ASSERT_TRUE(hostkit::testing::Tap(page, "#settings button:not(.main)"));
            } else {
                FAIL() << "the form shows " << shown;
            }
            // The next question, or the form closed.
            ASSERT_TRUE(hostkit::testing::WaitFor([&] { return !view->controller() || ShownPage(page) != shown; }))
                << shown;
        }
        RunFor(20);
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
        ASSERT_TRUE(AwaitServices([] { return hostkit::adsim::ironsource::Initializations() == 1; }));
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
    // The fields of every report queued since the last call, oldest first.
    std::vector<std::map<std::string, std::string>> TakeReports() {
        std::vector<std::map<std::string, std::string>> reports;
        for (const auto& queued : app->mMetricsManager->mReports) {
            std::map<std::string, std::string>& fields = reports.emplace_back();
            const Vilo::StructuredData::Value* root = queued->mData.Root();
            for (const Vilo::StructuredData::Value* v = root->FirstChild(); v != root->ChildrenEnd(); v = v->Next())
                fields[v->Name()] = v->StringValue();
        }
        app->mMetricsManager->mReports.clear();
        return reports;
    }
    // "Source Subtype Subtype2" of the UI-behaviour reports queued since the
    // last call whose source holds the text.
    std::vector<std::string> UIReports(const std::string& source) {
        std::vector<std::string> found;
        for (auto& fields : TakeReports())
            if (fields["Source"].find(source) != std::string::npos)
                found.push_back(fields["Source"] + " " + fields["Subtype"] + " " + fields["Subtype2"]);
        return found;
    }

    ServicesLoopback services;
};

} // namespace gametest
