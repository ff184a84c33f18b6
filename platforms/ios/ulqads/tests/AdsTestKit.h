#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"

// What the ads module's tests share: a clean host with its own data folder,
// a manager that records what reaches it, and a delegate that records what
// the module reports.
namespace ulqads::testing {

class AdsTest : public hostkit::testing::HostTest {
protected:
    // Rule checks get a budget that a loaded machine cannot spend by chance;
    // the containment tests set a short one.
    AdsTest() { hostkit::settings::Override("script.budgetMs", 10000); }

    // Runs the main queue and waits for every queue to be idle. Twice: a
    // drain can see a queue's last task finish just after it looked at the
    // main queue, so what that task posted there runs in the second one.
    static void Settle() {
        ASSERT_TRUE(hostkit::dispatch::testing::Drain());
        ASSERT_TRUE(hostkit::dispatch::testing::Drain());
    }
    static void AdvanceSeconds(double seconds) {
        hostkit::clock::testing::Advance(static_cast<uint64_t>(seconds * 1000));
    }
    // The captured log lines that contain the text.
    static std::vector<std::string> LogLinesWith(const std::string& text) {
        std::vector<std::string> lines;
        for (const hostkit::log::Line& line : hostkit::log::Take())
            if (line.text.find(text) != std::string::npos) lines.push_back(line.text);
        return lines;
    }
};

// One call that reached a recording manager: "load interstitial p" etc.
struct ManagerCall {
    std::string call;
    std::thread::id thread;
    Json argument;
};

class RecordingManager : public UlqAdsAdvertisingBase, public CrossPromotionTrigger {
public:
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const ManagerCall& c : calls) names.push_back(c.call);
        return names;
    }
    std::vector<ManagerCall> Recorded() const {
        std::lock_guard lock(mutex);
        return calls;
    }
    // Called inside load, as a network whose ad is ready at once answers.
    std::function<void(const std::string& type, const std::string& placement)> onLoad;
    bool loaded = false;

    bool isLoaded(const std::string& t, const std::string& p, const Json& e) override {
        Record("isLoaded " + t + " " + p, e);
        return loaded;
    }
    void load(const std::string& t, const std::string& p, const Json& e) override {
        Record("load " + t + " " + p, e);
        if (onLoad) onLoad(t, p);
    }
    void show(const std::string& t, const std::string& p, const Json& e) override { Record("show " + t + " " + p, e); }
    void onAdvertisementImpression(const std::string& t, const std::string& i, const Json& e) override {
        Record("impression " + t + " " + i, e);
    }
    void onAdvertisementClick(const std::string& t, const std::string& i, const Json& e) override {
        Record("click " + t + " " + i, e);
    }
    void setUserIdentifier(const std::optional<std::string>& i, const Json& e) override {
        Record("setUserIdentifier " + i.value_or("(none)"), e);
    }
    void discard(const std::string& t, const std::string& i, const Json& e) override { Record("discard " + t + " " + i, e); }
    void setCustomProperties(const Json& p) override { Record("setCustomProperties", p); }
    std::optional<UlqAdsReward> getReward(const std::string& t, const std::string& p) override {
        Record("getReward " + t + " " + p, Json());
        return UlqAdsReward{"id", p, t, "coins", 5, "net"};
    }
    void internal_updateRewardList(const Json& r) override { Record("updateRewardList", r); }
    void internal_updateAdsFrequency(const Json& f) override { Record("updateAdsFrequency", f); }
    void internal_setRazeData(const std::optional<std::string>& i, const Json& e) override {
        Record("setRazeData " + i.value_or("(none)"), e);
    }
    void internal_onNewSession() override { Record("onNewSession", Json()); }
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override { return mDelegate.lock(); }
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& d) override { mDelegate = d; }
    void internal_updateCrossPromotion(const std::string& t, const Json& placements, const Json& impressions) override {
        Record("updateCrossPromotion " + t, Json{{"placements", placements}, {"impressions", impressions}});
    }

private:
    void Record(std::string call, const Json& argument) {
        std::lock_guard lock(mutex);
        calls.push_back({std::move(call), std::this_thread::get_id(), argument});
    }
    mutable std::mutex mutex;
    std::vector<ManagerCall> calls;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
};

class RecordingDelegate : public UlqAdsAdvertisingDelegate {
public:
    std::vector<UlqAdsPlacementEvent> Events() const {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<UlqAdsReward> Rewards() const {
        std::lock_guard lock(mutex);
        return rewards;
    }
    std::vector<UlqAdsCustomAction> Actions() const {
        std::lock_guard lock(mutex);
        return actions;
    }
    void onPlacementEvent(const UlqAdsPlacementEvent& e) override {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    void onRewardReceived(const UlqAdsReward& r) override {
        std::lock_guard lock(mutex);
        rewards.push_back(r);
    }
    void onCustomActionReceived(const UlqAdsCustomAction& a) override {
        std::lock_guard lock(mutex);
        actions.push_back(a);
    }

private:
    mutable std::mutex mutex;
    std::vector<UlqAdsPlacementEvent> events;
    std::vector<UlqAdsReward> rewards;
    std::vector<UlqAdsCustomAction> actions;
};

} // namespace ulqads::testing
