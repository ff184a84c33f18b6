#include <gtest/gtest.h>

#include <thread>
#include <nlohmann/json.hpp>

#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/base64.h"
#include "platforms/common/ulqcentralservices/tests/ConsentKit.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;

// The game's side: every callback as a line, in order.
class GameCallback : public IConsent::Callback {
public:
    // The error part is added only when there is one, so an expected line without "error=" also
    // proves that the run ended without an error.
    void onShowConsent(const IConsent::ShowConsentResult& result) override {
        calls.Set(result.event + " " + result.where + (result.error.empty() ? "" : " error=" + result.error));
    }
    // Flattens the whole status into one line, so that one string comparison checks every field in
    // it. The two digits after "att=" are applies and accepted: "att=11" is a prompt that applied
    // and was accepted, "att=00" is neither.
    void onConsentUpdate(const IConsent::ConsentUpdateResult& r) override {
        const auto b = [](bool v) { return v ? "1" : "0"; };
        const auto& s = r.status;
        calls.Set("update " + r.where + " gdpr=" + b(r.gdprApplies) + " ageGate=" + b(r.ageGateApplies) +
                  " notice=" + b(s.noticeAccepted) + " ads=" + b(s.behavioralAdsAccepted) + " underAge=" +
                  b(s.underAge) + " teen=" + b(s.teen) + " att=" + b(s.attApplies) + b(s.attAccepted) +
                  (r.error.empty() ? "" : " error=" + r.error));
    }
    // Keeps every line in order of arrival; GameCalls reads them back by number, counting from 1.
    testing::Delivered<std::string> calls;
};

