/*
 * Simulates a mediation SDK whose ads load, show and close by outcomes taken from Network(). A
 * load takes an outcome, may try the demand adapters in turn, and leaves an Ad in its ad object; a
 * show copies that Ad, may ask the adapter that filled it, and then puts up the ad screen.
 * Delegates hear the results through Network().Deliver. A unit's state lives in Network() under
 * UnitKey(), while the Ad, its adapter and the load serial live in the object under its own mutex.
 * A show needs the Ready state, so a load must have been filled and delivered first.
 */
#include "hostkit/adsim/Max.h"

#include "hostkit/adsim/AdScreen.h"

#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

namespace hostkit::adsim::max {
namespace {

// Process-wide state behind the privacy functions, Sdk::shared() and RewardedAd::shared(); mutex
// guards the other fields. An empty privacy optional means the flag was not set, which callers can
// tell from a flag set to false.
struct Shared {
    std::mutex mutex;
    std::optional<bool> ageRestricted;
    std::optional<bool> consent;
    std::optional<bool> doNotSell;
    std::function<std::shared_ptr<Sdk>()> accessor;
    std::shared_ptr<Sdk> defaultInstance;
    std::map<std::string, std::shared_ptr<RewardedAd>> rewarded;

    // Takes no lock itself. The accessor is left alone, so a replaced one still decides what
    // Sdk::shared() returns after a clear, while the default instance and the rewarded ads are
    // made afresh on next use.
    void Clear() {
        ageRestricted.reset();
        consent.reset();
        doNotSell.reset();
        defaultInstance.reset();
        rewarded.clear();
    }
};

Shared& State() { return SdkState<Shared>(&Network()); }

const char* FormatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

// The member pointer picks which flag to write, so the three setters share one path. The call is
// recorded before the lock is taken, which keeps the mutex held for the assignment alone.
void SetPrivacy(std::optional<bool> Shared::*field, const char* call, bool value) {
    Network().Record(call, Value(value));
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.*field = value;
}

std::optional<bool> GetPrivacy(std::optional<bool> Shared::*field) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.*field;
}

// Collects what an adapter reports while the SDK waits on it.
struct AdapterOutcome : AdapterListener {
    // Both formats report into the same two fields, since an outcome serves a single load or show
    // call. Successful display is not noted: for a show, only a failure matters.
    bool loaded = false;
    std::optional<Error> failed;
    void didLoadInterstitialAd() override { loaded = true; }
    void didLoadRewardedAd() override { loaded = true; }
    void didFailToLoadInterstitialAd(const Error& e) override { failed = e; }
    void didFailToLoadRewardedAd(const Error& e) override { failed = e; }
    void didFailToDisplayInterstitialAd(const Error& e) override { failed = e; }
    void didFailToDisplayRewardedAd(const Error& e) override { failed = e; }
};

} // namespace

AdNetwork& Network() {
    static AdNetwork network("max");
    return network;
}

std::string Label(AdFormat format) { return format == AdFormat::Rewarded ? "REWARDED" : "INTER"; }

std::string Version() { return settings::Get<std::string>("sim.ads.max.version", "12.1.0"); }

void SdkSettings::setExtraParameter(const std::string& key, const std::string& value) {
    Network().Record("settings.setExtraParameter", Value(Dict{{"key", Value(key)}, {"value", Value(value)}}));
    std::lock_guard lock(mMutex);
    mExtra[key] = value;
}

std::optional<std::string> SdkSettings::extraParameter(const std::string& key) const {
    std::lock_guard lock(mMutex);
    auto it = mExtra.find(key);
    if (it == mExtra.end()) return std::nullopt;
    return it->second;
}

void SdkSettings::setCreativeDebuggerEnabled(bool enabled) {
    Network().Record("settings.setCreativeDebuggerEnabled", Value(enabled));
    std::lock_guard lock(mMutex);
    mCreativeDebugger = enabled;
}

bool SdkSettings::creativeDebuggerEnabled() const {
    std::lock_guard lock(mMutex);
    return mCreativeDebugger;
}

void SdkSettings::setTestDeviceAdvertisingIdentifiers(std::vector<std::string> identifiers) {
    Array list;
    // The list is copied out before identifiers is moved into the member below; the other way
    // round, the record would be empty.
    for (const std::string& id : identifiers) list.push_back(Value(id));
    Network().Record("settings.setTestDeviceAdvertisingIdentifiers", Value(std::move(list)));
    std::lock_guard lock(mMutex);
    mTestDevices = std::move(identifiers);
}

