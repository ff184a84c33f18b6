#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace ulqcentralservices {

// What both tag services share: the getTag form over getTagRaw, the started
// scheduler and internal callback, the integrity key of white-listed tags and
// the report of a finished lookup.
class TagServiceBase : public ITagsExt {
public:
    void getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                PayloadCallback payloadCallback) override;
    void start(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<IInternalCallback> callback) override;

protected:
    TagServiceBase(std::shared_ptr<Platform> platform, std::vector<std::string> encryptionWhiteList);

    std::shared_ptr<Scheduler> scheduler() const;
    // A fresh UUID for a white-listed tag, else empty (no integrity check).
    std::string generateIntegrityKey(const std::string& name) const;
    // "tagReceived", then "payloadDownloaded" for each downloaded payload,
    // while the internal callback lives.
    void reportGetTag(const std::string& name, const GetTagOutput& output, const std::string& source) const;

    std::shared_ptr<Platform> mPlatform;

private:
    std::vector<std::string> mEncryptionWhiteList;
    mutable std::mutex mStartMutex; // guards the two below
    std::weak_ptr<Scheduler> mScheduler;
    std::weak_ptr<IInternalCallback> mCallback;
};

} // namespace ulqcentralservices