// Holds the one game callback that all managers of a test share, and the helpers that stand in for
// the player and the web page.
class ConsentFlowTest : public testing::ConsentTest {
protected:
    ConsentFlowTest() {
        // Set before any manager exists, so that a test can still override it ahead of its own
        // Start.
        hostkit::settings::Override("privacy.attPresent", false); // no tracking prompt unless a test wants one
        // All versions are 3, above the 2 of the built-in document, so the remote form is the one
        // shown unless a test replaces this tag or keeps it from arriving.
        tagServer.Set(CONSENT_TAG,
                      R"({"gdprApplies":true,"ageGateApplies":true,"meta":{"noticeVersion":3,"ageGateVersion":3,)"
                      R"("behavioralAdsConsentVersion":3,"appTrackingTransparencySettingsVersion":3}})",
                      {{"consentform", "<html>remote form</html>"}});
    }
    // The callback is set before the caller can reach show, so that "showStarted" is not missed.
    // Calling this twice gives two managers over the same platform data and the same game, which
    // is how a test plays a second launch.
    std::shared_ptr<PIM> Start(PIM::Settings settings = {}) {
        auto pim = Make(settings);
        pim->start(reports);
        pim->setCallback(game);
        return pim;
    }
    // Runs the main queue until the condition holds, for at most ten seconds
    // of real time; with a step the virtual clock moves on by that much each
    // round (time-outs and delays of the flow).
    bool Until(const std::function<bool()>& condition, uint64_t stepMs = 0) {
        // The deadline uses the steady clock, not the virtual one, so stepping the virtual clock
        // cannot use up the waiting time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Drains before testing, and tests before stepping: the clock does not move once the
            // condition holds. With a step of 100, a time-out of 5000 ms is reached after about 50
            // rounds.
            Drain();
            if (condition()) return true;
            if (stepMs) hostkit::clock::testing::Advance(stepMs);
            std::this_thread::yield();
        }
        // One last look, for a condition that came true during the final round.
        return condition();
    }
    // The form on screen (a new one, not after), once the platform has loaded
    // it: the clock steps (when asked) until the form is made, then stands
    // while its page loads in real time, so that the page's load time-out
    // cannot come first.
    std::shared_ptr<UlqConsentView> Form(uint64_t stepMs = 0, const std::shared_ptr<UlqConsentView>& after = nullptr) {
        std::shared_ptr<UlqConsentView> view;
        // The assignment inside the condition is intended: the view is fetched anew each round and
        // kept for the code below. Passing the earlier form as after keeps a form that is still on
        // screen from being taken for the next one.
        Until([&] { return (view = platform->consentUI()->view()) && view != after; }, stepMs);
        // The second wait has no step, so the virtual clock stands still while the page loads. The
        // form counts as loaded once a script has been run in it, and Configuration relies on that
        // script being there.
        if (view == after || !Until([&] { return !Scripts(*view).empty(); })) return nullptr;
        return view;
    }
    static std::vector<std::string> Scripts(UlqConsentView& view) { return hostkit::web::sim::Scripts(view.webView()); }
    // The configuration injected into the form.
    static Json Configuration(UlqConsentView& view) {
        // Takes the last script run in the view, so this has to be called before anything else is
        // injected into the form.
        const std::string script = Scripts(view).back();
        // Cuts out the argument of the call: from after the first bracket that follows the
        // function's name to the last ");}, 1);", which closes the call and the delayed function
        // around it. A change to the injected wrapper has to be made here too.
        const size_t start = script.find('(', script.find("setUpConsentDialog")) + 1;
        const size_t end = script.rfind(");}, 1);");
        Json argument, info;
        std::string error;
        parseJSONText(script.substr(start, end - start), argument, error);
        // The form gets its settings as JSON text inside JSON: args.info is a string, so it needs
        // a second parse.
        parseJSONText(argument["args"]["info"].get<std::string>(), info, error);
        return info;
    }
    void Play(UlqConsentView& view, const std::string& url) {
        // The drain runs what the navigation queued on the main queue, so that the effects of one
        // address are in place before the next is played.
        hostkit::web::sim::Navigate(view.webView(), url);
        Drain();
    }
    // The answer percent-encoded as the form sends it (a space as %20).
    void Dismiss(UlqConsentView& view, const Json& answer) {
        std::string status = urlEncode(dumpJSON(answer));
        // Each search goes on from the last replacement, which now starts with a percent sign, so
        // the loop moves forward and ends when no plus is left.
        for (size_t at = status.find('+'); at != std::string::npos; at = status.find('+', at))
            status.replace(at, 1, "%20");
        Play(view, "consent://?action=dismiss&status=" + status);
    }
    std::vector<std::string> GameCalls(size_t count) {
        // Waits for at least count calls but returns all that have arrived. Too few calls end the
        // wait after ten seconds and then fail the caller's comparison, and one call too many
        // shows up in it as well.
        Until([&] { return game->calls.Count() >= count; });
        std::vector<std::string> out;
        for (size_t i = 1; i <= game->calls.Count(); ++i) out.push_back(*game->calls.Wait(i));
        return out;
    }
    // The consent manager's reports, the tag service's left out.
    std::vector<std::string> ConsentReports() {
        std::vector<std::string> out;
        // Filters by the start of the line. "updateValue" and "updatePPS" are spelled out because
        // other update reports, such as "updateQoTargetedMarketing", belong to the consent manager
        // and must stay.
        for (const std::string& line : reports->Reports())
            if (line.rfind("tag", 0) != 0 && line.rfind("payload", 0) != 0 && line.rfind("updateValue", 0) != 0 &&
                line.rfind("updatePPS", 0) != 0)
                out.push_back(line);
        return out;
    }
    std::string Store(const std::string& store, const std::string& key) {
        std::map<std::string, std::string> values;
        platform->readProperties(store, {key}, values);
        // A missing key reads as "(absent)", which keeps it apart from a key stored with an empty
        // text.
        return values.count(key) ? values[key] : "(absent)";
    }

    // Shared by every manager that Start makes, so the calls of a second manager are counted on
    // top of those of the first.
    std::shared_ptr<GameCallback> game = std::make_shared<GameCallback>();
};

