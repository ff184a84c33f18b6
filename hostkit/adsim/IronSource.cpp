/*
 * Simulates a mediation SDK with one interstitial and one rewarded unit. A load takes its outcome
 * from the network engine, may pass it through a waterfall of adapters, and remembers who filled
 * the unit and at what revenue. A show moves a ready unit on, asks the adapter that filled it, and
 * then tells the delegates, reports the impression and presents the ad screen. Closing that screen
 * sends the last callbacks, and a rewarded unit then loads again by itself. Delegates are held
 * weakly and called outside the state mutex.
 */
#include "hostkit/adsim/IronSource.h"

#include "hostkit/adsim/AdScreen.h"

#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

#include <algorithm>
#include <vector>
#include <nlohmann/json.hpp>

namespace hostkit::adsim::ironsource {
namespace {

constexpr char kInterstitial[] = "interstitial";
constexpr char kRewarded[] = "rewarded";

// What a load leaves behind for the show: the network names the adapter to call and the creative,
// and the revenue goes into the impression.
struct Served {
    std::string network;
    double revenue = 0.0;
};

struct Shared {
    std::mutex mutex;
    int initializations = 0;
    // Weak references, so the app must keep its delegates alive; once one is gone its callbacks
    // are silently skipped.
    std::weak_ptr<InterstitialDelegate> interstitial;
    std::weak_ptr<RewardedVideoDelegate> rewarded;
    std::vector<std::weak_ptr<ImpressionDataDelegate>> impressions;
    std::map<std::string, Served> served;
    std::map<std::string, std::string> serverParameters;
    std::string dynamicUserId;
    std::map<std::string, std::string> metaData;
    // Empty until SetConsent is called, which keeps "not asked" apart from a refusal.
    std::optional<bool> consent;

