#include "platforms/common/ulqcentralservices/src/profile_service.h"

#include <algorithm>

#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {

ProfileService::ProfileService(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform,
                               int32_t maxStrLen, int64_t ttlSeconds, const RealtimeAttributeMap& realtimeAttributes)
    : mLogger(loggerConfig, "ProfileService"), mMaxStrLen(maxStrLen), mPlatform(std::move(platform)),
      mAttributeUpdateTTLMs(ttlSeconds * 1000) {
    for (const auto& [tag, attributes] : realtimeAttributes) {
        for (const std::string& attribute : attributes) {
            mTrackedAttributes.insert(attribute);
            if (attribute == "*") mTrackAll = true;
        }
    }
}

void ProfileService::setValue(const std::string& name, const std::string& value, const std::string& valueType,
                              const std::string& operation) {
    UpdateValueInput input(name);
    input.setVal(valueType, value).setOp(operation);
    updateValue(input, false);
}

void ProfileService::setValue(const std::string& name, const std::string& value, const std::string& operation) {
    updateValue(UpdateValueInput(name).valString(value).setOp(operation));
}

void ProfileService::setValue(const std::string& name, int value, const std::string& operation) {
    updateValue(UpdateValueInput(name).valNumberFromInt64(value).setOp(operation));
}

void ProfileService::setValue(const std::string& name, double value, const std::string& operation) {
    updateValue(UpdateValueInput(name).valNumberFromDouble(value).setOp(operation));
}

void ProfileService::setValue(const std::string& name, bool value, const std::string& operation) {
    updateValue(UpdateValueInput(name).valBool(value).setOp(operation));
}

void ProfileService::updateValue(const UpdateValueInput& input) { updateValue(input, false); }

void ProfileService::start(std::weak_ptr<IInternalCallback> callback) {
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

std::string ProfileService::typeText(const UpdateValueInput& input) const {
    const std::string& name = input.name;
    if (name.empty()) {
        mLogger.e("empty name");
        return {};
    }
    if (input.colType == "map" && input.mapKey.empty()) {
        mLogger.e("map without mapKey, n=" + name);
        return {};
    }
    if (input.colType != "map" && !input.mapKey.empty()) {
        mLogger.e("non-map with a mapKey, n=" + name + ": " + input.mapKey);
        return {};
    }
    if (input.valType.empty()) {
        mLogger.e("empty valType, n=" + name);
        return {};
    }
    if (input.val.empty() && input.valType != "string") {
        mLogger.e("empty val, n=" + name);
        return {};
    }
    if (input.valType == "string" && input.val.size() > size_t(std::max(mMaxStrLen, 0))) {
        mLogger.e("val.length(): " + std::to_string(input.val.size()) +
                  ", exceeded limit of: " + std::to_string(mMaxStrLen));
        return {};
    }
    if (input.colType.empty()) return input.valType;
    if (input.colType == "array" || input.colType == "list") return "list<" + input.valType + ">";
    if (input.colType == "set") return "set<" + input.valType + ">";
    if (input.colType == "map") return "map<string," + input.valType + ">";
    mLogger.e("unknown colType, n=" + name + ": " + input.colType);
    return {};
}

void ProfileService::updateValue(const UpdateValueInput& input, bool isDevice) {
    const std::string type = typeText(input);
    if (type.empty()) return;
    std::string operation = input.op;
    if (operation.empty()) {
        if (!input.colType.empty() && input.colType != "map") {
            mLogger.e("empty op, n=" + input.name);
            return;
        }
        operation = "upsert";
    }
    const std::string userID = mPlatform->getFromStringStore(StringStoreKey::UserID);
    AttributeUpdate update;
    update.association = isDevice ? "DPS" : "PPS";
    update.fieldName = input.name;
    update.mapKeyName = input.mapKey;
    update.fieldValue = input.val;
    update.fieldType = type;
    update.writeOperation = operation;
    update.requestId = mPlatform->generateUUID();
    update.timestampMs = double(mPlatform->unixTimeMilliSec());
    recordAnalyticsRequest(update);

    std::shared_ptr<IInternalCallback> callback;
    {
        std::lock_guard lock(mMutex);
        callback = mCallback.lock();
    }
    if (!callback) return;
    if (mLogger.canV())
        mLogger.v("updateValue: " + update.association + ", u=" + hostkit::log::Redacted(userID) + ", n=" + input.name + ", mKey=" +
                  input.mapKey + ", t=" + type + ", v=" + input.val + ", op=" + operation);
    if (isDevice || !userID.empty())
        callback->onUpdateValue(userID, isDevice, input.name, input.mapKey, type, input.val, operation,
                                update.requestId);
    else
        callback->onUpdatePPSValueWithoutUserID(input.name, input.mapKey, type, input.val, operation,
                                                update.requestId);
}

void ProfileService::filterAttributeUpdates(double nowMs) {
    const auto expired = std::find_if(mBuffer.begin(), mBuffer.end(), [&](const AttributeUpdate& update) {
        return nowMs - update.timestampMs <= double(mAttributeUpdateTTLMs);
    });
    mBuffer.erase(mBuffer.begin(), expired);
}

std::vector<AttributeUpdate> ProfileService::getRealtimeAttributeUpdates() {
    const double now = double(mPlatform->unixTimeMilliSec());
    std::vector<AttributeUpdate> copies;
    {
        std::lock_guard lock(mMutex);
        filterAttributeUpdates(now);
        copies = mBuffer;
    }
    for (AttributeUpdate& update : copies) update.timestampMs = now - update.timestampMs;
    return copies;
}

size_t ProfileService::realtimeAttributeUpdateCount() {
    const double now = double(mPlatform->unixTimeMilliSec());
    std::lock_guard lock(mMutex);
    filterAttributeUpdates(now);
    return mBuffer.size();
}

bool ProfileService::isRealTimeAttributeTracked(const std::string& name) {
    std::lock_guard lock(mMutex);
    return std::any_of(mBuffer.begin(), mBuffer.end(),
                       [&](const AttributeUpdate& update) { return update.fieldName == name; });
}

void ProfileService::recordAnalyticsRequest(AttributeUpdate& update) {
    const double now = double(mPlatform->unixTimeMilliSec());
    std::lock_guard lock(mMutex);
    if (!mUsingTagV2) return;
    if (!mTrackAll && !mTrackedAttributes.count(update.fieldName)) return;
    filterAttributeUpdates(now);
    update.timestampMs = now;
    mBuffer.push_back(update);
}

void ProfileService::setUsingTagV2(bool on) {
    std::lock_guard lock(mMutex);
    mUsingTagV2 = on;
}

} // namespace ulqcentralservices
