#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"

namespace ulqcentralservices {

// Tag name to the attribute names the tag is evaluated against.
using RealtimeAttributeMap = std::map<std::string, std::vector<std::string>>;

// Validates writes to the player's ("PPS") and device's ("DPS") profile
// attributes, reports them through the internal callback, and keeps recent
// writes of the attributes remote tags depend on for a short time.
class ProfileService : public IProfileServiceExt {
public:
    static constexpr int32_t kDefaultMaxStrLen = 350;
    static constexpr int64_t kDefaultTTLSeconds = 60;

    ProfileService(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform, int32_t maxStrLen,
                   int64_t ttlSeconds, const RealtimeAttributeMap& realtimeAttributes);

    void setValue(const std::string& name, const std::string& value, const std::string& valueType,
                  const std::string& operation) override;
    void setValue(const std::string& name, const std::string& value, const std::string& operation) override;
    void setValue(const std::string& name, int value, const std::string& operation) override;
    void setValue(const std::string& name, double value, const std::string& operation) override;
    void setValue(const std::string& name, bool value, const std::string& operation) override;
    void updateValue(const UpdateValueInput& input) override;

    void start(std::weak_ptr<IInternalCallback> callback) override;
    void updateValue(const UpdateValueInput& input, bool isDevice) override;
    std::vector<AttributeUpdate> getRealtimeAttributeUpdates() override;
    size_t realtimeAttributeUpdateCount() override;
    bool isRealTimeAttributeTracked(const std::string& name) override;
    void recordAnalyticsRequest(AttributeUpdate& update) override;
    void setUsingTagV2(bool on) override;

private:
    // The type text, or empty after logging the rejection.
    std::string typeText(const UpdateValueInput& input) const;
    void filterAttributeUpdates(double nowMs);

    Logger mLogger;
    int32_t mMaxStrLen;
    std::shared_ptr<Platform> mPlatform;
    int64_t mAttributeUpdateTTLMs;
    std::set<std::string> mTrackedAttributes;
    bool mTrackAll = false;
    mutable std::mutex mMutex; // guards the two below
    std::weak_ptr<IInternalCallback> mCallback;
    std::vector<AttributeUpdate> mBuffer; // oldest first
    bool mUsingTagV2 = false;
};

} // namespace ulqcentralservices