    // Called with the mutex held by the reset hook. Adapter slots are not part of this state and
    // are left as they are.
    void Clear() {
        initializations = 0;
        interstitial.reset();
        rewarded.reset();
        impressions.clear();
        served.clear();
        serverParameters.clear();
        dynamicUserId.clear();
        metaData.clear();
        consent.reset();
    }
};

Shared& State() { return SdkState<Shared>(&Network()); }

// The returned strong reference keeps the delegate alive through the callback, while the mutex is
// already free again, so the delegate may call back into the SDK.
std::shared_ptr<InterstitialDelegate> InterstitialListener() {
    std::lock_guard lock(State().mutex);
    return State().interstitial.lock();
}

std::shared_ptr<RewardedVideoDelegate> RewardedListener() {
    std::lock_guard lock(State().mutex);
    return State().rewarded.lock();
}

// A missing setting or one that is no array lists nothing. Entries that are not strings are passed
// over, as get would throw on them.
bool Listed(const char* key, const std::string& name) {
    std::optional<nlohmann::json> list = settings::Find(std::string("sim.ads.ironsource.") + key);
    if (!list || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const nlohmann::json& n) { return n.is_string() && n.get<std::string>() == name; });
}

// Collects an adapter's answer and records a failure it reports.
struct Answer : AdapterDelegate {
    explicit Answer(std::string n) : network(std::move(n)) {}
    std::string network;
    // ok and failed are independent: an adapter that reports both has failed, and one that reports
    // neither has not filled the load.
    bool ok = false;
    std::optional<Error> failed;
    void Fail(const Error& e) {
        failed = e;
        Network().Record("adapter.failed", Value(Dict{{"network", Value(network)},
                                                      {"code", Value(static_cast<int64_t>(e.code))},
                                                      {"description", Value(e.description)}}));
    }
    void adapterRewardedVideoDidLoad() override { ok = true; }
    void adapterRewardedVideoDidFailToLoad(const Error& e) override { Fail(e); }
    void adapterRewardedVideoDidOpen() override { ok = true; }
    void adapterRewardedVideoDidFailToShow(const Error& e) override { Fail(e); }
    void adapterInterstitialDidLoad() override { ok = true; }
    void adapterInterstitialDidFailToLoad(const Error& e) override { Fail(e); }
    void adapterInterstitialDidOpen() override { ok = true; }
    void adapterInterstitialDidFailToShow(const Error& e) override { Fail(e); }
};

Error NoAds() { return Error{"", 509, "No ads to show"}; }

// The adapter that fills a load, or none with the failure.
std::optional<std::string> RunWaterfall(bool rewarded, const LoadOutcome& outcome, std::optional<Error>& failure) {
    // A scripted or configured no-fill ends the load before any adapter is asked.
    if (!outcome.fill) {
        failure = Error{"", outcome.errorCode, outcome.errorMessage};
        return std::nullopt;
    }
    std::optional<nlohmann::json> names = settings::Find("sim.ads.ironsource.waterfall");
    // Without a waterfall setting the outcome's own network fills the ad and no adapter is called
    // to load.
    if (!names || !names->is_array()) return outcome.network;
    // Adapters are asked in the listed order and the first that loads ends the search: if the
    // first reports a failure and the second loads, the second is returned and a third is never
    // asked. Names without an adapter are skipped, so an empty or wholly unknown list ends in
    // error 509.
    for (const nlohmann::json& name : *names) {
        if (!name.is_string()) continue;
        std::shared_ptr<Adapter> adapter = Adapters().Get(name.get<std::string>());
        if (!adapter) continue;
        Answer answer(adapter->Network());
        if (rewarded)
            adapter->loadRewardedVideo(Value(), answer);
        else
            adapter->loadInterstitial(Value(), answer);
        // Returns the adapter's own network name, not the slot name. BeginShow looks the adapter
        // up by it, so the two must agree for the show to reach the adapter.
        if (answer.ok && !answer.failed) return adapter->Network();
    }
    failure = NoAds();
    return std::nullopt;
}

void Load(const char* unit) {
    Network().SetState(unit, UnitState::Loading);
    const LoadOutcome outcome = Network().NextLoad(unit);
    // An unanswered load has still used up its scripted outcome. The unit stays in Loading, so it
    // is not available and no delegate hears of it.
    if (!outcome.answer) return;
    std::optional<Error> failure;
    std::optional<std::string> network = RunWaterfall(unit == std::string(kRewarded), outcome, failure);
    // Stored before the callback is queued, so the entry is in place when the unit becomes ready.
    // A failed load leaves the previous entry, which cannot be shown because the state becomes
    // Failed.
    if (network) {
        std::lock_guard lock(State().mutex);
        State().served[unit] = Served{*network, outcome.revenue};
    }
    // An owned copy for the queued block, which runs after this call may have returned.
    const std::string name = unit;
    Network().Deliver([name, failure] {
        // Set before the delegate is told, so a delegate that asks HasInterstitial or shows the ad
        // from its callback finds the unit ready.
        Network().SetState(name, failure ? UnitState::Failed : UnitState::Ready);
        if (name == kRewarded) {
            // Rewarded delegates hear only whether a video is available; the error itself goes to
            // interstitial delegates alone.
            if (auto d = RewardedListener()) d->rewardedVideoHasChangedAvailability(!failure);
        } else if (auto d = InterstitialListener()) {
            if (failure)
                d->interstitialDidFailToLoad(*failure);
            else
                d->interstitialDidLoad();
        }
    });
}

// Takes a ready unit into its show; a failure when it cannot show.
std::optional<Error> BeginShow(const char* unit, ShowOutcome& outcome, Served& served) {
    // A unit that is not ready is refused with error 509 before a scripted show outcome is taken,
    // so the script stays for the next real show.
    if (Network().State(unit) != UnitState::Ready) return NoAds();
    Network().SetState(unit, UnitState::Showing);
    outcome = Network().NextShow(unit);
    {
        std::lock_guard lock(State().mutex);
        // A unit made ready without a load has no entry; the lookup then creates an empty one,
        // with no network and revenue 0.
        served = State().served[unit];
    }
    if (!outcome.display) return Error{"", outcome.errorCode, outcome.errorMessage};
    // A network without an adapter slot shows without further ado, since the waterfall is
    // optional.
    if (std::shared_ptr<Adapter> adapter = Adapters().Get(served.network)) {
        Answer answer(adapter->Network());
        if (unit == std::string(kRewarded))
            adapter->showRewardedVideo(Value(), answer);
        else
            adapter->showInterstitial(Value(), answer);
        // Unlike a load, a show needs no positive answer: an adapter that stays silent counts as
        // having shown the ad.
        if (answer.failed) return answer.failed;
    }
    return std::nullopt;
}

// The network the creative names: the one that filled the ad, else the SDK.
std::string ServedBy(const Served& served) {
    return served.network.empty() ? "ironSource" : "ironSource \u00b7 " + served.network;
}

// The revenue and network are those stored at load time. With no waterfall and default settings
// that is 0.01 from the network's own name.
void ReportImpression(const std::string& adUnit, const std::string& placement, const Served& served) {
    ImpressionData data;
    data.adUnit = adUnit;
    data.revenue = served.revenue;
    data.placement = placement;
    data.adNetwork = served.network;
    data.instanceId = "0";
    data.instanceName = served.network;
    data.auctionId = "auction";
    data.allData = Value(Dict{{"adUnit", Value(adUnit)},
                              {"placement", Value(placement)},
                              {"adNetwork", Value(served.network)},
                              {"revenue", Value(served.revenue)}});
    // Strong references are gathered under the lock and called after it, so a delegate may add or
    // remove delegates from its callback. One removed during the round is still called in it.
    std::vector<std::shared_ptr<ImpressionDataDelegate>> delegates;
    {
        std::lock_guard lock(State().mutex);
        for (const auto& weak : State().impressions)
            if (auto d = weak.lock()) delegates.push_back(d);
    }
    for (const auto& d : delegates) d->impressionDataDidSucceed(data);
}

} // namespace

