/*
 * Connects the modules to each other and to the platform. start must come first: it gives the
 * modules the internal callback and then spreads the user id, which in turn triggers the pin
 * lookup and the module requests. What must outlast a run, such as the pin and the privacy
 * answers, is read from the platform's properties, while current ids go to its string store.
 * Continuations given to the platform and the modules hold weak pointers, so they do nothing once
 * their target is gone.
 */
#include "platforms/common/ulqcentralservices/src/central_services.h"

#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

constexpr char kPinTag[] = "SDK_CONFIG_PIN";
constexpr char kPinStore[] = "pincode";
constexpr char kPinKey[] = "identityPin";

// A stored property counts as true or false when its text starts so.
bool readsTrue(const std::string& text) { return startsWith(text, "true"); }
// Not the opposite of readsTrue: absent or other text is neither, which getPrivacyResponseStatus
// reports as 0 for GDPR and the age gate.
bool readsFalse(const std::string& text) { return startsWith(text, "false"); }

} // namespace

UlqCentralServices::UlqCentralServices(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform,
                                       std::shared_ptr<IProfileServiceExt> profileService,
                                       std::shared_ptr<ITagsExt> tags, std::shared_ptr<IConsentExt> consent,
                                       std::shared_ptr<IRevIDService> revIDService, std::shared_ptr<IEVSExt> evs,
                                       std::shared_ptr<IUlqIDExt> ulqID, std::shared_ptr<IAccountExt> account,
                                       std::shared_ptr<IAlternativePayment> alternativePayment, double handleTimeout,
                                       bool grandFatheringSupported)
    : mLogger(loggerConfig, "UCS"),
      mPlatform(std::move(platform)),
      mTriggerEventCallback(std::make_shared<TriggerEventCallback>()),
      mProfileService(std::move(profileService)),
      mTags(std::move(tags)),
      mConsent(std::move(consent)),
      mRevIDService(std::move(revIDService)),
      mEvs(std::move(evs)),
      mUlqID(std::move(ulqID)),
      mAccount(std::move(account)),
      mAlternativePayment(std::move(alternativePayment)),
      mScheduler(std::make_shared<Scheduler>("UCS")),
      mHandleTimeout(handleTimeout),
      mGrandFatheringSupported(grandFatheringSupported) {
    // An install counts as new when the "gdpr" store has no "apply" entry at all; a stored "false"
    // is enough to make it an existing one.
    if (mGrandFatheringSupported) {
        std::map<std::string, std::string> stored;
        mPlatform->readProperties("gdpr", {"apply"}, stored);
        if (stored.find("apply") == stored.end()) mConsent->setNewInstallStatus(true);
    }
}

// By now weak pointers to this object no longer lock, so pending continuations cannot reach it
// while onDestroy runs.
UlqCentralServices::~UlqCentralServices() {
    if (auto cb = callback()) cb->onDestroy();
    mPlatform->setToStringStore(StringStoreKey::Destroy, "ulqcentralservices");
}

// The object must already be owned by a shared pointer, or weak_from_this gives an empty pointer
// and the continuations below never act.
void UlqCentralServices::start(const std::string& userID, std::weak_ptr<IInternalCallback> internalCallback) {
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    mPlatform->registerApplicationEvent([weak](const std::string& event) {
        auto self = weak.lock();
        if (!self) return;
        if (event == "pause") self->mAlternativePayment->onPause();
        else if (event == "resume") self->mAlternativePayment->onResume();
    });
    // Set before setUserID and the calls to callback() below, which would otherwise find no
    // callback and skip their notifications.
    mInternalCallback = internalCallback;
    mScheduler->start();
    mProfileService->start(internalCallback);
    mTags->start(mScheduler, internalCallback);
    mConsent->start(internalCallback);
    mEvs->start(internalCallback);
    mUlqID->start(internalCallback);
    mAlternativePayment->start(internalCallback);
    // Follows the module starts on purpose: AlternativePayment, for one, drops a request made
    // while it has no callback, so an earlier call would lose the first query.
    setUserID(userID);
    if (auto cb = callback()) {
        cb->onStart();
        cb->onPreload();
    }
    const DeviceInfo info = getDeviceInfo();
    // A negative tier means there is nothing to report: neither the profile value nor onDeviceInfo
    // is sent.
    if (info.deviceTier >= 0) {
        mProfileService->updateValue(UpdateValueInput("deviceTier").valNumberFromInt64(info.deviceTier), true);
        if (auto cb = callback()) cb->onDeviceInfo(info);
    }
    // Since the first registration wins, a "consentRules" handler registered before this point
    // stays in place and this one is dropped.
    registerCustomActionHandler("consentRules", [weak](const CustomAction& action) {
        if (auto self = weak.lock()) self->mConsent->setSupressionRules(action.data);
    });
}

void UlqCentralServices::setUserID(const std::string& userID) {
    // Written before the modules are told, because AlternativePayment::setUserID reads the id from
    // this store and not from its argument.
    mPlatform->setToStringStore(StringStoreKey::UserID, userID);
    mTags->setUserID(userID);
    mEvs->setUserID(userID);
    mAccount->setUserID(userID);
    mAlternativePayment->setUserID(userID);
    // An empty id still reaches the store and the modules above, but triggers no notification,
    // identity or pin lookup.
    if (userID.empty()) return;
    if (auto cb = callback()) cb->onSetUserID(userID);
    mUlqID->addIdentity("internalUserID", userID);
    std::weak_ptr<UlqCentralServices> weak = weak_from_this();
    mTags->getTagRaw(kPinTag, "{}", [weak](const GetTagOutput& output) {
        if (auto self = weak.lock()) self->storeIdentityPin(output.set);
    });
    mConsent->onUserIDChanged();
}

