#include "platforms/common/ulqcentralservices/src/tags/tag_service_base.h"

#include <algorithm>

namespace ulqcentralservices {

TagServiceBase::TagServiceBase(std::shared_ptr<Platform> platform, std::vector<std::string> encryptionWhiteList)
    : mPlatform(std::move(platform)), mEncryptionWhiteList(std::move(encryptionWhiteList)) {}

void TagServiceBase::getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                            PayloadCallback payloadCallback) {
    getTagRaw(name, defaultValue,
              [name, valueCallback = std::move(valueCallback),
               payloadCallback = std::move(payloadCallback)](const GetTagOutput& output) {
                  if (valueCallback) valueCallback(output.set, output.info);
                  if (!payloadCallback) return;
                  for (const PayloadData& payload : output.payloads)
                      payloadCallback(PayloadResult{name, payload.name, payload.metadata, payload.path});
              });
}

void TagServiceBase::start(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<IInternalCallback> callback) {
    std::lock_guard lock(mStartMutex);
    mScheduler = scheduler;
    mCallback = std::move(callback);
}

std::shared_ptr<Scheduler> TagServiceBase::scheduler() const {
    std::lock_guard lock(mStartMutex);
    return mScheduler.lock();
}

std::string TagServiceBase::generateIntegrityKey(const std::string& name) const {
    const bool listed = std::find(mEncryptionWhiteList.begin(), mEncryptionWhiteList.end(), name) !=
                        mEncryptionWhiteList.end();
    return listed ? mPlatform->generateUUID() : std::string();
}

void TagServiceBase::reportGetTag(const std::string& name, const GetTagOutput& output,
                                  const std::string& source) const {
    std::shared_ptr<IInternalCallback> report;
    {
        std::lock_guard lock(mStartMutex);
        report = mCallback.lock();
    }
    if (!report) return;
    report->onTagReceived(name, output.set, output.resources, source);
    for (const PayloadData& payload : output.payloads)
        if (payload.downloaded) report->onPayloadDownloaded(payload.name, payload.metadata);
}

} // namespace ulqcentralservices