AdNetwork& Network() {
    // No thread is given, so callbacks come on the main queue unless the "thread" setting says
    // "sdk".
    static AdNetwork network("ironsource");
    return network;
}

void InitWithAppKey(const std::string&) {
    Network().Record("initWithAppKey", Value(Dict{{"appKey", record::Redacted()}}));
    {
        std::lock_guard lock(State().mutex);
        // Every call counts, repeated ones too, so a test can see a double initialization.
        ++State().initializations;
    }
    // Runs after the mutex is released, so an adapter can use the SDK while it initializes.
    for (const std::string& name : Adapters().Names()) Adapters().Get(name)->initSDK("", Value());
    // Rewarded videos load from here on without being asked; an interstitial needs
    // LoadInterstitial each time.
    Load(kRewarded);
}

int Initializations() {
    std::lock_guard lock(State().mutex);
    return State().initializations;
}

void SetInterstitialDelegate(const std::shared_ptr<InterstitialDelegate>& delegate) {
    std::lock_guard lock(State().mutex);
    State().interstitial = delegate;
}

void SetRewardedVideoDelegate(const std::shared_ptr<RewardedVideoDelegate>& delegate) {
    std::lock_guard lock(State().mutex);
    State().rewarded = delegate;
}

void AddImpressionDataDelegate(const std::shared_ptr<ImpressionDataDelegate>& delegate) {
    std::lock_guard lock(State().mutex);
    // Duplicates are not filtered: a delegate added twice gets each impression twice.
    State().impressions.push_back(delegate);
}

void RemoveImpressionDataDelegate(const ImpressionDataDelegate* delegate) {
    std::lock_guard lock(State().mutex);
    auto& list = State().impressions;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<ImpressionDataDelegate>& w) {
                                  auto d = w.lock();
                                  // Drops each entry of this delegate and clears out expired ones
                                  // on the way.
                                  return !d || d.get() == delegate;
                              }),
               list.end());
}