TEST_F(ConsentFlowTest, LaunchShowsTheFormAndRecordsTheAnswers) {
    hostkit::clock::testing::SetWall(1767225600); // 2026-01-01
    auto pim = Start();
    // Both calls come before the queue is drained. The exact list of callbacks further down would
    // show a second "showStarted" if the second call had begun a run of its own.
    pim->show("launch");
    pim->show("launch"); // refused while the first runs
    auto view = Form();
    ASSERT_TRUE(view);
    const Json config = Configuration(*view);
    // The remote document is opened from a local copy whose file name is the MD5 of its content,
    // so the expected path also proves that the right document was stored.
    EXPECT_EQ(config["consent_form_url"],
              "file://" + platform->privateFilePath("payloads/" + testing::Md5Hex("<html>remote form</html>")));
    EXPECT_EQ(config["show_terms_update"], true);
    EXPECT_EQ(config["notice_seen"], false); // a first start: the form welcomes the player to the terms
    EXPECT_EQ(config["show_age_gate"], true);
    EXPECT_EQ(config["show_ads_consent"], true);
    EXPECT_EQ(config["twoPasses"], false);
    EXPECT_EQ(config["plat"], "ios");
    Play(*view, "consent://?action=load_complete&status=ok");
    // %5F is an underscore: the status has to be decoded before it is compared with the known
    // event names.
    Play(*view, "consent://?action=event&status=NOTICE%5FACCEPTED");
    Play(*view, "consent://?action=event&status=ADS_CONSENT_ACCEPTED");
    Play(*view, "consent://?action=event&status=AGE_GATE_SHOWN");
    Dismiss(*view, {{"date_of_birth", "1990-01"}, {"marketing", "no"}});
    EXPECT_EQ(GameCalls(3), (std::vector<std::string>{
                                "showStarted launch",
                                "update launch gdpr=1 ageGate=1 notice=1 ads=1 underAge=0 teen=0 att=00",
                                "showFinished launch",
                            }));
    // Compares the complete list, so the order of the reports counts as well. Born in 1990-01, the
    // player is 35 on 2026-01-01, not 36, because the birth month has not passed yet.
    EXPECT_EQ(ConsentReports(),
              (std::vector<std::string>{
                  "consentEvent launch CONSENT_FLOW_START  V2 null",
                  "consentEvent launch NOTICE_ACCEPTED  GDPR {\"ver\": 3}",
                  "consentEvent launch CONSENT_ACCEPTED AD_PERSONALIZATION GDPR {\"ver\": 3}",
                  "consentEvent launch AGE_GATE_SHOWN  AGE_GATE {\"ver\": 3}",
                  "ageEvent false false false 01 true",
                  "consentEvent launch UNDER_AGE  AGE_GATE {\"teen\": 0, \"under_age\": 0}",
                  "updateQoTargetedMarketing 0",
                  "consentStatusUpdated gdpr=1 ccpa=00 notice=1 ads=1 ageGate=1 underAge=0 age=35 pre=0 teen=0 "
                  "att=00 locale=" + platform->getLanguage() + " marketing=0",
              }));
    // The birth month is stored as Base64 text, not as plain text.
    EXPECT_EQ(Store(PAGEGATE, PROP_AGE), Base64::Encode("1990-01"));
    EXPECT_EQ(Store(PGDPR, PROP_APPLY), "true");
    EXPECT_EQ(Store(PMARKETING, PROP_SHOW_MARKETING), "no");
    const std::string consentLog = Log();
    // Each answer is logged with version 3, that of the document shown. The next run compares
    // against these versions to decide what to ask again.
    for (const std::string type : {"NOTICE", "AGE_GATE", "BEHAVIORAL_ADS_CONSENT"})
        EXPECT_NE(consentLog.find("\"type\": \"" + type + "\", \"version\": 3"), std::string::npos) << consentLog;
    EXPECT_TRUE(pim->isSettingsUIInteractable());
    // The birth year must not appear in any log line; the redacted line below shows that the date
    // was logged about and masked, not just left out.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("1990"), std::string::npos) << line;
    EXPECT_TRUE(log.Has("date of birth: <redacted>"));

    // A second run over the same data asks nothing already answered.
    auto again = Start();
    // Nothing is left to ask, so no form opens and no "showStarted" comes: the three earlier calls
    // plus one update make four.
    again->show("launch");
    EXPECT_EQ(GameCalls(4).back(), "update launch gdpr=1 ageGate=1 notice=1 ads=1 underAge=0 teen=0 att=00");
    // "TOS" always shows the notice page.
    again->show("TOS");
    view = Form();
    ASSERT_TRUE(view);
    EXPECT_EQ(Configuration(*view)["show_terms_update"], true);
    EXPECT_EQ(Configuration(*view)["notice_seen"], true); // answered before: the form says what changed
    EXPECT_EQ(Configuration(*view)["show_age_gate"], false);
}

