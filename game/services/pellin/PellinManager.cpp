/*
 * Passes the game's marketing calls to one component held in a hidden heap object, and adds a
 * process-wide parameter map and a flag for an ad on screen. InitWith builds the object and
 * Destroy deletes it, component and flag together, but leaves the parameters. Request hands a
 * placement and the parameters to the component, Ready tells when an ad may be shown, and Show
 * sets the flag until the ad closes or Dismiss clears it. RedeemCode stands apart and touches none
 * of this state.
 */
#include "game/services/pellin/PellinManager.h"

#include <memory>
#include <utility>

#include "game/services/pellin/CommonPellinDriver.h"
#include "game/services/pellin/IMarketingGoogleImaDriver.h"
#include "game/services/pellin/Pellin.h"
#include "game/services/pellin/PellinImageNativeAdManager.h"
#include "game/services/pellin/PellinIronSourceNativeAdManager.h"
#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/SimpleNetworker.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace TSP = Tandrel::ServicePlatform;

namespace {

constexpr char kDefaultServer[] = "https://marketing.example/";
constexpr char kAppName[] = "quorvin-premium";
constexpr char kPlatform[] = "ios";
constexpr char kLanguage[] = "en";
constexpr char kDefaultPlacement[] = "MainMenu_IronSource";

// A function-local static is built on first use, so parameters can be set at any time, even while
// other statics are being initialised.
std::map<std::string, std::string>& StdParams() {
    static std::map<std::string, std::string> params;
    return params;
}

} // namespace

class PellinManager::PellinFunctional {
public:
    virtual ~PellinFunctional() = default;
    std::unique_ptr<TSP::Pellin> mComponent;
    bool mShowing = false;
};

PellinManager::PellinFunctional* PellinManager::_functional = nullptr;

void PellinManager::Init(const std::string& key, bool ageVerified, bool targetedMarketing,
                         AdTelemetryProvider* telemetry, const std::string& deviceId) {
    // The "pellin" driver's ironSource interstitials and image ads, and the IMA video driver.
    auto pellin = std::make_shared<TSP::CommonPellinDriver>();
    pellin->AddNativeAdManager("ironsource", std::make_shared<TSP::PellinIronSourceNativeAdManager>(
                                                 key, ageVerified, targetedMarketing, telemetry, deviceId));
    pellin->AddNativeAdManager("pellin", std::make_shared<TSP::PellinImageNativeAdManager>());
    InitWith({pellin, TSP::IMarketingGoogleImaDriver::CreateIOSMarketingGoogleImaDriver(kLanguage)},
             std::make_shared<SimpleNetworker>());
}

void PellinManager::InitWith(std::vector<std::shared_ptr<TSP::PellinMarketingDriver>> drivers,
                             std::shared_ptr<TSP::PellinNetworker> networker) {
    // The component appends its paths to the base: it must end with "/".
    std::string server = hostkit::settings::Get("marketing.baseUrl", std::string(kDefaultServer));
    // Checking for empty first matters because back() on an empty string is undefined; an empty
    // setting stays empty.
    if (!server.empty() && server.back() != '/') server += '/';
    TSP::PellinLog().Log(TSP::kLogInfo, "Pellin Init at: %s", server.c_str());
    // The old object goes before the new one is stored, or a second Init would leak it. An ad
    // still showing then finds a different _functional when it closes.
    Destroy();
    _functional = new PellinFunctional();
    _functional->mComponent =
        TSP::Pellin::Create(std::move(drivers), std::move(networker), server, kAppName, kPlatform, kLanguage);
    _functional->mComponent->SetAgeVerified(false);
    _functional->mComponent->SetLogLevel(TSP::kLogWarn);
    _functional->mComponent->SetTestAdsEnabled(false);
}

void PellinManager::Destroy() {
    delete _functional;
    // The other functions test this pointer, so it must be null once the object is gone; that also
    // makes a second Destroy harmless.
    _functional = nullptr;
}

