#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"

// The do-nothing objects that stand in for a module the configuration
// switches off or that lacks its settings, and for the whole central services
// when they cannot start. Each answers at once where its interface promises
// an answer.
namespace ulqcentralservices {

class ProfileServiceDummy : public IProfileServiceExt {
public:
    void setValue(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void setValue(const std::string&, const std::string&, const std::string&) override {}
    void setValue(const std::string&, int, const std::string&) override {}
    void setValue(const std::string&, double, const std::string&) override {}
    void setValue(const std::string&, bool, const std::string&) override {}
    using IProfileServiceExt::updateValue;
    void updateValue(const UpdateValueInput&) override {}
    std::vector<AttributeUpdate> getRealtimeAttributeUpdates() override { return {}; }
    size_t realtimeAttributeUpdateCount() override { return 0; }
    bool isRealTimeAttributeTracked(const std::string&) override { return false; }
    void recordAnalyticsRequest(AttributeUpdate&) override {}
    void setUsingTagV2(bool) override {}
};

class TagsDummy : public ITagsExt {
public:
    void getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                PayloadCallback payloadCallback) override;
    void getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) override;
    void io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const override;
};

class ConsentDummy : public IConsentExt {
public:
    void consentFormOverrides(const std::map<std::string, std::string>&) override {}
    void setCallback(std::shared_ptr<Callback> callback) override;
    // Answers at once: notice and ad consents accepted, nothing else applies.
    void show(const std::string& where) override;
    bool isSettingsUIInteractable() override { return false; }
    bool isInternalTargetedAdsUIInteractable() override { return false; }

private:
    std::mutex mMutex;
    std::shared_ptr<Callback> mCallback;
};

class EVSDummy : public IEVSExt {
public:
    void requestPin(const std::string&, Callback callback) override { invalid(callback); }
    void verifyPin(const std::string&, const std::string&, Callback callback) override { invalid(callback); }
    void checkState(Callback callback) override { invalid(callback); }

private:
    static void invalid(const Callback& callback) {
        if (callback) callback("INVALID", "");
    }
};

class UlqIDDummy : public IUlqIDExt {
public:
    void addIdentity(const std::string&, const std::string&) override {}
};

class AccountDummy : public IAccountExt {
public:
    void requestAccountOperation(AccountAction action, Callback callback,
                                 const std::map<std::string, std::string>& ids) override;
};

class AlternativePaymentDummy : public IAlternativePayment {};

// The whole central services doing nothing: one do-nothing module each.
class UlqCentralServicesDummy : public IUlqCentralServices {
public:
    IProfileService& profileService() override { return mProfileService; }
    ITags& tags() override { return mTags; }
    IConsent& consent() override { return mConsent; }
    IEVS& evs() override { return mEvs; }
    IUlqID& ulqID() override { return mUlqID; }
    IAccount& account() override { return mAccount; }
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    int32_t getDeviceTier() const override { return -1; }
    std::string getIdentityPin() const override { return ""; }
    PrivacyResponseStatus getPrivacyResponseStatus(PrivacyType) const override { return {}; }
    void setTriggerEventCallback(std::shared_ptr<TriggerEventCallback>) override {}
    void triggerEvent(const std::string&) override {}
    void registerCustomActionHandler(const std::string&, CustomActionHandler) override {}
    IAlternativePayment& alternativePayment() override { return mAlternativePayment; }

private:
    ProfileServiceDummy mProfileService;
    TagsDummy mTags;
    ConsentDummy mConsent;
    EVSDummy mEvs;
    UlqIDDummy mUlqID;
    AccountDummy mAccount;
    AlternativePaymentDummy mAlternativePayment;
};

} // namespace ulqcentralservices
