#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel::ServicePlatform {
class Pellin;
class PellinMarketingDriver;
class PellinNetworker;
} // namespace Tandrel::ServicePlatform

namespace Vilo {

class AdTelemetryProvider;

// The game's entry to the cross-promotion marketing component, and the
// gift-code redemption request. Static functions over one hidden object that
// owns the component; main thread only. Calls that need the component do
// nothing before Init.
class PellinManager {
public:
    // Sets up a new component (replacing one made before) with the standard
    // drivers, on the marketing server of the setting "marketing.baseUrl" (an
    // HTTPS URL ending "/"). The key, flags, telemetry and device id are for
    // the ironSource native ads.
    static void Init(const std::string& key, bool ageVerified, bool targetedMarketing, AdTelemetryProvider* telemetry,
                     const std::string& deviceId);
    // The same set-up over the given drivers and networker.
    static void InitWith(std::vector<std::shared_ptr<Tandrel::ServicePlatform::PellinMarketingDriver>> drivers,
                         std::shared_ptr<Tandrel::ServicePlatform::PellinNetworker> networker);
    static void Destroy();

    // The targeting parameters: sent with every ad request; they live for the
    // whole process and need no Init.
    static void ResetParams();
    // A null key or value is ignored.
    static void SetParam(const char* key, const char* value);
    static const std::map<std::string, std::string>& GetParams();

    // Requests and loads an ad for the placement (null: the "interstitial"
    // parameter when set, else "MainMenu_IronSource"); callback hears each
    // outcome with the placement's name.
    static void Request(const char* placement, void (*callback)(bool loaded, const char* placement));
    // An ad has loaded and none is showing.
    static bool Ready();
    // Shows the loaded ad; callback(clicked) once it has gone away, at once
    // when nothing was loaded. Ignored while an ad is showing.
    static void Show(void (*callback)(int clicked));
    // The ad controller has finished with the shown ad.
    static void Dismiss();
    static bool EnableClick(bool) { return false; }
    static void SetAgeVerified(bool verified);
    static void SetTargetedMarketing(bool targeted);
    static bool DidAdFailedToLoad();

    // Sends the gift-code request through a networker of its own; the callback
    // has run when RedeemCode returns. Needs no Init.
    static void RedeemCode(const char* url, const char* user, void (*callback)(int status, const char* body));

    // The component, none before Init (for tests).
    static Tandrel::ServicePlatform::Pellin* Component();

    class PellinFunctional;

private:
    // Owned; deleted by Destroy (never at exit, when the platform is gone).
    static PellinFunctional* _functional;
};

} // namespace Vilo