std::vector<std::string> SdkSettings::testDeviceAdvertisingIdentifiers() const {
    std::lock_guard lock(mMutex);
    return mTestDevices;
}

namespace privacy {
void setIsAgeRestrictedUser(bool value) { SetPrivacy(&Shared::ageRestricted, "privacy.setIsAgeRestrictedUser", value); }
void setHasUserConsent(bool value) { SetPrivacy(&Shared::consent, "privacy.setHasUserConsent", value); }
void setDoNotSell(bool value) { SetPrivacy(&Shared::doNotSell, "privacy.setDoNotSell", value); }
std::optional<bool> isAgeRestrictedUser() { return GetPrivacy(&Shared::ageRestricted); }
std::optional<bool> hasUserConsent() { return GetPrivacy(&Shared::consent); }
std::optional<bool> isDoNotSell() { return GetPrivacy(&Shared::doNotSell); }
} // namespace privacy

std::shared_ptr<Sdk> Sdk::shared() {
    Shared& s = State();
    // The accessor is copied under the lock but called after it is released, so an accessor that
    // itself reaches this state, for example through a privacy getter, does not deadlock on the
    // non-recursive mutex.
    std::function<std::shared_ptr<Sdk>()> accessor;
    {
        std::lock_guard lock(s.mutex);
        accessor = s.accessor;
        if (!accessor) {
            // Made while the lock is held, so two threads asking at once get the same instance.
            if (!s.defaultInstance) s.defaultInstance = std::make_shared<Sdk>("", std::make_shared<SdkSettings>());
            return s.defaultInstance;
        }
    }
    return accessor();
}

void Sdk::setSharedAccessor(std::function<std::shared_ptr<Sdk>()> accessor) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.accessor = std::move(accessor);
}

// Each call makes a new instance, even for a key used before, and does not change what shared()
// returns. A null settings pointer is replaced by fresh settings in the constructor.
std::shared_ptr<Sdk> Sdk::make(const std::string& sdkKey, std::shared_ptr<SdkSettings> settings) {
    Network().Record("sharedInstanceWithKey", Value(Dict{{"sdkKey", record::Redacted()}}));
    return std::make_shared<Sdk>(sdkKey, std::move(settings));
}

Sdk::Sdk(std::string sdkKey, std::shared_ptr<SdkSettings> settings)
    : mKey(std::move(sdkKey)), mSettings(settings ? std::move(settings) : std::make_shared<SdkSettings>()) {}

void Sdk::setMediationProvider(const std::string& provider) {
    Network().Record("setMediationProvider", Value(provider));
    std::lock_guard lock(mMutex);
    mProvider = provider;
}

std::string Sdk::mediationProvider() const {
    std::lock_guard lock(mMutex);
    return mProvider;
}

void Sdk::initialize(std::function<void()> completion) {
    Network().Record("initialize");
    for (const std::string& name : Adapters().Names()) {
        std::shared_ptr<Adapter> adapter = Adapters().Get(name);
        // The name is captured by value, so a decorated adapter may complete after this loop has
        // moved on. The status is only recorded: a poor one neither stops the other adapters nor
        // holds back the completion below.
        adapter->initialize(Value(Dict{}), [name](int status, const std::optional<std::string>& message) {
            Network().Record("adapter.initialized",
                             Value(Dict{{"network", Value(name)},
                                        {"status", Value(status)},
                                        {"message", message ? Value(*message) : Value()}}));
        });
    }
    {
        std::lock_guard lock(mMutex);
        ++mInitializations;
    }
    if (completion) Network().Deliver(std::move(completion));
}

int Sdk::initializations() const {
    std::lock_guard lock(mMutex);
    return mInitializations;
}

void Sdk::setUserIdentifier(const std::string& identifier) {
    Network().Record("setUserIdentifier", Value(identifier));
    std::lock_guard lock(mMutex);
    mUserId = identifier;
}

std::string Sdk::userIdentifier() const {
    std::lock_guard lock(mMutex);
    return mUserId;
}

void Sdk::showMediationDebugger() { Network().Record("showMediationDebugger"); }

FullscreenAd::FullscreenAd(std::string adUnit, AdFormat format) : mAdUnit(std::move(adUnit)), mFormat(format) {}

