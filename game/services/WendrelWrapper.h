#pragma once

#include <atomic>
#include <map>
#include <string>

#include "game/services/Wendrel.h"
#include "platforms/common/cpp/ios/TaggedValue.h"

namespace Ostrel {

// The game's integration layer over the services SDK: it loads the three
// module configurations shipped in the bundle, starts the hub, runs the
// consent flows and holds their answers, and passes privacy choices, the
// user id, analytics events and purchase revenue to the modules.
class WendrelWrapper {
public:
    // While it exists the wrapper receives the framework's metrics reports as
    // analytics events.
    WendrelWrapper();
    virtual ~WendrelWrapper();
    WendrelWrapper(const WendrelWrapper&) = delete;
    WendrelWrapper& operator=(const WendrelWrapper&) = delete;

    // Creates the wrapper and the hub's modules once; later calls return it.
    static WendrelWrapper* CreateInstance();
    // Forgets the wrapper (the hub's modules stay until the process ends).
    static void DestroyInstance();
    // The wrapper, or null before CreateInstance.
    static WendrelWrapper* GetInstance();
    // Whether the caller runs on the thread that created the wrapper.
    static bool IsMainThread();
    // The whole text of a configuration file in the bundle's resource
    // folder; empty when it cannot be read. Only its path and size are
    // logged: the texts hold the ad networks' keys.
    static std::string LoadJsonConfigFile(const std::string& name);

    // The consent flow shown at launch, or from the settings screens. Without
    // central services the restrictive default is reported instead, on the
    // main thread once the caller has returned.
    void ShowConsentFlow();
    void ShowSettingsConsentFlow();
    void SetPrivacyStatus(wendrel::PrivacySetting setting, bool value);
    // A boolean custom property of the analytics module; false when absent.
    bool GetCustomProperty(const std::string& key) const;
    void SetUserId(const std::string& userId);
    void LogEvent(const std::string& name, const std::string& st1, const std::string& st2, const std::string& st3,
                  long long v, long long l, const std::map<std::string, ulqanalytics::Value>& parameters);
    // Revenue of a purchase: the analytics module gets b before a.
    void LogInAppPurchaseInUSD(double price, const char* a, const char* b);

    // Set, with release ordering, after a real answer's effects.
    bool IsConsentFlowDone() const { return mConsentFlowDone.load(std::memory_order_acquire); }
    // The restrictive default was reported (no real answer yet, or none can come).
    bool IsConsentDefaulted() const { return mConsentDefaulted.load(std::memory_order_acquire); }
    // The consent form is on screen and its answer (which may carry the
    // player's age) has not reached the game yet.
    bool IsConsentFormOpen() const;
    // A consent flow of the central services was started and has not
    // answered yet: its form is due, loading or open, and its answer may
    // still carry the player's age. It answers at its own end, also when its
    // form fails, however long after the game has stopped waiting for it.
    bool IsConsentFlowUnderWay() const { return mConsentFlowStarted && !IsConsentFlowDone(); }
    // The consent module keeps the birth month its form's age question was
    // answered with, in this start or an earlier one: the age is known.
    bool ConsentKeepsABirthMonth() const;

    // Until the first answer the player counts as under age with nothing granted.
    bool mUnderAge = true;
    bool mTargetedAds = false;
    bool mAttAccepted = false;
    bool mInternalTargetedAds = false;
    bool mUsageSharing = false;
    // The consent flow's age gate applied and the flow did not fail: the
    // services asked the player's age.
    bool mAgeAsked = false;
    // The id last handed to the modules.
    std::string mUserId;
    std::atomic<bool> mConsentFlowDone{false};
    std::atomic<bool> mConsentDefaulted{false};
    // Set when the consent module starts showing its form; cleared on the
    // main thread once the form's answer has been applied.
    std::atomic<bool> mConsentFormOpen{false};
    // The central services were asked to show a consent flow (main thread).
    bool mConsentFlowStarted = false;

private:
    void InitWendrel();
    void ShowFlow(const std::string& where);
};

} // namespace Ostrel
