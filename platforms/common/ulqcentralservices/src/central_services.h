#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/scheduler.h"

namespace ulqcentralservices {

// The one object through which the game uses the central services: it hands
// out the modules, spreads the user and analytics ids, runs the in-app action
// engine and reports what other SDK modules must learn through the internal
// callback (the bus handler). Every continuation it creates holds it weakly.
class UlqCentralServices : public IUlqCentralServices, public std::enable_shared_from_this<UlqCentralServices> {
public:
    using RevIDCallback = IRevIDService::Callback;

    UlqCentralServices(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform,
                       std::shared_ptr<IProfileServiceExt> profileService, std::shared_ptr<ITagsExt> tags,
                       std::shared_ptr<IConsentExt> consent, std::shared_ptr<IRevIDService> revIDService,
                       std::shared_ptr<IEVSExt> evs, std::shared_ptr<IUlqIDExt> ulqID,
                       std::shared_ptr<IAccountExt> account, std::shared_ptr<IAlternativePayment> alternativePayment,
                       double handleTimeout, bool grandFatheringSupported);
    ~UlqCentralServices() override;

    IProfileService& profileService() override { return *mProfileService; }
    ITags& tags() override { return *mTags; }
    IConsent& consent() override { return *mConsent; }
    IEVS& evs() override { return *mEvs; }
    IUlqID& ulqID() override { return *mUlqID; }
    IAccount& account() override { return *mAccount; }
    void setUserID(const std::string& userID) override;
    void setAnalyticsID(const std::string& id) override;
    int32_t getDeviceTier() const override { return getDeviceInfo().deviceTier; }
    std::string getIdentityPin() const override;
    PrivacyResponseStatus getPrivacyResponseStatus(PrivacyType type) const override;
    void setTriggerEventCallback(std::shared_ptr<TriggerEventCallback> callback) override;
    void triggerEvent(const std::string& eventName) override;
    void registerCustomActionHandler(const std::string& actionName, CustomActionHandler handler) override;
    IAlternativePayment& alternativePayment() override { return *mAlternativePayment; }

    // Used by the factory and the bus handler.
    void start(const std::string& userID, std::weak_ptr<IInternalCallback> callback);
    DeviceInfo getDeviceInfo() const;
    void setCrossPromoReady(bool ready) { mCrossPromoReady.store(ready); }
    bool isCrossPromoReady() const { return mCrossPromoReady.load(); }
    // Stores the answered revenue id in the string store before the callback.
    void queryRevID(const std::string& userID, bool alias, const std::string& revID, RevIDCallback callback);
    void setIAPProductInfo(const std::string& productId, const std::string& priceString);
    void presentMarketingIAM(const std::string& html, const std::string& eventName, const std::string& campaign,
                             const std::string& treatment);
    void handleTargtSchemeVerification(const Json& json);

    // The modules behind their internal interfaces, for the bus handler.
    IProfileServiceExt& profileServiceExt() { return *mProfileService; }
    ITagsExt& tagsExt() { return *mTags; }
    IConsentExt& consentExt() { return *mConsent; }
    IUlqIDExt& ulqIDExt() { return *mUlqID; }

    // The in-app action engine's steps that tests reach directly.
    static bool parseAction(CustomAction& out, const std::string& text);
    static std::string decodeActionString(const CustomAction& action, const std::string& link);
    static std::string tagNameFromEvent(const std::string& eventName) { return "EVENT_" + eventName; }
    // The web view's configuration of an in-app message; a price goes into
    // the script as a quoted string literal.
    static std::string webViewConfig(const std::string& price, const std::string& largeFileFilter);

private:
    using OnLoaded = std::function<void(const std::string& name, const GetTagOutput& result)>;

    std::shared_ptr<TriggerEventCallback> triggerEventCallback() const { return mTriggerEventCallback.load(); }
    std::shared_ptr<IInternalCallback> callback() const { return mInternalCallback.lock(); }
    void storeIdentityPin(const std::string& tagSet);

    // In-app actions.
    void loadActions(const std::string& name, OnLoaded onLoaded);
    void loadActionsAsync(const std::string& name, OnLoaded onLoaded);
    void onActionsLoaded(const std::string& name, int64_t start, const GetTagOutput& result);
    void handleEvent(const std::string& name, const GetTagOutput& result);
    void handleAction(const std::string& event, const CustomAction& action, const std::string& id,
                      const GetTagOutput* result);
    void handleInAppMessage(const std::string& event, const CustomAction& action, const std::string& id,
                            const GetTagOutput& result);
    // Checks the cross-promotion fields; false when the message must not show.
    bool checkCrossPromo(const CustomAction& action, bool& verify);
    void confirmAction(int64_t now, const std::string& id, bool first);
    void confirmGroup(int64_t now, const std::string& gid, bool first);
    void confirm(const std::string& prefix, int64_t now, bool first, bool withFirstTs);
    void showIAMWebView(const std::string& url, const std::string& config, const std::string& event,
                        const std::string& id, const CustomAction& action, const std::string& treatments,
                        bool marketing, std::string fileToRemove = {});
    int64_t msElapsed(int64_t startNs) const;

    Logger mLogger;
    std::shared_ptr<Platform> mPlatform;
    std::atomic<std::shared_ptr<TriggerEventCallback>> mTriggerEventCallback;
    std::shared_ptr<IProfileServiceExt> mProfileService;
    std::shared_ptr<ITagsExt> mTags;
    std::shared_ptr<IConsentExt> mConsent;
    std::shared_ptr<IRevIDService> mRevIDService;
    std::shared_ptr<IEVSExt> mEvs;
    std::shared_ptr<IUlqIDExt> mUlqID;
    std::shared_ptr<IAccountExt> mAccount;
    std::shared_ptr<IAlternativePayment> mAlternativePayment;
    std::weak_ptr<IInternalCallback> mInternalCallback; // written once, by start
    std::shared_ptr<Scheduler> mScheduler;
    double mHandleTimeout;
    std::atomic<bool> mCrossPromoReady{false};
    bool mGrandFatheringSupported;
    mutable std::mutex mMutex; // guards the five containers below
    std::map<std::string, CustomActionHandler> mCustomActionHandlers;
    std::set<std::string> mTimedOutEvents;
    std::set<std::string> mPendingEvents;
    std::set<std::string> mConfirmedActions;
    std::map<std::string, std::string> mIapProducts;
};

} // namespace ulqcentralservices