std::string FullscreenAd::Kind() const { return FormatName(mFormat); }
// The format is part of the key, so one ad unit id used for both formats has two separate states:
// "abc" gives "rewarded:abc" and "interstitial:abc".
std::string FullscreenAd::UnitKey() const { return Kind() + ":" + mAdUnit; }

void FullscreenAd::setDelegate(const std::shared_ptr<AdDelegate>& delegate) {
    std::lock_guard lock(mMutex);
    mDelegate = delegate;
}

void FullscreenAd::setRevenueDelegate(const std::shared_ptr<AdRevenueDelegate>& delegate) {
    std::lock_guard lock(mMutex);
    mRevenueDelegate = delegate;
}

// Returns a strong reference, which keeps the delegate alive for as long as the caller uses it, or
// null when it was not set or is already gone. Callers take it through here so that no callback
// runs with mMutex held.
std::shared_ptr<AdDelegate> FullscreenAd::Delegate() const {
    std::lock_guard lock(mMutex);
    return mDelegate.lock();
}

std::shared_ptr<AdRevenueDelegate> FullscreenAd::RevenueDelegate() const {
    std::lock_guard lock(mMutex);
    return mRevenueDelegate.lock();
}

// The state is looked up by key rather than kept in the object, so ad objects of the same unit and
// format see the same answer.
bool FullscreenAd::isReady() const { return Network().State(UnitKey()) == UnitState::Ready; }

// Returns the name of the first adapter that loads the ad. An empty name without a failure means
// no waterfall is configured, and the load is then filled from its outcome alone; an empty name
// with a failure means every usable entry was tried in vain. With ["FAN", "AdMob"] and
// "sim.ads.max.adapters.FAN.fill" false, FAN reports 204, AdMob loads, and "AdMob" is returned.
std::string FullscreenAd::RunWaterfall(std::optional<Error>& failure) {
    std::optional<nlohmann::json> names = settings::Find("sim.ads.max.waterfall");
    // A missing setting differs from an empty list: the empty list is an array, passes this check
    // and ends in "No Fill" below.
    if (!names || !names->is_array()) return {};
    const Value parameters(Dict{{"adUnit", Value(mAdUnit)}});
    for (const nlohmann::json& name : *names) {
        if (!name.is_string()) continue;
        std::shared_ptr<Adapter> adapter = Adapters().Get(name.get<std::string>());
        if (!adapter) continue;
        // The listener lives on the stack for one turn of the loop, so an adapter must report
        // before its load call returns and must not keep the reference. One that reports nothing
        // counts as not filled.
        AdapterOutcome outcome;
        if (mFormat == AdFormat::Rewarded)
            adapter->loadRewardedAd(parameters, outcome);
        else
            adapter->loadInterstitialAd(parameters, outcome);
        if (outcome.loaded && !outcome.failed) return name.get<std::string>();
    }
    failure = Error{204, "No Fill", settings::Get<std::string>("sim.ads.max.waterfallName", "")};
    return {};
}

void FullscreenAd::load() {
    Network().Record(Kind() + ".load", Value(Dict{{"adUnit", Value(mAdUnit)}}));
    const std::string key = UnitKey();
    if (Network().State(key) == UnitState::Loading) return; // one request at a time
    // Taken only after the Loading check, so an ignored load does not use up an outcome meant for
    // a later one.
    LoadOutcome outcome = Network().NextLoad(mAdUnit);
    if (!outcome.answer) return; // dropped: the unit stays as it was
    // Set before the adapters run, so a further load of this unit made from inside one of them is
    // turned away by the check above.
    Network().SetState(key, UnitState::Loading);
    uint64_t serial;
    {
        std::lock_guard lock(mMutex);
        // Numbers this request, so that its delivery can tell whether it is still the object's
        // latest.
        serial = ++mLoadSerial;
    }
    std::optional<Error> failure;
    std::string adapter;
    // An unfilled outcome settles the load by itself: the waterfall is not run and no adapter call
    // is recorded.
    if (!outcome.fill)
        failure = Error{outcome.errorCode, outcome.errorMessage, outcome.waterfall};
    else
        adapter = RunWaterfall(failure);
    // An adapter from the waterfall overrides the outcome's network name, while revenue, precision
    // and creative still come from the outcome. The placement stays empty until a show supplies
    // it.
    Ad ad{mAdUnit, mFormat, adapter.empty() ? outcome.network : adapter, outcome.revenue, outcome.precision, "",
          outcome.creativeId};
    // Held weakly so that a pending answer does not keep a released ad alive. This relies on the
    // ad being owned by a shared_ptr; otherwise the pointer is empty and the delivery does
    // nothing.
    std::weak_ptr<FullscreenAd> weak = weak_from_this();
    Network().Deliver([weak, serial, failure, ad, adapter, key] {
        std::shared_ptr<FullscreenAd> self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mMutex);
            if (serial != self->mLoadSerial) return; // a later load took over
            if (!failure) {
                self->mAd = ad;
                self->mAdapter = adapter;
            }
        }
        // Must come before the delegate is called: a retry made inside didFailToLoad would
        // otherwise still find Loading and be ignored, and isReady() inside didLoad would be
        // false.
        Network().SetState(key, failure ? UnitState::Failed : UnitState::Ready);
        std::shared_ptr<AdDelegate> delegate = self->Delegate();
        if (!delegate) return;
        if (failure)
            delegate->didFailToLoad(self->mAdUnit, *failure);
        else
            delegate->didLoad(ad);
    });
}

