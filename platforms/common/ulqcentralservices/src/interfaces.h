/*
 * Separates what the game may call from what the rest of the services need. For most modules a
 * plain interface holds the game's calls, and a derived one with the suffix Ext adds start-up,
 * identity changes and internal queries. Modules receive a weak pointer to the internal callback
 * in start and report through it, while answers to a single request come back through function
 * objects passed with the call. The last interface ties the modules together by handing out
 * references to them.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/records.h"

// The module interfaces of the central services: what the game sees of each
// module, the wider internal interface the facade and the factory use, and
// the one internal callback through which modules report. Operations with a
// body here are empty defaults; modules override what they implement.
namespace ulqcentralservices {

// Forward declarations are enough, because both types appear here just as smart pointer arguments
// before they are needed in full.
class Scheduler;
class IInternalCallback;

// Writes profile attributes. The setValue overloads differ by value type, and the four-string one
// lets the caller state the type as text. updateValue takes name, value and operation packed in
// one object, which is how the in-app actions send their counters.
class IProfileService {
public:
    virtual ~IProfileService() = default;
    virtual void setValue(const std::string& name, const std::string& value, const std::string& valueType,
                          const std::string& operation) = 0;
    virtual void setValue(const std::string& name, const std::string& value, const std::string& operation) = 0;
    virtual void setValue(const std::string& name, int value, const std::string& operation) = 0;
    virtual void setValue(const std::string& name, double value, const std::string& operation) = 0;
    virtual void setValue(const std::string& name, bool value, const std::string& operation) = 0;
    virtual void updateValue(const UpdateValueInput& input) = 0;
};

class IProfileServiceExt : public IProfileService {
public:
    using IProfileService::updateValue;
    // The callback is weak here and in the other modules' start methods: a module does not own it
    // and has to lock it before each report, dropping the report if it is gone.
    virtual void start(std::weak_ptr<IInternalCallback>) {}
    // Declaring this overload would hide the one-argument updateValue of the base class; the using
    // line above keeps both callable through this interface.
    virtual void updateValue(const UpdateValueInput&, bool /*isDevice*/) {}
    virtual std::vector<AttributeUpdate> getRealtimeAttributeUpdates() = 0;
    virtual size_t realtimeAttributeUpdateCount() = 0;
    virtual bool isRealTimeAttributeTracked(const std::string& name) = 0;
    // The update is passed by non-const reference, so an implementation can change the caller's
    // object.
    virtual void recordAnalyticsRequest(AttributeUpdate& update) = 0;
    virtual void setUsingTagV2(bool on) = 0;
};

// Delivers a tag in two parts through separate callbacks: the set with its info as text, and the
// payloads one PayloadResult at a time.
class ITags {
public:
    using ValueCallback = std::function<void(const std::string& set, const std::string& info)>;
    using PayloadCallback = std::function<void(const PayloadResult& payload)>;

    virtual ~ITags() = default;
    virtual void getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                        PayloadCallback payloadCallback) = 0;
};

class ITagsExt : public ITags {
public:
    using RawCallback = std::function<void(const GetTagOutput& output)>;

    // Empties the tag cache once when the application version changed; every
    // tag service runs it when it is made.
    static void updateTagsCache(std::shared_ptr<Platform> platform);

    // Must run before work that needs the scheduler or reports to the callback. The scheduler is
    // shared and stays alive with the module, while the callback is weak.
    virtual void start(std::shared_ptr<Scheduler>, std::weak_ptr<IInternalCallback>) {}
    // Hands over the whole GetTagOutput in one callback, including payloads, treatments and the
    // fresh flag. Event loading depends on that flag to tell a new result from a local copy.
    virtual void getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) = 0;
    // Fills out before it returns, with no callback, in contrast to getTagRaw. Being const, it
    // cannot change the service's ordinary members.
    virtual void io_getTagLocally(GetTagOutput& out, const std::string& name,
                                  const std::string& defaultValue) const = 0;
    virtual void setUserID(const std::string&) {}
    virtual void setAnalyticsID(const std::string&) {}
    virtual void preload_config(const std::string& /*tagName*/, const std::string& /*moduleName*/) {}
};