TEST_F(ConsentFlowTest, ATimedOutLoadUsesTheBuiltInFormAndAFailedFormEndsWithItsError) {
    // The fixture has stored an analytics id already. Clearing the stored one as well keeps the
    // new tags service from picking it up when it starts.
    platform->writeProperties("tagsIDs", {{"analyticsID", ""}});
    tags->setAnalyticsID(""); // lookups wait: the load times out
    auto fresh = std::make_shared<Tags>(platform, log.Config(platform), testing::TagServer::kAppID, server.Url(""),
                                        "production", "Apple", network, 5000, std::vector<std::string>{}, false,
                                        std::vector<std::string>{TAG_PRELOAD_NAME, "SDK_CONFIG_ULQADS"});
    fresh->start(scheduler, reports);
    // Built by hand because Make would bind the manager to the fixture's own tags service instead
    // of the fresh one.
    auto pim = std::make_shared<PIM>(platform, log.Config(platform), fresh, profile, PIM::Settings{});
    pim->start(reports);
    pim->setCallback(game);
    pim->show("launch");
    // The clock moves in steps of 100 ms until the load gives up and the form is made; without a
    // step the time-out would not come.
    auto view = Form(100);
    ASSERT_TRUE(view);
    EXPECT_EQ(Configuration(*view)["consent_form_url"],
              "file://" + roots.Content() + "/UlqCentralServices.bundle/consentform.html");
    ASSERT_FALSE(ConsentReports().empty());
    // The time-out is reported before anything else of the run.
    EXPECT_EQ(ConsentReports().front(), "consentEvent launch CONSENT_DOWNLOAD_TIMED_OUT  GDPR null");
    // The page's own load fails here. Its text, decoded to "Error x", has to come back in both the
    // update and "showFinished".
    Play(*view, "consent://?action=load_complete&status=Error%20x");
    EXPECT_EQ(GameCalls(3), (std::vector<std::string>{
                                "showStarted launch",
                                "update launch gdpr=0 ageGate=1 notice=1 ads=1 underAge=0 teen=0 att=00 error=Error x",
                                "showFinished launch error=Error x",
                            }));
    EXPECT_EQ(Log(), ""); // nothing recorded
    // A failed form still sends the game an update, but the status is neither reported nor written
    // to the log.
    for (const std::string& line : ConsentReports()) EXPECT_EQ(line.find("consentStatusUpdated"), std::string::npos);
}

TEST_F(ConsentFlowTest, TheTrackingPromptSplitsTheFormInTwoPasses) {
    hostkit::settings::Override("privacy.attPresent", true);
    // The three values set the state before the prompt, the answer given to it and the advertising
    // id. With the answer 3 the run reports APPLE_ATT_AUTHORIZED and ends with "att=11".
    hostkit::settings::Override("privacy.att", 0);
    hostkit::settings::Override("privacy.attAnswer", 3);
    hostkit::settings::Override("privacy.idfa", "AAAA-1");
    auto pim = Start();
    pim->show("launch");
    auto view = Form();
    ASSERT_TRUE(view);
    // The first pass leaves the ads question out, because it is asked only after the tracking
    // prompt has been answered.
    EXPECT_EQ(Configuration(*view)["show_ads_consent"], false);
    EXPECT_EQ(Configuration(*view)["twoPasses"], true);
    Play(*view, "consent://?action=load_complete&status=ok");
    // "showATT" in the answer sends the flow on to the prompt instead of ending it. The birth date
    // given here still counts in the update after the second form.
    Dismiss(*view, {{"privacy", "showATT"}, {"date_of_birth", "1990-01"}});
    // After the prompt and its delay a second form asks for the ads consent.
    std::shared_ptr<UlqConsentView> second = Form(50, view);
    ASSERT_TRUE(second);
    EXPECT_EQ(Configuration(*second)["show_ads_consent"], true);
    Play(*second, "consent://?action=load_complete&status=ok");
    Play(*second, "consent://?action=event&status=ADS_CONSENT_DECLINED");
    Dismiss(*second, Json::object());
    // There is one update and one "showFinished" for both passes, and both carry "targetedAds",
    // the name of the second. The notice reads 0 because no NOTICE_ACCEPTED was played in either
    // form.
    EXPECT_EQ(GameCalls(4), (std::vector<std::string>{
                                "showStarted launch",
                                "showStarted targetedAds",
                                "update targetedAds gdpr=1 ageGate=1 notice=0 ads=0 underAge=0 teen=0 att=11",
                                "showFinished targetedAds",
                            }));
    // The reports are looked up one by one, so their order and any other reports are left
    // unchecked in this test.
    const auto consent = ConsentReports();
    EXPECT_NE(std::find(consent.begin(), consent.end(), "consentEvent launch APPLE_ATT_SHOWN  CONSENT_FLOW null"),
              consent.end());
    EXPECT_NE(std::find(consent.begin(), consent.end(),
                        "consentEvent launch APPLE_ATT_AUTHORIZED APPLE_ATT_RESULTS CONSENT_FLOW {\"idfa\": \"AAAA-1\"}"),
              consent.end());
    EXPECT_NE(std::find(consent.begin(), consent.end(),
                        "consentEvent targetedAds CONSENT_DECLINED AD_PERSONALIZATION GDPR {\"ver\": 3}"),
              consent.end());
}