void PellinManager::ResetParams() { StdParams().clear(); }

void PellinManager::SetParam(const char* key, const char* value) {
    if (key != nullptr && value != nullptr) StdParams()[key] = value;
}

const std::map<std::string, std::string>& PellinManager::GetParams() { return StdParams(); }

void PellinManager::Request(const char* placement, void (*callback)(bool loaded, const char* placement)) {
    if (_functional == nullptr) return;
    // The name is chosen from weakest to strongest: the default, a non-empty "interstitial"
    // parameter, then the argument. An argument of "" still wins, while an empty parameter does
    // not.
    std::string name = kDefaultPlacement;
    if (const auto it = StdParams().find("interstitial"); it != StdParams().end() && !it->second.empty())
        name = it->second;
    if (placement != nullptr) name = placement;
    // The lambda owns a copy of the name, since the caller's pointer may be gone when the outcome
    // arrives. The text given to callback belongs to that copy, so a callback that keeps it must
    // copy it.
    _functional->mComponent->LoadAd(name, StdParams(), [callback, name](bool loaded) {
        if (callback != nullptr) callback(loaded, name.c_str());
    });
}

bool PellinManager::Ready() { return _functional != nullptr && !_functional->mShowing && _functional->mComponent->IsAdLoaded(); }

void PellinManager::Show(void (*callback)(int clicked)) {
    if (_functional == nullptr || _functional->mShowing) return;
    // Set before ShowAd, because an ad may close inside that call; setting it afterwards would
    // undo the close and block later shows.
    _functional->mShowing = true;
    PellinFunctional* functional = _functional;
    // Shared because copying onClosed into the component copies its captures; both copies must see
    // the same flag.
    auto closed = std::make_shared<bool>(false);
    auto onClosed = [functional, closed, callback](bool clicked) {
        *closed = true;
        // The object that showed the ad may have been replaced meanwhile.
        if (_functional == functional) functional->mShowing = false;
        // Runs after the flag is cleared, so the callback may itself call Show.
        if (callback != nullptr) callback(clicked ? 1 : 0);
    };
    // An ad that was not loaded has nothing to show: one that refuses without
    // closing would leave the game waiting for its close, so it is closed
    // here. A loaded ad may show without saying so (the ads module's
    // interstitial closes through the ads listener): it holds the manager
    // until Dismiss.
    const bool loaded = functional->mComponent->IsAdLoaded();
    // With nothing loaded, a refusal ends in callback(0) here. If the ad already closed inside
    // ShowAd, *closed stops a second callback.
    if (!functional->mComponent->ShowAd(onClosed) && !*closed && !loaded) onClosed(false);
}

void PellinManager::Dismiss() {
    // Clears the flag only; the callback given to Show is not run from here.
    if (_functional != nullptr) _functional->mShowing = false;
}

void PellinManager::SetAgeVerified(bool verified) {
    if (_functional != nullptr) _functional->mComponent->SetAgeVerified(verified);
}

void PellinManager::SetTargetedMarketing(bool targeted) {
    if (_functional != nullptr) _functional->mComponent->SetTargetedMarketing(targeted);
}

bool PellinManager::DidAdFailedToLoad() { return _functional != nullptr && _functional->mComponent->DidAdFailedToLoad(); }

void PellinManager::RedeemCode(const char* url, const char* user, void (*callback)(int status, const char* body)) {
    // A local networker is enough because its RedeemCode waits for the reply and runs the callback
    // before returning.
    SimpleNetworker networker;
    networker.RedeemCode(url != nullptr ? url : "", user != nullptr ? user : "",
                         [callback](int status, const std::string& body) {
                             if (callback != nullptr) callback(status, body.c_str());
                         });
}

// Borrowed: the pointer dies with Destroy or the next InitWith.
TSP::Pellin* PellinManager::Component() { return _functional != nullptr ? _functional->mComponent.get() : nullptr; }

} // namespace Vilo