// Runs the consent screens and tells the game about their outcome. The nested structs are plain
// results handed to the game's Callback by const reference, so a listener that needs them later
// should copy them.
class IConsent {
public:
    struct ShowConsentResult {
        std::string event; // "showStarted" or "showFinished"
        std::string error;
        std::string where;
    };
    // Every flag starts as false, so a status that was not filled in reads as nothing accepted,
    // and also as not under age.
    struct ConsentStatus {
        bool noticeAccepted = false;
        bool underAge = false;
        bool teen = false;
        bool preExistingUnderAge = false;
        bool behavioralAdsAccepted = false;
        bool personalizationAccepted = false;
        bool attApplies = false;
        bool attAccepted = false;
    };
    // Says which privacy rules apply next to the user's answers in status. An answer should be
    // read together with the matching "applies" flag, since false is also the starting value.
    struct ConsentUpdateResult {
        std::string where;
        std::string error;
        bool gdprApplies = false;
        bool ccpaApplies = false;
        bool ageGateApplies = false;
        ConsentStatus status;
    };
    // Implemented by the game.
    class Callback {
    public:
        virtual ~Callback() = default;
        // Both methods have empty bodies, so a listener overrides just what it wants. The
        // signature must match exactly; marking the override lets the compiler catch a mismatch.
        virtual void onShowConsent(const ShowConsentResult&) {}
        virtual void onConsentUpdate(const ConsentUpdateResult&) {}
    };

    virtual ~IConsent() = default;
    virtual void consentFormOverrides(const std::map<std::string, std::string>& overrides) = 0;
    // Takes shared ownership of the game's listener, unlike the internal callback, which modules
    // get as a weak pointer.
    virtual void setCallback(std::shared_ptr<Callback> callback) = 0;
    virtual void show(const std::string& where) = 0;
    virtual bool isSettingsUIInteractable() = 0;
    virtual bool isInternalTargetedAdsUIInteractable() = 0;
};

// Additions used inside the services. All have empty bodies, so an implementation that skips one
// still compiles and the call does nothing.
class IConsentExt : public IConsent {
public:
    virtual void start(std::weak_ptr<IInternalCallback>) {}
    virtual void onUserIDChanged() {}
    virtual void setNewInstallStatus(bool) {}
    virtual void setSupressionRules(const std::map<std::string, std::string>&) {}
};

// Each request returns nothing itself; its outcome arrives as a state text and a message text
// through the callback given with it.
class IEVS {
public:
    using Callback = std::function<void(const std::string& state, const std::string& message)>;

    virtual ~IEVS() = default;
    virtual void requestPin(const std::string& email, Callback callback) = 0;
    virtual void verifyPin(const std::string& pin, const std::string& email, Callback callback) = 0;
    virtual void checkState(Callback callback) = 0;
};

class IEVSExt : public IEVS {
public:
    virtual void start(std::weak_ptr<IInternalCallback>) {}
    virtual void setUserID(const std::string&) {}
};

class IUlqID {
public:
    virtual ~IUlqID() = default;
    virtual void addIdentity(const std::string& idKey, const std::string& idValue) = 0;
};

// Adds linking to an account from another application, identified by its bundle and user id, to
// the game's plain addIdentity.
class IUlqIDExt : public IUlqID {
public:
    virtual void start(std::weak_ptr<IInternalCallback>) {}
    virtual void crossPromoAccountLink(const std::string& /*sourceBundleID*/, const std::string& /*sourceUserID*/) {}
};

class IAccount {
public:
    using Callback = std::function<void(const AccountStatus& status)>;

    virtual ~IAccount() = default;
    // One entry point for all account operations: action selects the operation, ids carries its
    // named arguments, and the status comes through callback.
    virtual void requestAccountOperation(AccountAction action, Callback callback,
                                         const std::map<std::string, std::string>& ids) = 0;
};

// Has no start method, so this interface gives the module no internal callback; it just passes on
// identity changes.
class IAccountExt : public IAccount {
public:
    virtual void setUserID(const std::string&) {}
    virtual void setAnalyticsID(const std::string&) {}
};