TEST_F(ConsentFlowTest, TheCMPFormDecidesTheAdsAndCCPARecordsTheOptOut) {
    // The first set of answers has a 0 in the second place of the legitimate interests; the set
    // used for "settings" differs from it only there, with a 1. That one character turns the ads
    // from 0 to 1 and the opt-out from "true" to "false".
    hostkit::settings::Override("privacy.cmpRegion", true);
    hostkit::settings::Override("privacy.cmpAnswers", Json{{"IABTCF_PurposeConsents", "1111111111"},
                                                           {"IABTCF_PurposeLegitimateInterests", "0000001111"}});
    tagServer.Set(CONSENT_TAG, R"({"gdprApplies":false})"); // no form of its own: the built-in one (versions 2)
    // Hostile stored values: an answered age gate whose stored age is junk.
    SetLog(R"([{"status":"ACCEPT","ts":1,"type":"AGE_GATE","version":3}])");
    // Neither value can be read, and the run has to go on all the same: the update reports the
    // player as neither under age nor teen.
    platform->writeProperties(PAGEGATE, {{PROP_AGE, "!!not base64"}, {PROP_UNDERAGE, "maybe"}});
    auto pim = Start();
    pim->show("launch");
    auto view = Form();
    ASSERT_TRUE(view);
    const Json config = Configuration(*view);
    EXPECT_EQ(config["show_terms_update"], true);
    // The logged answer has version 3 and the built-in document asks for 2, so the age gate counts
    // as answered even though the stored age is unreadable.
    EXPECT_EQ(config["show_age_gate"], false);
    EXPECT_EQ(config["show_ads_consent"], false); // the CMP form asks instead
    Play(*view, "consent://?action=load_complete&status=ok");
    Play(*view, "consent://?action=event&status=NOTICE_ACCEPTED");
    Dismiss(*view, Json::object());
    // Index 1 is the update, between "showStarted" and "showFinished".
    EXPECT_EQ(GameCalls(3)[1], "update launch gdpr=0 ageGate=1 notice=1 ads=0 underAge=0 teen=0 att=00");
    const auto consent = ConsentReports();
    // A refusal in the CMP form is reported with the source CMP instead of GDPR, and with version
    // 2 from the built-in document.
    EXPECT_NE(std::find(consent.begin(), consent.end(),
                        "consentEvent launch ADS_CONSENT_DECLINED AD_PERSONALIZATION CMP {\"ver\": 2}"),
              consent.end())
        << ::testing::PrintToString(consent);
    EXPECT_EQ(Store(PCCPA, PROP_APPLY), "true");
    EXPECT_EQ(Store(PCCPA, PROP_OPT), "true");
    const auto all = reports->Reports();
    EXPECT_NE(std::find(all.begin(), all.end(), "updatePPSValueWithoutUserID CCPA_OPT_OUT  bool true upsert"),
              all.end());
    EXPECT_NE(Log().find("\"status\": \"DENY\", \"ts\""), std::string::npos);

    // "settings" with the CMP on shows no form of ours, only the CMP's.
    hostkit::settings::Override("privacy.cmpAnswers", Json{{"IABTCF_PurposeConsents", "1111111111"},
                                                           {"IABTCF_PurposeLegitimateInterests", "0100001111"}});
    pim->show("settings");
    // Only one call is added to the three before, the update, since no form of the manager's own
    // was opened.
    EXPECT_EQ(GameCalls(4).back(), "update settings gdpr=0 ageGate=1 notice=1 ads=1 underAge=0 teen=0 att=00");
    EXPECT_EQ(Store(PCCPA, PROP_OPT), "false");
    EXPECT_TRUE(pim->isSettingsUIInteractable());
}

} // namespace
} // namespace ulqcentralservices
