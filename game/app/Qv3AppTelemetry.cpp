// Ad telemetry: records of ads, the "ironsource" provider, the "Halvor"
// client and the registry that joins them.

#include "game/app/Qv3AppTelemetry.h"

#include "framework/online/MetricsManager.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

namespace {

// The fraction of a millisecond is cut off, so the text is a plain whole number: 12.3456 seconds
// gives "12345".
std::string NowMs() { return std::to_string(static_cast<long long>(hostkit::clock::WallSeconds() * 1000.0)); }

} // namespace

// The first visit id is made here, so a record can be reported without a call to ChangeVisitID.
TelemetryAd::TelemetryAd(const std::string& adUnitId, const std::string& placement, const std::string& adType,
                         const std::string& visitPrefix)
    : mAdUnitId(adUnitId), mPlacement(placement), mAdType(adType), mVisitPrefix(visitPrefix),
      mVisitId(visitPrefix + NowMs()) {}

std::string TelemetryAd::GetAdState() const {
    // The names are indexed by the State value, so their order must match the enum and a new state
    // needs a name at the same place.
    static const char* const kNames[] = {"Request", "Loaded", "Failed", "FailedToShow",
                                         "Opened",  "Rewarded", "Clicked", "Closed"};
    return kNames[mState];
}

const std::string& TelemetryAd::ChangeVisitID() {
    mVisitId = mVisitPrefix + NowMs();
    return mVisitId;
}

std::string TelemetryData::GetParamValue(const std::string& key) const {
    // An absent key reads as an empty string, the same as a key stored with an empty value. The
    // lookup adds nothing to the map.
    auto found = mParams.find(key);
    return found != mParams.end() ? found->second : std::string();
}

std::shared_ptr<TelemetryAd> AdTelemetryProvider::CreateAd(const std::string& adUnitId, const std::string& placement,
                                                           const std::string& adType, const std::string& visitPrefix) {
    return std::make_shared<TelemetryAd>(adUnitId, placement, adType, visitPrefix);
}

// Each On... method ends up here. The record's fields are copied into a fresh parameter set, so a
// caller sets what the report must carry before this call and clears it afterwards.
void AdTelemetryProvider::Send(TelemetryAd& ad, TelemetryAd::State state) {
    // The state is stored first because GetAdState below reads it back as the "State" text.
    ad.SetAdState(state);
    // This frees the previous report, so a client must not keep the pointer it was given beyond
    // the next one.
    mLastReport = std::make_unique<TelemetryData>();
    TelemetryData& data = *mLastReport;
    data.AddParams("VisitID", ad.GetVisitID());
    data.AddParams("PlacementName", ad.GetPlacement());
    data.AddParams("State", ad.GetAdState());
    data.AddParams("Error", ad.GetErrorString());
    data.AddParams("AdType", ad.GetAdType());
    data.AddParams("AdUnitID", ad.GetAdUnitID());
    data.AddParams("PellinID", ad.GetPellinID());
    data.AddParams("AdProviderName", ad.GetAdProvider());
    data.AddParams("RewardName", ad.GetRewardName());
    // Without a manager the report is still built and can be read from mLastReport, but it reaches
    // no client.
    if (mManager == nullptr) return;
    for (ITelemetryClient* client : mManager->GetAllClients()) client->ReportAdMetrics(&data);
}

void AdTelemetryProvider::OnAdRequest(const std::shared_ptr<TelemetryAd>& ad) {
    if (ad) Send(*ad, TelemetryAd::Request);
}

void AdTelemetryProvider::OnAdLoaded(const std::shared_ptr<TelemetryAd>& ad, const std::string& provider) {
    if (!ad) return;
    // The provider name is stored before sending so that the "Loaded" report and the later ones
    // carry it; OnAdClosed clears it.
    ad->SetAdProvider(provider);
    Send(*ad, TelemetryAd::Loaded);
}

void AdTelemetryProvider::OnAdFailed(const std::shared_ptr<TelemetryAd>& ad, const std::string& error) {
    if (!ad) return;
    ad->SetErrorString(error);
    Send(*ad, TelemetryAd::Failed);
    // The failure report has gone out with the error and the visit id of the failed attempt. Only
    // now is the error cleared and a new id made, so that the next attempt counts as a separate
    // visit.
    ad->SetErrorString("");
    ad->ChangeVisitID();
}

void AdTelemetryProvider::OnAdFailedToShow(const std::shared_ptr<TelemetryAd>& ad, const std::string& error) {
    if (!ad) return;
    // An empty error does not overwrite a text already in the record, which is then the one
    // reported.
    if (!error.empty()) ad->SetErrorString(error);
    Send(*ad, TelemetryAd::FailedToShow);
    ad->SetErrorString("");
    ad->ChangeVisitID();
}

void AdTelemetryProvider::OnAdOpened(const std::shared_ptr<TelemetryAd>& ad) {
    if (ad) Send(*ad, TelemetryAd::Opened);
}

void AdTelemetryProvider::OnAdRewarded(const std::shared_ptr<TelemetryAd>& ad) {
    if (ad) Send(*ad, TelemetryAd::Rewarded);
}

