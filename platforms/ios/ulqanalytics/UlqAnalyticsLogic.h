#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsOutputs.h"
#include "platforms/ios/ulqanalytics/UlqDecimal.h"

namespace ulqanalytics {

class UlqReachability;
class UlqRecordMembers;

// A record's "v": none, a 64-bit integer or a decimal number.
using UlqEventValue = std::variant<std::monostate, long long, UlqDecimal>;

// A text property read and written from any thread.
class UlqAtomicText {
public:
    std::optional<std::string> get() const {
        std::lock_guard lock(mMutex);
        return mValue;
    }
    void set(std::optional<std::string> value) {
        std::lock_guard lock(mMutex);
        mValue = std::move(value);
    }

private:
    mutable std::mutex mMutex;
    std::optional<std::string> mValue;
};

// The record builder of the main analytics stream: flat, sanitised JSON
// records of common, standard and own fields; session counting with the
// application and session lifecycle records and a 30 s heartbeat.
class UlqAnalyticsLogic {
public:
    // initWithConfig
    UlqAnalyticsLogic(const Json& config, const Json& runtimeConfig, std::weak_ptr<UlqAnalyticsOutputs> outputs);
    ~UlqAnalyticsLogic();

    void startWithTimestamp(int64_t ts);
    void stopWithTimestamp(int64_t ts, bool force);
    void timerWithTimestamp(int64_t ts, const std::string& id);

    void logEventWithTimestamp(int64_t ts, const std::optional<std::string>& n, const std::optional<std::string>& st1,
                               const std::optional<std::string>& st2, const std::optional<std::string>& st3,
                               const UlqEventValue& v, std::optional<long long> l, const std::string& source,
                               const std::optional<Json>& data);
    void perfEventWithTimestamp(int64_t ts, const std::optional<std::string>& n, const std::optional<std::string>& st1,
                                const std::optional<std::string>& st2, const std::optional<std::string>& st3,
                                const std::string& source, const std::optional<Json>& data);
    // Saves and flushes the "mtu" record; returns it (sanitised).
    Json trackRevenueWithTimestamp(int64_t ts, std::optional<double> usd, const std::optional<Json>& data);
    void logStoreLookupGeoEventWithTimestamp(int64_t ts, const std::optional<std::string>& country);

    std::optional<std::string> revID() const { return mRevID.get(); }
    void setRevID(std::optional<std::string> id) { mRevID.set(std::move(id)); }
    std::optional<std::string> userIdentifier() const { return mUserIdentifier.get(); }
    void setUserIdentifier(std::optional<std::string> id) { mUserIdentifier.set(std::move(id)); }
    std::optional<std::string> sessionID() const { return mSessionID.get(); }
    void setSessionID(std::optional<std::string> id) { mSessionID.set(std::move(id)); }

    long startCount() const;
    // The current connection type ("Wifi", ...), "" without reachability.
    std::string connectionType() const;

    static constexpr const char* kSourceCustom = "SDK_CUSTOM";
    static constexpr const char* kSourceStandard = "SDK_STANDARD";

private:
    // The members of the sanitised record of a kind: common fields, standard
    // fields, own fields.
    void collectRecord(UlqRecordMembers& record, const std::string& kind, int64_t ts, const Json& own,
                       const std::optional<Json>& data, const std::optional<std::string>& source,
                       const std::optional<std::string>& uid, bool cpu = false) const;
    // The record's text given to the outputs.
    void saveRecord(const std::string& kind, int64_t ts, const Json& own, const std::optional<Json>& data,
                    const std::optional<std::string>& source, const std::optional<std::string>& uid,
                    bool cpu = false);
    void save(const UlqRecordMembers& record);
    void saveEvent(int64_t ts, const std::optional<std::string>& st1, const std::optional<std::string>& st2,
                   const std::optional<Json>& data);
    void report(int code, Json userInfo, int level);

    std::weak_ptr<UlqAnalyticsOutputs> mOut;
    bool mFirstLaunch = false;
    long long mMemWarningCount = 0;
    Json mCommon = Json::object();
    Json mCpuCommon = Json::object();
    Json mCpuData = Json::object();
    Json mSessionStartData = Json::object();
    std::optional<std::string> mUnityVersion;
    std::unique_ptr<UlqReachability> mReachability;

    mutable std::mutex mMutex;
    bool mStarted = false;
    long mStartCount = 0;

    UlqAtomicText mRevID, mUserIdentifier, mSessionID;
};

} // namespace ulqanalytics
