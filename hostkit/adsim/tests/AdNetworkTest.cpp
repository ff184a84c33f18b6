/*
 * Drives the ad engine through the Max simulator and checks the order of the delegate's callbacks
 * as short texts. Each test scripts outcomes or overrides settings, makes a call, lets the
 * dispatched work run with Settle(), and compares what a Recorder noted. Where a latency is set,
 * the simulated clock must be advanced as well before an answer can arrive.
 */
#include "hostkit/adsim/AdScreen.h"
#include "hostkit/adsim/Max.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

namespace hostkit::adsim {
namespace {

// Callbacks may come from another thread, so Note() locks while it appends. The tests read calls
// without the lock, which holds only because they call Settle() first. The thread member keeps
// just the latest callback's thread.
struct Recorder : max::AdDelegate {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::thread::id thread;
    void Note(std::string c) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(c));
        thread = std::this_thread::get_id();
    }
    void didLoad(const max::Ad& ad) override { Note("loaded " + ad.networkName); }
    void didFailToLoad(const std::string&, const max::Error& e) override {
        Note("failed " + std::to_string(e.code) + " " + e.message);
    }
    void didDisplay(const max::Ad&) override { Note("displayed"); }
    void didFailToDisplay(const max::Ad&, const max::Error& e) override { Note("displayFailed " + e.message); }
    void didRewardUser(const max::Ad& ad, const max::Reward& r) override {
        Note("reward " + ad.placement + " " + std::to_string(r.amount));
    }
    void didHide(const max::Ad&) override { Note("hidden"); }
};

class AdNetworkTest : public hostkit::testing::HostTest {
protected:
    // Resetting on both sides keeps networks touched by an earlier test out of this one, and this
    // one's scripts out of the next.
    AdNetworkTest() { adsim::testing::Reset(); }
    ~AdNetworkTest() override { adsim::testing::Reset(); }
    // A failed ASSERT leaves only this function, so the test that called it goes on to its own
    // checks.
    static void Settle() { ASSERT_TRUE(dispatch::testing::Drain()); }
};

TEST_F(AdNetworkTest, ScriptedOutcomesComeFirstThenSettingsAfterTheLatency) {
    settings::Override("sim.ads.max.latencyMs", 500);
    settings::Override("sim.ads.max.fill", false);
    auto ad = max::RewardedAd::shared("u1");
    auto rec = std::make_shared<Recorder>();
    ad->setDelegate(rec);
    // The scripted fill wins although the fill setting is already false; the setting decides only
    // the second load.
    max::Network().ScriptLoad("u1", LoadOutcome::FilledBy("NET"));
    ad->load();
    Settle();
    EXPECT_TRUE(rec->calls.empty()) << "nothing before the latency";
    clock::testing::Advance(500);
    Settle();
    ASSERT_EQ(rec->calls, std::vector<std::string>{"loaded NET"});
    EXPECT_TRUE(ad->isReady());
    ad->load(); // the queue is empty: the settings say no fill
    clock::testing::Advance(500);
    Settle();
    EXPECT_EQ(rec->calls.back(), "failed 204 No Fill");
    EXPECT_FALSE(ad->isReady());
    // Two loads make two records: setting the delegate and asking isReady() leave none.
    EXPECT_EQ(record::Calls("sim.ads.max").size(), 2u);
}

TEST_F(AdNetworkTest, AnUnansweredLoadGivesWayToTheNext) {
    auto ad = max::RewardedAd::shared("u1");
    auto rec = std::make_shared<Recorder>();
    ad->setDelegate(rec);
    max::Network().ScriptLoad("u1", LoadOutcome::Unanswered());
    ad->load();
    Settle();
    EXPECT_TRUE(rec->calls.empty());
    // No script is left, so the second load is filled by default and names the network itself,
    // "max", as the filler.
    ad->load();
    Settle();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"loaded max"});
}