bool HasInterstitial() { return Network().State(kInterstitial) == UnitState::Ready; }
bool HasRewardedVideo() { return Network().State(kRewarded) == UnitState::Ready; }
// Both kinds share one list of capped placements. The answer is only advice to the app, as the
// show functions do not consult it.
bool IsInterstitialPlacementCapped(const std::string& placement) { return Listed("cappedPlacements", placement); }
bool IsRewardedVideoPlacementCapped(const std::string& placement) { return Listed("cappedPlacements", placement); }

void LoadInterstitial() {
    Network().Record("loadInterstitial");
    Load(kInterstitial);
}

void ShowInterstitial(void*, const std::string& placement) {
    Network().Record("showInterstitial", Value(placement));
    ShowOutcome outcome;
    Served served;
    const std::optional<Error> failure = BeginShow(kInterstitial, outcome, served);
    const bool started = Network().State(kInterstitial) == UnitState::Showing;
    // The values are copied into the block, but the delegate is looked up when the block runs, so
    // one set or released in between is respected.
    Network().Deliver([failure, outcome, served, placement, started] {
        auto d = InterstitialListener();
        if (failure) {
            if (started) Network().SetState(kInterstitial, UnitState::Failed);
            if (d) d->interstitialDidFailToShow(*failure);
            return;
        }
        if (d) d->interstitialDidOpen();
        if (d) d->interstitialDidShow();
        // The impression is reported once the ad has opened and before its screen is presented, so
        // it does not depend on how the ad is closed.
        ReportImpression("interstitial", placement, served);
        PresentAdScreen(Network(), {ServedBy(served), "Interstitial", placement}, [outcome](bool) {
            // The screen closes on the main thread, so the closing callbacks go through Deliver
            // again to arrive on the network's callback thread and after its latency.
            Network().Deliver([outcome] {
                auto closed = InterstitialListener();
                if (closed && outcome.click) closed->didClickInterstitial();
                // Must come before interstitialDidClose: a delegate that loads the next ad there
                // sets Loading, which a later Hidden would overwrite.
                Network().SetState(kInterstitial, UnitState::Hidden);
                if (closed) closed->interstitialDidClose();
            });
        });
    });
}

void ShowRewardedVideo(void*, const std::string& placement) {
    Network().Record("showRewardedVideo", Value(placement));
    ShowOutcome outcome;
    Served served;
    const std::optional<Error> failure = BeginShow(kRewarded, outcome, served);
    const bool started = Network().State(kRewarded) == UnitState::Showing;
    // Fixed when the show is asked for, so settings changed while the video plays do not alter the
    // placement's reward. It is empty for an unknown placement.
    const std::optional<PlacementInfo> info = RewardedVideoPlacementInfo(placement);
    Network().Deliver([failure, outcome, served, placement, started, info] {
        auto d = RewardedListener();
        // The SDK loads its next video by itself once this one is over.
        const auto over = [] {
            // Availability goes to false first, and the load that follows reports true again if it
            // fills, so the app sees both changes. Failed shows take this path too.
            if (auto after = RewardedListener()) after->rewardedVideoHasChangedAvailability(false);
            Load(kRewarded);
        };
        if (failure) {
            if (started) Network().SetState(kRewarded, UnitState::Failed);
            if (d) d->rewardedVideoDidFailToShow(*failure);
            over();
            return;
        }
        if (d) d->rewardedVideoDidOpen();
        ReportImpression("rewarded_video", placement, served);
        PresentAdScreen(Network(), {ServedBy(served), "Rewarded video", placement}, [outcome, info, over](bool watched) {
            Network().Deliver([outcome, info, over, watched] {
                auto closed = RewardedListener();
                // A video closed before its end earns nothing.
                if (closed && info && watched) {
                    PlacementInfo paid = *info;
                    // The show's outcome overrides the placement's reward field by field:
                    // Rewarding(50) on a default placement pays 50 "Coins", Rewarding(50, "Gems")
                    // pays 50 "Gems", and an outcome with neither pays 1 "Coins".
                    if (outcome.rewardAmount != 0) paid.rewardAmount = outcome.rewardAmount;
                    if (!outcome.rewardLabel.empty()) paid.rewardName = outcome.rewardLabel;
                    closed->didReceiveReward(paid);
                }
                if (closed && outcome.click) closed->didClickRewardedVideo(info);
                Network().SetState(kRewarded, UnitState::Hidden);
                if (closed) closed->rewardedVideoDidClose();
                // Comes last because it starts the next load, whose Loading state would be lost if
                // Hidden were set after it.
                over();
            });
        });
    });
}