// True unless the adapter reports a display failure, so silence counts as shown, as does a name
// without an adapter. The failure argument is written only when the result is false. As with
// loading, the adapter has to report before its call returns.
bool FullscreenAd::AdapterShows(const std::string& network, Error& failure) {
    std::shared_ptr<Adapter> adapter = Adapters().Get(network);
    if (!adapter) return true;
    AdapterOutcome outcome;
    const Value parameters(Dict{{"adUnit", Value(mAdUnit)}});
    if (mFormat == AdFormat::Rewarded)
        adapter->showRewardedAd(parameters, outcome);
    else
        adapter->showInterstitialAd(parameters, outcome);
    if (outcome.failed) failure = *outcome.failed;
    return !outcome.failed;
}

void FullscreenAd::showAd(const std::optional<std::string>& placement, const std::optional<std::string>& customData) {
    Network().Record(Kind() + ".show", Value(Dict{{"adUnit", Value(mAdUnit)},
                                                  {"placement", placement ? Value(*placement) : Value()},
                                                  {"customData", customData ? Value(*customData) : Value()}}));
    const std::string key = UnitKey();
    Ad ad;
    std::string adapter;
    {
        std::lock_guard lock(mMutex);
        // Copied so that the whole show, up to didHide, reports the same Ad even if a later load
        // replaces mAd. The placement is set on the copy alone and does not leak into the next
        // show.
        ad = mAd;
        adapter = mAdapter;
    }
    ad.placement = placement.value_or("");
    std::optional<Error> failure;
    ShowOutcome outcome;
    // A unit that is not ready fails with -24 without taking a show outcome or asking an adapter.
    if (Network().State(key) != UnitState::Ready) {
        failure = Error{-24, "Ad not ready", ""};
    } else {
        // Set at once rather than on delivery, so isReady() turns false as soon as the show is
        // accepted and one loaded ad cannot be shown twice.
        Network().SetState(key, UnitState::Showing);
        outcome = Network().NextShow(mAdUnit);
        Error adapterFailure;
        if (!outcome.display)
            failure = Error{outcome.errorCode, outcome.errorMessage, ""};
        else if (!adapter.empty() && !AdapterShows(adapter, adapterFailure))
            failure = adapterFailure;
    }
    std::weak_ptr<FullscreenAd> weak = weak_from_this();
    const bool wasShowing = Network().State(key) == UnitState::Showing;
    Network().Deliver([weak, ad, failure, outcome, key, wasShowing] {
        std::shared_ptr<FullscreenAd> self = weak.lock();
        if (!self) return;
        std::shared_ptr<AdDelegate> delegate = self->Delegate();
        if (failure) {
            if (wasShowing) Network().SetState(key, UnitState::Failed);
            if (delegate) delegate->didFailToDisplay(ad, *failure);
            return;
        }
        // Delegates hear didDisplay, didPayRevenue and, for rewarded ads, didStartRewardedVideo
        // before the screen goes up. The revenue delegate is told even when there is no ad
        // delegate.
        if (delegate) delegate->didDisplay(ad);
        if (std::shared_ptr<AdRevenueDelegate> revenue = self->RevenueDelegate()) revenue->didPayRevenue(ad);
        const bool rewarded = ad.format == AdFormat::Rewarded;
        if (delegate && rewarded) delegate->didStartRewardedVideo(ad);
        // For an ad filled by AdMob the screen reads "AppLovin · AdMob"; without a network name it
        // is just "AppLovin". The screen's last line falls back to the ad unit when no placement
        // was given.
        const std::string by = ad.networkName.empty() ? "AppLovin" : "AppLovin \u00b7 " + ad.networkName;
        PresentAdScreen(Network(), {by, rewarded ? "Rewarded video" : "Interstitial",
                                    ad.placement.empty() ? ad.adUnit : ad.placement},
                        [weak, ad, outcome, key, rewarded](bool watched) {
                            Network().Deliver([weak, ad, outcome, key, rewarded, watched] {
                                std::shared_ptr<FullscreenAd> closed = weak.lock();
                                // If the ad object was released while the screen was up, no
                                // callbacks are made, but the unit still moves to Hidden below.
                                std::shared_ptr<AdDelegate> d = closed ? closed->Delegate() : nullptr;
                                // A video closed before its end earns nothing.
                                if (d && rewarded && watched) {
                                    d->didCompleteRewardedVideo(ad);
                                    d->didRewardUser(ad, Reward{outcome.rewardAmount, outcome.rewardLabel});
                                }
                                if (d && outcome.click) d->didClick(ad);
                                // Set before didHide because delegates commonly load the next ad
                                // there; set afterwards, Hidden would overwrite the Loading state
                                // of that new request.
                                Network().SetState(key, UnitState::Hidden);
                                if (d) d->didHide(ad);
                            });
                        });
    });
}