TEST_F(AdNetworkTest, ShowRunsTheAdToItsEndOrFailsOnTheSdkThread) {
    settings::Override("sim.ads.max.thread", "sdk");
    auto ad = max::RewardedAd::shared("u1");
    auto rec = std::make_shared<Recorder>();
    ad->setDelegate(rec);
    // Showing before any load is answered through the delegate, not by a return value.
    ad->show("early", std::nullopt);
    Settle();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"displayFailed Ad not ready"});
    // The sdk thread setting is what moves callbacks off the test's own thread.
    EXPECT_NE(rec->thread, std::this_thread::get_id());
    ad->load();
    Settle();
    max::Network().ScriptShow("u1", ShowOutcome::Rewarding(7));
    ad->show("coins,50", "data");
    Settle();
    // The placement text is passed through whole and not parsed: "coins,50" comes back as it was
    // given, and the amount 7 is the scripted one. The reward precedes the hiding.
    std::vector<std::string> expected{"displayFailed Ad not ready", "loaded max", "displayed", "reward coins,50 7",
                                      "hidden"};
    EXPECT_EQ(rec->calls, expected);
    // Outcomes are scripted by the bare unit id, but the state is kept under the id prefixed with
    // its format.
    EXPECT_EQ(max::Network().State("rewarded:u1"), UnitState::Hidden);
}

TEST_F(AdNetworkTest, WaterfallSkipsARefusingAdapterSlot) {
    settings::Override("sim.ads.max.waterfall", nlohmann::json::array({"Mintegral", "Vungle"}));
    // The first slot refuses, so the load falls to the second and the ad carries that adapter's
    // name.
    settings::Override("sim.ads.max.adapters.Mintegral.fill", false);
    auto ad = std::make_shared<max::InterstitialAd>("i1");
    auto rec = std::make_shared<Recorder>();
    ad->setDelegate(rec);
    ad->load();
    Settle();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"loaded Vungle"});
    // With both slots refusing, the whole load fails, and the delegate hears one failure rather
    // than one for each slot.
    settings::Override("sim.ads.max.adapters.Vungle.fill", false);
    settings::Override("sim.ads.max.waterfallName", "w");
    ad->load();
    Settle();
    EXPECT_EQ(rec->calls.back(), "failed 204 No Fill");
}

TEST_F(AdNetworkTest, TheSdkKeyIsRecordedRedacted) {
    max::Sdk::make("secret-key", nullptr);
    std::vector<record::Call> calls = record::Calls("sim.ads.max");
    ASSERT_EQ(calls.size(), 1u);
    // Searches the whole serialized arguments, so the key would be found under whatever name it
    // was recorded.
    EXPECT_EQ(calls[0].args.ToJson().dump().find("secret-key"), std::string::npos);
}

// What the reset between two tests leaves of the networks: a unit loaded by
// the first test, the outcome it scripted and the ad it left on the screen
// are gone, as in a new process, so the next test's game loads its own ad.
TEST_F(AdNetworkTest, TheResetBetweenTestsLeavesTheNetworksAsANewProcessHasThem) {
    settings::Override("sim.ads.answer", "player"); // the ad stays up until the player closes it
    auto shown = max::RewardedAd::shared("u1");
    auto loaded = max::RewardedAd::shared("u2");
    auto rec = std::make_shared<Recorder>();
    shown->setDelegate(rec);
    loaded->setDelegate(rec);
    shown->load();
    loaded->load();
    Settle();
    shown->show("p", std::nullopt);
    Settle();
    // Left unused on purpose: had it survived the reset, the fresh load at the end would note
    // "failed 500 scripted".
    max::Network().ScriptLoad("u2", LoadOutcome::Failed(500, "scripted"));
    ASSERT_TRUE(sim::AdScreenShown());
    ASSERT_TRUE(loaded->isReady());

    hostkit::testing::Reset();

    EXPECT_FALSE(sim::AdScreenShown());
    auto fresh = max::RewardedAd::shared("u2");
    // The local pointer still owns the old object, so its address cannot be reused and unequal
    // pointers do prove a new object.
    EXPECT_NE(fresh.get(), loaded.get()) << "the ad object, with its delegate, outlived the test";
    EXPECT_FALSE(fresh->isReady());
    // A separate recorder keeps the first ads' callbacks out of the last comparison.
    auto heard = std::make_shared<Recorder>();
    fresh->setDelegate(heard);
    fresh->load();
    Settle();
    EXPECT_EQ(heard->calls, std::vector<std::string>{"loaded max"}) << "the outcome scripted before the reset";
}

} // namespace
} // namespace hostkit::adsim