// Not split into a game part and an Ext part: the game gets this same interface from
// alternativePayment(), including start and the pause and resume calls. Everything has an empty
// body, so a class that overrides nothing is a valid do-nothing implementation.
class IAlternativePayment {
public:
    virtual ~IAlternativePayment() = default;
    virtual void start(std::weak_ptr<IInternalCallback>) {}
    virtual void setUserID(const std::string&) {}
    virtual void setAnalyticsID(const std::string&) {}
    virtual void onPause() {}
    virtual void onResume() {}
    virtual void updateRevenueReportingStatus(const Json&) {}
};

// Answers through a callback whose first argument is the error text, followed by the id and the
// initial platform. The facade below has no accessor for it.
class IRevIDService {
public:
    using Callback =
        std::function<void(const std::string& error, const std::string& revID, const std::string& initialPlatform)>;

    virtual ~IRevIDService() = default;
    virtual void queryRevID(const std::string& userID, bool alias, const std::string& revID, Callback callback) = 0;
};

// How the facade and the modules report to the rest of the SDK; the facade's
// bus handler turns each report into a bus event.
class IInternalCallback {
public:
    using TextMap = std::map<std::string, std::string>;

    // Unlike the module hooks above, every report below is pure virtual. A new one therefore
    // breaks the build of each concrete implementer until it is handled, instead of being lost
    // silently.
    virtual ~IInternalCallback() = default;
    virtual void onStart() = 0;
    virtual void onDestroy() = 0;
    virtual void onSetUserID(const std::string& userID) = 0;
    virtual void onUpdateValue(const std::string& userID, bool device, const std::string& field,
                               const std::string& mapKey, const std::string& type, const std::string& val,
                               const std::string& agg, const std::string& requestId) = 0;
    // Carries the same update as onUpdateValue, but without the user id and the device flag.
    virtual void onUpdatePPSValueWithoutUserID(const std::string& field, const std::string& mapKey,
                                               const std::string& type, const std::string& val,
                                               const std::string& agg, const std::string& requestId) = 0;
    virtual void onTagReceived(const std::string& name, const std::string& tag, const std::string& resources,
                               const std::string& source) = 0;
    virtual void onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata) = 0;
    virtual void onPreload() = 0;
    virtual void onDeviceInfo(const DeviceInfo& info) = 0;
    // Most arguments are adjacent bools, so two swapped ones still compile. Check the order here
    // whenever a call is changed.
    virtual void onConsentStatusUpdated(bool gdprApplies, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                        bool noticeAccepted, bool targetedAdsAccepted, bool ageGateApplies,
                                        bool underAge, int32_t ageOfUser, bool preExistingUnderAge, bool teen,
                                        bool attApplies, bool attAccepted, const std::string& locale,
                                        bool qoTargetedMarketing) = 0;
    virtual void onConsentEvent(const std::string& placement, const std::string& event, const std::string& type,
                                const std::string& source, const Json& data) = 0;
    virtual void userAgedUp() = 0;
    // The flags as the texts "true" and "false", as the age rules read them.
    virtual void onAgeEvent(const std::string& underAgeUser, const std::string& preExistingUnderAgeUser,
                            const std::string& teen, const std::string& monthOfBirth,
                            const std::string& gdprApplies) = 0;
    virtual void forcedAgeComplete() = 0;
    virtual void updateQoTargetedMarketing(bool accepted) = 0;
    // Shown, clicked and dismissed share one event type. The action name in it is filled for a
    // click and left empty for the other two.
    virtual void onInAppMessageShown(const InAppMessageEvent& event) = 0;
    virtual void onInAppMessageClicked(const InAppMessageEvent& event) = 0;
    virtual void onInAppMessageDismissed(const InAppMessageEvent& event) = 0;
    virtual void onInAppMessageEventTimedOut(const InAppMessageEvent& event) = 0;
    // The three marketing reports take the same three strings in the same order: event, campaign,
    // treatment.
    virtual void onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                         const std::string& treatment) = 0;
    virtual void onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                                       const std::string& treatment) = 0;
    virtual void onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                                     const std::string& treatment) = 0;
    // Forwards a request to another module: channel names the receiver, action the operation, and
    // data its arguments. An "offerWall" action, for example, arrives with the action
    // "offerWallShowWhenReady" and the tag's own data.
    virtual void onInternalEvent(const std::string& event, const std::string& id, const std::string& channel,
                                 const std::string& action, const TextMap& data) = 0;
    virtual void onRequestEmailPin(const std::string& email) = 0;
    virtual void logCrosspromoImpressionWithData(const std::string& placementName, const TextMap& data) = 0;
    // Carries all that is needed to open the message later, since the service keeps no copy. The
    // answer must bring these values back to handleTargtSchemeVerification, which reads them from
    // JSON by name.
    virtual void requestTargetSchemeVerification(const std::string& placementName, const std::string& url,
                                                 const std::string& config, const std::string& evt,
                                                 const std::string& id, const CustomAction& action,
                                                 const std::string& treatments) = 0;
    virtual void addIdentity(const std::string& idKey, const std::string& idValue) = 0;
    virtual void crossPromoAccountLink(const std::string& srcBundleID, const std::string& srcUserID) = 0;
    virtual void trackRevenue(const std::string& store, const std::string& transactionId, const std::string& sku,
                              const std::string& consumedDate, double price, const std::string& localizedCurrencyCode,
                              double localizedPrice, const std::string& receiptId, int32_t originatedFrom,
                              const std::string& customParameters) = 0;
    virtual void trackOfferWallRevenue(const std::string& platform, const std::string& currency, double revenue) = 0;
};

