#include "platforms/common/ulqcentralservices/src/dummies.h"

namespace ulqcentralservices {

void TagsDummy::getTag(const std::string&, const std::string& defaultValue, ValueCallback valueCallback,
                       PayloadCallback) {
    if (valueCallback) valueCallback(defaultValue, "{}");
}

void TagsDummy::getTagRaw(const std::string&, const std::string& defaultValue, RawCallback callback) {
    if (!callback) return;
    GetTagOutput output;
    output.set = defaultValue;
    output.fresh = false;
    callback(output);
}

void TagsDummy::io_getTagLocally(GetTagOutput& out, const std::string&, const std::string& defaultValue) const {
    out.set = defaultValue;
}

void ConsentDummy::setCallback(std::shared_ptr<Callback> callback) {
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

void ConsentDummy::show(const std::string& where) {
    std::shared_ptr<Callback> callback;
    {
        std::lock_guard lock(mMutex);
        callback = mCallback;
    }
    if (!callback) return;
    ConsentUpdateResult result;
    result.where = where;
    result.status.noticeAccepted = true;
    result.status.behavioralAdsAccepted = true;
    result.status.personalizationAccepted = true;
    callback->onConsentUpdate(result);
}

void AccountDummy::requestAccountOperation(AccountAction, Callback callback, const std::map<std::string, std::string>&) {
    if (callback) callback(AccountStatus{"INVALID", 1001, "Account service is not initialized", {}});
}

} // namespace ulqcentralservices