void AdTelemetryProvider::OnAdClicked(const std::shared_ptr<TelemetryAd>& ad) {
    if (ad) Send(*ad, TelemetryAd::Clicked);
}

void AdTelemetryProvider::OnAdClosed(const std::shared_ptr<TelemetryAd>& ad) {
    if (!ad) return;
    Send(*ad, TelemetryAd::Closed);
    // The closing report still needs the old visit id and the provider name, so both change only
    // after it is sent.
    ad->ChangeVisitID();
    ad->SetAdProvider("");
}

// This setter and the three below change the record without sending; the new value appears from
// the next report on.
void AdTelemetryProvider::SetPellinID(const std::shared_ptr<TelemetryAd>& ad, const std::string& id) {
    if (ad) ad->SetPellinID(id);
}

void AdTelemetryProvider::SetRewardName(const std::shared_ptr<TelemetryAd>& ad, const std::string& name) {
    if (ad) ad->SetRewardName(name);
}

void AdTelemetryProvider::SetAdUnitID(const std::shared_ptr<TelemetryAd>& ad, const std::string& id) {
    if (ad) ad->SetAdUnitID(id);
}

void AdTelemetryProvider::SetPlacementName(const std::shared_ptr<TelemetryAd>& ad, const std::string& placement) {
    if (ad) ad->SetPlacement(placement);
}

const std::string& HalvorTelemetryClient::GetName() const {
    static const std::string kName = "Halvor";
    return kName;
}

void HalvorTelemetryClient::ReportAdMetrics(TelemetryData* data) {
    if (data == nullptr) return;
    // Without an app object the network counts as offline.
    const std::string network = gApp != nullptr && gApp->IsNetworkAvailable() ? "Online" : "Offline";
    const std::string state = data->GetParamValue("State");
    const std::string error = data->GetParamValue("Error");
    // Only the two failure states put the error in the status: "Failed" with the error "timeout"
    // gives "Failed-timeout", while "Loaded" gives "Success".
    const std::string status = state == "Failed" || state == "FailedToShow" ? "Failed-" + error : "Success";
    // An interstitial is reported under its ad unit id; any other ad type sends its placement name
    // in the "AdUnitID" field.
    const std::string unit =
        data->GetParamValue(data->GetParamValue("AdType") == "Interstitial" ? "AdUnitID" : "PlacementName");
    if (mMetricsManager == nullptr) return;
    // The client's own switch is passed on before each report, so a change made through
    // SetMetricsEnabled takes effect with the next one.
    mMetricsManager->Enable(mMetricsEnabled);
    mMetricsManager->BeginReport("AdMetrics", "1.0", true);
    // The session id is empty when the client was made without a Qv3Metrics object.
    mMetricsManager->ReportString("SessionID", mMetrics != nullptr ? mMetrics->mSessionId : std::string());
    mMetricsManager->ReportString("DeviceID", mMetricsManager->DeviceId());
    mMetricsManager->ReportString("VisitID", data->GetParamValue("VisitID"));
    mMetricsManager->ReportString("PlacementName", data->GetParamValue("PlacementName"));
    mMetricsManager->ReportString("EventName", state);
    mMetricsManager->ReportString("AdType", data->GetParamValue("AdType"));
    mMetricsManager->ReportString("AdTypeLoaded", "");
    mMetricsManager->ReportString("AdUnitID", unit);
    mMetricsManager->ReportString("PellinID", data->GetParamValue("PellinID"));
    mMetricsManager->ReportString("Status", status);
    mMetricsManager->ReportString("ErrorCode", error);
    mMetricsManager->ReportString("AdNetwork", network);
    mMetricsManager->EndReport(false);
}

void UnifiedTelemetryManager::AddClient(std::unique_ptr<ITelemetryClient> client) {
    if (!client) return;
    // The name is copied before the pointer is moved, because the client that owns it may be
    // destroyed by the emplace. Under a name already taken the map keeps its first client and the
    // new one is destroyed.
    const std::string name = client->GetName();
    mClients.emplace(name, std::move(client));
}

void UnifiedTelemetryManager::AddProvider(std::unique_ptr<ITelemetryProvider> provider) {
    if (!provider) return;
    const std::string name = provider->GetName();
    mProviders.emplace(name, std::move(provider));
}

// The pointer is borrowed: the manager keeps ownership. An unknown name gives null.
ITelemetryClient* UnifiedTelemetryManager::GetClient(const std::string& name) const {
    auto found = mClients.find(name);
    return found != mClients.end() ? found->second.get() : nullptr;
}

AdTelemetryProvider* UnifiedTelemetryManager::GetProvider(const std::string& name) const {
    auto found = mProviders.find(name);
    // A provider that is registered but is not an AdTelemetryProvider also gives null.
    return found != mProviders.end() ? dynamic_cast<AdTelemetryProvider*>(found->second.get()) : nullptr;
}

// The list is a copy in order of name, and Send reports in that order. The pointers in it stay
// valid only as long as the manager holds the clients.
std::vector<ITelemetryClient*> UnifiedTelemetryManager::GetAllClients() const {
    std::vector<ITelemetryClient*> clients;
    for (const auto& [name, client] : mClients) clients.push_back(client.get());
    return clients;
}

} // namespace Vilo