// Text that does not parse, a non-object or "{}" leaves the stored pin alone. Any other object
// replaces it: {"identityPin": "1234"} stores 1234, while a missing or non-string member stores an
// empty pin. The property copy is the one getIdentityPin reads.
void UlqCentralServices::storeIdentityPin(const std::string& tagSet) {
    Json set;
    std::string error;
    if (!parseJSONText(tagSet, set, error) || !set.is_object() || set.empty()) return;
    const auto found = set.find("identityPin");
    const std::string pin = found != set.end() && found->is_string() ? found->get<std::string>() : std::string();
    mPlatform->setToStringStore(StringStoreKey::IdentityPin, pin);
    mPlatform->writeProperties(kPinStore, {{kPinKey, pin}});
}

void UlqCentralServices::setAnalyticsID(const std::string& id) {
    // The string store keeps the first id, whereas the modules below receive every new one: after
    // "a" and then "b" the store still holds "a".
    if (mPlatform->getFromStringStore(StringStoreKey::AnalyticsID).empty())
        mPlatform->setToStringStore(StringStoreKey::AnalyticsID, id);
    mTags->setAnalyticsID(id);
    mAccount->setAnalyticsID(id);
    mAlternativePayment->setAnalyticsID(id);
}

std::string UlqCentralServices::getIdentityPin() const {
    std::map<std::string, std::string> stored;
    mPlatform->readProperties(kPinStore, {kPinKey}, stored);
    const auto found = stored.find(kPinKey);
    return found == stored.end() ? std::string() : found->second;
}

// Builds the status from two stored texts, "apply" and the answer. With "ccpa" holding apply
// "true" and opt "false" the result is applyStatus 2, appliedType 1 and answerStatus 2. A type
// outside the three returns the default status untouched.
PrivacyResponseStatus UlqCentralServices::getPrivacyResponseStatus(PrivacyType type) const {
    PrivacyResponseStatus status;
    const char* store = type == PrivacyType::CCPA      ? "ccpa"
                        : type == PrivacyType::GDPR    ? "gdpr"
                        : type == PrivacyType::AgeGate ? "agegate"
                                                       : nullptr;
    if (!store) return status;
    const char* answerKey = type == PrivacyType::CCPA ? "opt" : type == PrivacyType::GDPR ? "consent" : "underage";
    std::map<std::string, std::string> stored;
    mPlatform->readProperties(store, {"apply", answerKey}, stored);
    // operator[] adds an empty text for a missing entry, so an absent "apply" counts as not
    // applying. The reference taken next stays valid, as later insertions do not move elements of
    // a std::map.
    const bool applies = readsTrue(stored["apply"]);
    const std::string& answer = stored[answerKey];
    status.type = int32_t(type);
    status.applyStatus = applies ? 2 : 1;
    switch (type) {
    case PrivacyType::CCPA:
        status.answerStatus = 1;
        if (applies) {
            status.appliedType = 1;
            // Unlike GDPR below, an absent answer counts here as 2, the same as "false".
            status.answerStatus = readsTrue(answer) ? 3 : 2;
        }
        break;
    case PrivacyType::GDPR:
        if (applies) {
            status.appliedType = 2;
            status.answerStatus = readsTrue(answer) ? 3 : readsFalse(answer) ? 2 : 0;
        }
        break;
    case PrivacyType::AgeGate:
        if (applies) {
            status.appliedType = 3;
            status.ageStatus = readsTrue(answer) ? 1 : readsFalse(answer) ? 2 : 0;
        }
        break;
    }
    return status;
}

void UlqCentralServices::setTriggerEventCallback(std::shared_ptr<TriggerEventCallback> cb) {
    // Null is replaced by a plain TriggerEventCallback, so the pointer held is never null and its
    // users need no check.
    mTriggerEventCallback.store(cb ? std::move(cb) : std::make_shared<TriggerEventCallback>());
}

void UlqCentralServices::registerCustomActionHandler(const std::string& actionName, CustomActionHandler handler) {
    if (actionName.empty() || !handler) return;
    std::lock_guard lock(mMutex);
    mCustomActionHandlers.emplace(actionName, std::move(handler)); // the first registration wins
}

DeviceInfo UlqCentralServices::getDeviceInfo() const { return mPlatform->getDeviceInfo(); }

void UlqCentralServices::queryRevID(const std::string& userID, bool alias, const std::string& revID,
                                    RevIDCallback cb) {
    // The platform is held weakly, so a late answer does not keep it alive; the caller's callback
    // still runs when it is gone. On an error the stored id is left as it was, and an empty
    // callback is accepted.
    std::weak_ptr<Platform> platform = mPlatform;
    mRevIDService->queryRevID(userID, alias, revID,
                              [platform, cb](const std::string& error, const std::string& answeredRevID,
                                             const std::string& initialPlatform) {
                                  if (!error.empty()) {
                                      if (cb) cb(error, "", "");
                                      return;
                                  }
                                  if (auto p = platform.lock()) p->setToStringStore(StringStoreKey::RevID, answeredRevID);
                                  if (cb) cb("", answeredRevID, initialPlatform);
                              });
}

void UlqCentralServices::setIAPProductInfo(const std::string& productId, const std::string& priceString) {
    // A repeated product id overwrites the earlier price, unlike action handlers, where the first
    // entry stays.
    std::lock_guard lock(mMutex);
    mIapProducts[productId] = priceString;
}

} // namespace ulqcentralservices
