#pragma once

// Ad telemetry: a provider turns each state change of an ad's record into a
// set of named parameters and hands it to every client; the one client turns
// it into an "AdMetrics" report of the metrics manager.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vilo {

class MetricsManager;
class Qv3Metrics;
class UnifiedTelemetryManager;

// One ad's record, shared between the ad code and the provider.
class TelemetryAd {
public:
    enum State { Request = 0, Loaded, Failed, FailedToShow, Opened, Rewarded, Clicked, Closed };

    TelemetryAd(const std::string& adUnitId, const std::string& placement, const std::string& adType,
                const std::string& visitPrefix);

    const std::string& GetAdUnitID() const { return mAdUnitId; }
    const std::string& GetPlacement() const { return mPlacement; }
    const std::string& GetAdType() const { return mAdType; }
    const std::string& GetVisitID() const { return mVisitId; }
    const std::string& GetErrorString() const { return mError; }
    const std::string& GetPellinID() const { return mPellinId; }
    const std::string& GetAdProvider() const { return mProvider; }
    const std::string& GetRewardName() const { return mRewardName; }
    // The state's name ("Request" ... "Closed").
    std::string GetAdState() const;
    void SetAdUnitID(const std::string& id) { mAdUnitId = id; }
    void SetPlacement(const std::string& placement) { mPlacement = placement; }
    void SetErrorString(const std::string& error) { mError = error; }
    void SetPellinID(const std::string& id) { mPellinId = id; }
    void SetAdProvider(const std::string& provider) { mProvider = provider; }
    void SetRewardName(const std::string& name) { mRewardName = name; }
    void SetAdState(State state) { mState = state; }
    // A new visit id: the prefix and the wall-clock time in milliseconds.
    const std::string& ChangeVisitID();

private:
    std::string mAdUnitId, mPlacement, mAdType, mVisitPrefix, mVisitId, mError, mPellinId, mProvider, mRewardName;
    State mState = Request;
};

// The parameters of one report; a key keeps its first value.
class TelemetryData {
public:
    void AddParams(const std::string& key, const std::string& value) { mParams.emplace(key, value); }
    std::string GetParamValue(const std::string& key) const;
    std::map<std::string, std::string> mParams;
};

class ITelemetryProvider {
public:
    virtual ~ITelemetryProvider() = default;
    virtual const std::string& GetName() const = 0;
    virtual UnifiedTelemetryManager* GetTelemetryManager() = 0;
};

class ITelemetryClient {
public:
    virtual ~ITelemetryClient() = default;
    virtual const std::string& GetName() const = 0;
    virtual UnifiedTelemetryManager* GetTelemetryManager() = 0;
    virtual void ReportAdMetrics(TelemetryData* data) = 0;
    virtual void SetMetricsEnabled(bool enabled) = 0;
};

// Reports every state change of its records to every client of the manager.
// Each operation does nothing without a record.
class AdTelemetryProvider : public ITelemetryProvider {
public:
    AdTelemetryProvider(const std::string& name, UnifiedTelemetryManager* manager) : mName(name), mManager(manager) {}
    const std::string& GetName() const override { return mName; }
    UnifiedTelemetryManager* GetTelemetryManager() override { return mManager; }

    std::shared_ptr<TelemetryAd> CreateAd(const std::string& adUnitId, const std::string& placement,
                                          const std::string& adType, const std::string& visitPrefix);
    void OnAdRequest(const std::shared_ptr<TelemetryAd>& ad);
    void OnAdLoaded(const std::shared_ptr<TelemetryAd>& ad, const std::string& provider);
    void OnAdFailed(const std::shared_ptr<TelemetryAd>& ad, const std::string& error);
    void OnAdFailedToShow(const std::shared_ptr<TelemetryAd>& ad, const std::string& error);
    void OnAdOpened(const std::shared_ptr<TelemetryAd>& ad);
    void OnAdRewarded(const std::shared_ptr<TelemetryAd>& ad);
    void OnAdClicked(const std::shared_ptr<TelemetryAd>& ad);
    void OnAdClosed(const std::shared_ptr<TelemetryAd>& ad);
    void SetPellinID(const std::shared_ptr<TelemetryAd>& ad, const std::string& id);
    void SetRewardName(const std::shared_ptr<TelemetryAd>& ad, const std::string& name);
    void SetAdUnitID(const std::shared_ptr<TelemetryAd>& ad, const std::string& id);
    void SetPlacementName(const std::shared_ptr<TelemetryAd>& ad, const std::string& placement);

    // The parameters of the most recent report.
    std::unique_ptr<TelemetryData> mLastReport;

private:
    void Send(TelemetryAd& ad, TelemetryAd::State state);
    std::string mName;
    UnifiedTelemetryManager* mManager;
};

class IronSourceAdTelemetryProvider : public AdTelemetryProvider {
public:
    explicit IronSourceAdTelemetryProvider(UnifiedTelemetryManager* manager)
        : AdTelemetryProvider("ironsource", manager) {}
};

// Sends each ad report as "AdMetrics" while metrics are enabled.
class HalvorTelemetryClient : public ITelemetryClient {
public:
    HalvorTelemetryClient(UnifiedTelemetryManager* manager, Qv3Metrics* metrics, MetricsManager* metricsManager)
        : mManager(manager), mMetrics(metrics), mMetricsManager(metricsManager) {}
    const std::string& GetName() const override;
    UnifiedTelemetryManager* GetTelemetryManager() override { return mManager; }
    void ReportAdMetrics(TelemetryData* data) override;
    void SetMetricsEnabled(bool enabled) override { mMetricsEnabled = enabled; }
    bool mMetricsEnabled = false;

private:
    UnifiedTelemetryManager* mManager;
    Qv3Metrics* mMetrics;
    MetricsManager* mMetricsManager;
};

// The providers and clients by name; the first registered under a name stays.
// It owns what is registered with it.
class UnifiedTelemetryManager {
public:
    void AddClient(std::unique_ptr<ITelemetryClient> client);
    void AddProvider(std::unique_ptr<ITelemetryProvider> provider);
    ITelemetryClient* GetClient(const std::string& name) const;
    AdTelemetryProvider* GetProvider(const std::string& name) const;
    std::vector<ITelemetryClient*> GetAllClients() const;

private:
    std::map<std::string, std::unique_ptr<ITelemetryClient>> mClients;
    std::map<std::string, std::unique_ptr<ITelemetryProvider>> mProviders;
};

} // namespace Vilo