std::optional<PlacementInfo> RewardedVideoPlacementInfo(const std::string& placement) {
    // Any placement is known unless listed here, so tests need to configure only the exceptions.
    if (Listed("unknownPlacements", placement)) return std::nullopt;
    return PlacementInfo{placement, Network().Setting<std::string>("rewardName", "Coins"),
                         Network().Setting<int64_t>("rewardAmount", 1)};
}

void ClearRewardedVideoServerParameters() {
    Network().Record("clearRewardedVideoServerParameters");
    std::lock_guard lock(State().mutex);
    State().serverParameters.clear();
}

void SetRewardedVideoServerParameters(const std::map<std::string, std::string>& parameters) {
    Dict args;
    for (const auto& [k, v] : parameters) args[k] = Value(v);
    Network().Record("setRewardedVideoServerParameters", Value(std::move(args)));
    std::lock_guard lock(State().mutex);
    // Replaces the whole set; parameters from an earlier call that are not in this one are gone.
    State().serverParameters = parameters;
}

std::map<std::string, std::string> RewardedVideoServerParameters() {
    std::lock_guard lock(State().mutex);
    return State().serverParameters;
}

void SetDynamicUserId(const std::string& userId) {
    Network().Record("setDynamicUserId", Value(userId));
    std::lock_guard lock(State().mutex);
    State().dynamicUserId = userId;
}

std::string DynamicUserId() {
    std::lock_guard lock(State().mutex);
    return State().dynamicUserId;
}

void ValidateIntegration() { Network().Record("validateIntegration"); }
void SetAdaptersDebug(bool enabled) { Network().Record("setAdaptersDebug", Value(enabled)); }

void SetMetaData(const std::string& key, const std::string& value) {
    Network().Record("setMetaData", Value(Dict{{"key", Value(key)}, {"value", Value(value)}}));
    std::lock_guard lock(State().mutex);
    // Overwrites this key and leaves the others, unlike the server parameters above.
    State().metaData[key] = value;
}

// Tells a key that was never set (nullopt) from one set to an empty text.
std::optional<std::string> MetaData(const std::string& key) {
    std::lock_guard lock(State().mutex);
    auto it = State().metaData.find(key);
    if (it == State().metaData.end()) return std::nullopt;
    return it->second;
}

void SetConsent(bool consent) {
    Network().Record("setConsent", Value(consent));
    std::lock_guard lock(State().mutex);
    State().consent = consent;
}

std::optional<bool> Consent() {
    std::lock_guard lock(State().mutex);
    return State().consent;
}

namespace adquality {
// The functions of this namespace only record their calls, so tests check them through the
// records; none changes the shared state or calls a delegate.
void Initialize(const std::string&, bool testMode, int logLevel) {
    Network().Record("adQuality.initialize", Value(Dict{{"appKey", record::Redacted()},
                                                        {"testMode", Value(testMode)},
                                                        {"logLevel", Value(logLevel)}}));
}

void ChangeUserId(const std::string& userId) { Network().Record("adQuality.changeUserId", Value(userId)); }

void SendCustomMediationRevenue(int mediationNetwork, int adType, const std::string& placement, double revenue) {
    Network().Record("adQuality.sendCustomMediationRevenue",
                     Value(Dict{{"mediationNetwork", Value(mediationNetwork)},
                                {"adType", Value(adType)},
                                {"placement", Value(placement)},
                                {"revenue", Value(revenue)}}));
}
} // namespace adquality

} // namespace hostkit::adsim::ironsource