// The central services as the game holds them.
class IUlqCentralServices {
public:
    // The game's listener for in-app message screens.
    class TriggerEventCallback {
    public:
        virtual ~TriggerEventCallback() = default;
        // Called with the event name just before a web view is asked to open. The dismiss call
        // follows when the view reports back, also when it failed to load, so the pair can bracket
        // pausing and resuming the game.
        virtual void onShowTriggerEvent(const std::string&) {}
        virtual void onDismissTriggerEvent(const std::string&) {}
    };
    using CustomActionHandler = std::function<void(const CustomAction& action)>;

    virtual ~IUlqCentralServices() = default;
    virtual IProfileService& profileService() = 0;
    // Forwards to the non-const accessor, so an implementation writes each accessor once. The
    // other const accessors work the same way. The cast is valid as long as the object itself was
    // not created const, or the accessor changes nothing in it.
    virtual const IProfileService& profileService() const {
        return const_cast<IUlqCentralServices*>(this)->profileService();
    }
    virtual ITags& tags() = 0;
    virtual const ITags& tags() const { return const_cast<IUlqCentralServices*>(this)->tags(); }
    virtual IConsent& consent() = 0;
    virtual const IConsent& consent() const { return const_cast<IUlqCentralServices*>(this)->consent(); }
    virtual IEVS& evs() = 0;
    virtual const IEVS& evs() const { return const_cast<IUlqCentralServices*>(this)->evs(); }
    virtual IUlqID& ulqID() = 0;
    virtual const IUlqID& ulqID() const { return const_cast<IUlqCentralServices*>(this)->ulqID(); }
    virtual IAccount& account() = 0;
    virtual const IAccount& account() const { return const_cast<IUlqCentralServices*>(this)->account(); }
    virtual void setUserID(const std::string& userID) = 0;
    virtual void setAnalyticsID(const std::string& id) = 0;
    virtual int32_t getDeviceTier() const = 0;
    virtual std::string getIdentityPin() const = 0;
    virtual PrivacyResponseStatus getPrivacyResponseStatus(PrivacyType type) const = 0;
    virtual void setTriggerEventCallback(std::shared_ptr<TriggerEventCallback> callback) = 0;
    // Returns before the event's actions have run, as the tag is loaded first. An empty name is
    // ignored, and so is a name whose load is still under way.
    virtual void triggerEvent(const std::string& eventName) = 0;
    // A handler is chosen by the action's type name and replaces a built-in type of the same name,
    // such as "deepLink". "inAppMessage" and "dismiss" are handled earlier and do not reach it.
    virtual void registerCustomActionHandler(const std::string& actionName, CustomActionHandler handler) = 0;
    virtual IAlternativePayment& alternativePayment() = 0;
};

} // namespace ulqcentralservices
