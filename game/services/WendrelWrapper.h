#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platforms/common/cpp/ios/TaggedValue.h"
#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace Ostrel {

// The game's side of the consent module: copies each consent update into the
// wrapper, the application and the current profile.
class ConsentCallback : public ulqcentralservices::IConsent::Callback {
public:
    void onShowConsent(const ulqcentralservices::IConsent::ShowConsentResult& result) override;
    // Runs on the thread the consent module uses; what touches the game's
    // state runs on the main thread, and the wrapper's done flag is set last.
    void onConsentUpdate(const ulqcentralservices::IConsent::ConsentUpdateResult& result) override;
};

// The game's integration layer over the central services: the consent
// answers and the two privacy choices the game keeps a copy of.
class WendrelWrapper {
public:
    // While it exists the wrapper receives the framework's metrics reports as
    // analytics events.
    WendrelWrapper();
    ~WendrelWrapper();
    WendrelWrapper(const WendrelWrapper&) = delete;
    WendrelWrapper& operator=(const WendrelWrapper&) = delete;

    static WendrelWrapper* CreateInstance();
    static void DestroyInstance();
    // The wrapper, or null before CreateInstance.
    static WendrelWrapper* GetInstance();
    // The central services the consent flow runs on; null when the game runs
    // without them (then the flow reports the restrictive default).
    static void SetCentralServices(ulqcentralservices::IUlqCentralServices* services);

    // Starts the consent flow shown at launch, or from the settings screens.
    void ShowConsentFlow();
    void ShowSettingsConsentFlow();
    // Setting 0: internal targeted ads; setting 1: usage sharing; others are ignored.
    void SetPrivacyStatus(int setting, bool value);
    bool GetCustomProperty(const std::string& name) const;
    void SetUserId(const std::string& userId) { mUserId = userId; }
    // One analytics event for the services SDK's analytics module; until that
    // module is joined here the event is only logged.
    void LogEvent(const std::string& name, const std::string& category, const std::string& label,
                  const std::string& detail, int64_t value, int64_t count,
                  const std::map<std::string, ulqanalytics::Value>& parameters);
    // A purchase's revenue in US dollars for the analytics module: a is the
    // product, b the item name; until that module is joined here it is only logged.
    void LogInAppPurchaseInUSD(double price, const char* a, const char* b);
    bool IsConsentFlowDone() const { return mConsentFlowDone.load(std::memory_order_acquire); }

    // Until the first answer the player counts as under age with nothing granted.
    bool mUnderAge = true;
    bool mTargetedAds = false;
    bool mAttAccepted = false;
    bool mInternalTargetedAds = false;
    bool mUsageSharing = false;
    bool mConsentFormShown = false;
    std::string mUserId;
    std::map<std::string, bool> mCustomProperties;
    std::atomic<bool> mConsentFlowDone{false};

private:
    void ShowFlow(const std::string& where);
};

} // namespace Ostrel