std::shared_ptr<RewardedAd> RewardedAd::shared(const std::string& adUnit) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    // The reference points at the map's own slot, which is null for a new unit, so assigning to it
    // below also stores the ad. The map's strong reference keeps the ad, its delegates and its
    // loaded state between calls.
    std::shared_ptr<RewardedAd>& ad = s.rewarded[adUnit];
    if (!ad) ad = std::make_shared<RewardedAd>(adUnit);
    return ad;
}

Error NotInitializedAdapterError() { return Error{-5205, "Adapter not initialized", ""}; }

// Read on every load, so changing the setting affects the next one. Adapter "FAN" reads
// "sim.ads.max.adapters.FAN.fill".
bool Adapter::Fills() const { return settings::Get("sim.ads.max.adapters." + mNetwork + ".fill", true); }

namespace {
void RecordAdapterCall(const std::string& network, const std::string& operation) {
    Network().Record("adapter." + operation, Value(Dict{{"network", Value(network)}}));
}
} // namespace

// Completes before returning, with no message. The load and show methods below also report to
// their listener before returning, as RunWaterfall and AdapterShows require.
void Adapter::initialize(const Value&, const InitCompletion& completion) {
    RecordAdapterCall(mNetwork, "initialize");
    if (completion) completion(3, std::nullopt);
}

void Adapter::loadInterstitialAd(const Value&, AdapterListener& listener) {
    RecordAdapterCall(mNetwork, "loadInterstitialAd");
    if (Fills())
        listener.didLoadInterstitialAd();
    else
        listener.didFailToLoadInterstitialAd(Error{204, "No Fill", ""});
}

void Adapter::showInterstitialAd(const Value&, AdapterListener& listener) {
    RecordAdapterCall(mNetwork, "showInterstitialAd");
    listener.didDisplayInterstitialAd();
}

void Adapter::loadRewardedAd(const Value&, AdapterListener& listener) {
    RecordAdapterCall(mNetwork, "loadRewardedAd");
    if (Fills())
        listener.didLoadRewardedAd();
    else
        listener.didFailToLoadRewardedAd(Error{204, "No Fill", ""});
}

void Adapter::showRewardedAd(const Value&, AdapterListener& listener) {
    RecordAdapterCall(mNetwork, "showRewardedAd");
    listener.didDisplayRewardedAd();
}

// Built once, on first use. The names serve both as the slots that waterfall entries must match
// and as the adapters' own network names, which appear in records and in the fill setting.
AdapterRegistry<Adapter>& Adapters() {
    static AdapterRegistry<Adapter> registry([] {
        std::vector<AdapterRegistry<Adapter>::Entry> entries;
        for (const char* network : {"FAN", "AdMob", "GAM", "Fyber", "ironSource", "Mintegral", "UnityAds", "Vungle"})
            entries.emplace_back(network, std::make_shared<Adapter>(network));
        return entries;
    }());
    return registry;
}

} // namespace hostkit::adsim::max
