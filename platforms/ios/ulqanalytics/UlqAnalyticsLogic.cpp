#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"
#include "platforms/ios/ulqanalytics/network/UlqReachability.h"

namespace ulqanalytics {

namespace {

using Util = UlqAnalyticsConfigUtil;

void copyText(Json& to, const char* key, const Json& from, const char* fromKey) {
    UlqAnalytics_setStringIfNotEmpty(to, key, Util::getString(from, fromKey));
}

} // namespace

// A record's members in key order, as nlohmann's objects keep their keys; a
// member put under a key already there replaces it. Its text is written
// straight from the members, without building the record's tree (which only
// a caller that returns the record asks for). Values of Json are pointed at
// (they outlive it); its texts it keeps itself, so it never moves.
class UlqRecordMembers {
public:
    UlqRecordMembers() = default;
    UlqRecordMembers(const UlqRecordMembers&) = delete;
    UlqRecordMembers& operator=(const UlqRecordMembers&) = delete;

    std::string kind;
    std::optional<std::string> revID, userID, sessionID, source;

    void putValue(std::string_view key, const Json& value) { put({key, Member::Value, &value}); }
    // A member of a dictionary that is sanitised: only values that sanitising keeps.
    void putSanitized(std::string_view key, const Json& value) {
        if (UlqAnalytics_sanitizeKeeps(value))
            put({key, Member::Sanitized, &value});
    }
    void putText(std::string_view key, const std::string& text) { put({key, Member::Text, nullptr, &text}); }
    void putTextIfNotEmpty(std::string_view key, const std::optional<std::string>& text) {
        if (UlqAnalytics_nonEmpty(text))
            putText(key, *text);
    }
    void putInteger(std::string_view key, int64_t value) { put({key, Member::Integer, nullptr, nullptr, value}); }

    std::string text() const {
        std::string out;
        out.reserve(512);
        out += '{';
        for (const Member& member : mMembers) {
            if (out.size() > 1)
                out += ',';
            UlqAnalytics_appendJsonString(out, member.key);
            out += ':';
            switch (member.kind) {
            case Member::Value: UlqAnalytics_appendJson(out, *member.value); break;
            case Member::Sanitized: UlqAnalytics_appendSanitizedValue(out, *member.value); break;
            case Member::Text: UlqAnalytics_appendJsonString(out, *member.text); break;
            case Member::Integer: UlqAnalytics_appendJsonInteger(out, member.integer); break;
            }
        }
        out += '}';
        return out;
    }

    Json tree() const {
        Json record = Json::object();
        for (const Member& member : mMembers) {
            Json& slot = record[std::string(member.key)];
            switch (member.kind) {
            case Member::Value: slot = *member.value; break;
            case Member::Sanitized: slot = UlqAnalytics_sanitizeValue(*member.value); break;
            case Member::Text: slot = *member.text; break;
            case Member::Integer: slot = member.integer; break;
            }
        }
        return record;
    }

private:
    struct Member {
        std::string_view key;
        enum Kind { Value, Sanitized, Text, Integer } kind;
        const Json* value = nullptr;
        const std::string* text = nullptr;
        int64_t integer = 0;
    };

    // Key order; keys mostly differ in their first byte, compared inline.
    static bool keyBefore(std::string_view a, std::string_view b) {
        if (!a.empty() && !b.empty() && a[0] != b[0])
            return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
        return a < b;
    }

    void put(const Member& member) {
        auto at = std::lower_bound(mMembers.begin(), mMembers.end(), member.key,
                                   [](const Member& m, std::string_view key) { return keyBefore(m.key, key); });
        if (at != mMembers.end() && at->key == member.key)
            *at = member;
        else
            mMembers.insert(at, member);
    }

    std::vector<Member> mMembers;
};

UlqAnalyticsLogic::UlqAnalyticsLogic(const Json& config, const Json& runtime, std::weak_ptr<UlqAnalyticsOutputs> outputs)
    : mOut(std::move(outputs)) {
    mFirstLaunch = Util::getBoolean(runtime, "applicationFirstLaunch", false);
    mMemWarningCount = Util::getLongLong(runtime, "memoryWarningCount", 0);
    mUnityVersion = Util::getString(runtime, "unityVer");
    if (!Util::getBoolean(config, "csdk.ulqAnalytics.disabled.setUIDFromRTConf", true))
        mUserIdentifier.set(Util::getString(runtime, "userIdentifier"));

    copyText(mCommon, "kt_v", runtime, "sdkVersion");
    copyText(mCommon, "v_maj", runtime, "applicationVersion");
    copyText(mCommon, "v_min", runtime, "applicationLongVersion");
    UlqAnalytics_setStringIfNotEmpty(mCommon, "game_name",
                                     Util::getString(config, "csdk.ulqAnalytics.ulqAnalytics.applicationName"));
    UlqAnalytics_setStringIfNotEmpty(mCommon, "env", UlqAnalytics_configGetAnalyticsEnvironment(config));
    copyText(mCommon, "s", runtime, "analyticsDeviceIdentifier");

    mCpuCommon = mCommon;
    copyText(mCpuCommon, "os", runtime, "osVersion");
    copyText(mCpuCommon, "d", runtime, "deviceModel");
    copyText(mCpuCommon, "m", runtime, "deviceManufacturer");
    copyText(mCpuCommon, "c", runtime, "carrierName");

    for (auto [key, from] : {std::pair{"idfa", "idfa"}, {"idfv", "idfv"}, {"ln", "localeLanguageCode"},
                             {"ram", "deviceRAM"}, {"screen_size", "deviceScreenSize"}, {"gpu", "deviceGPU"},
                             {"gpu_texture", "deviceGPUTexture"}, {"cpu", "deviceCPU"}, {"cores", "deviceCPUCores"}})
        copyText(mCpuData, key, runtime, from);

    copyText(mSessionStartData, "idfa", runtime, "idfa");
    copyText(mSessionStartData, "idfv", runtime, "idfv");
    mSessionStartData["opt_out"] = Util::getBoolean(runtime, "advertisingTrackingLimited", false) ? "1" : "0";
    mSessionStartData["encrypted"] = "1";

    mReachability = UlqReachability::reachabilityForInternetConnection();
}

UlqAnalyticsLogic::~UlqAnalyticsLogic() {
    if (startCount() > 0)
        report(ULQ_ANALYTICS_ERROR_BAD_STATE, {{"m", "session-stop-is-missing"}}, ULQ_ANALYTICS_ERROR_LEVEL_ERROR);
}

long UlqAnalyticsLogic::startCount() const {
    std::lock_guard lock(mMutex);
    return mStartCount;
}

std::string UlqAnalyticsLogic::connectionType() const {
    return mReachability ? mReachability->currentNetowrkType() : std::string();
}

void UlqAnalyticsLogic::collectRecord(UlqRecordMembers& record, const std::string& kind, int64_t ts, const Json& own,
                                      const std::optional<Json>& data, const std::optional<std::string>& source,
                                      const std::optional<std::string>& uid, bool cpu) const {
    // The common fields are clean already; the rest is sanitised as it is added,
    // which gives the same record as sanitising the whole.
    for (const auto& [key, value] : (cpu ? mCpuCommon : mCommon).get_ref<const Json::object_t&>())
        record.putValue(key, value);
    record.kind = kind;
    record.revID = revID();
    record.userID = uid;
    record.sessionID = sessionID();
    record.source = source;
    record.putText("event_type", record.kind);
    record.putInteger("ts", ts);
    if (data && data->is_object())
        record.putSanitized("json_data", *data);
    record.putTextIfNotEmpty("revid", record.revID);
    record.putTextIfNotEmpty("uid", record.userID);
    record.putTextIfNotEmpty("sess_id", record.sessionID);
    record.putTextIfNotEmpty("i", record.source);
    if (own.is_object())
        for (const auto& [key, value] : own.get_ref<const Json::object_t&>())
            record.putSanitized(key, value);
}

void UlqAnalyticsLogic::save(const UlqRecordMembers& record) {
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock())
        out->saveRecord(record.text());
}

void UlqAnalyticsLogic::saveRecord(const std::string& kind, int64_t ts, const Json& own,
                                   const std::optional<Json>& data, const std::optional<std::string>& source,
                                   const std::optional<std::string>& uid, bool cpu) {
    if (mOut.expired())
        return;
    UlqRecordMembers record;
    collectRecord(record, kind, ts, own, data, source, uid, cpu);
    save(record);
}

void UlqAnalyticsLogic::report(int code, Json userInfo, int level) {
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock())
        out->errorHappened(UlqAnalyticsError{ULQ_ANALYTICS_ERROR_DOMAIN, code, std::move(userInfo)}, level);
}

void UlqAnalyticsLogic::saveEvent(int64_t ts, const std::optional<std::string>& st1,
                                  const std::optional<std::string>& st2, const std::optional<Json>& data) {
    logEventWithTimestamp(ts, std::nullopt, st1, st2, std::nullopt, std::monostate{}, std::nullopt, kSourceStandard,
                          data);
}

void UlqAnalyticsLogic::startWithTimestamp(int64_t ts) {
    long oldCount;
    bool wasStarted;
    {
        std::lock_guard lock(mMutex);
        oldCount = mStartCount++;
        wasStarted = mStarted;
        mStarted = true;
    }
    if (!wasStarted) {
        if (mFirstLaunch)
            saveRecord("apa", ts, Json::object(), std::nullopt, kSourceStandard, userIdentifier());
        saveRecord("cpu", ts, Json::object(), mCpuData, kSourceStandard, userIdentifier(), true);
        Json start = Json::object();
        if (mReachability)
            start["conn_type"] = connectionType();
        saveEvent(ts, "APP", "APP_START", start);
        if (mMemWarningCount > 0)
            saveEvent(ts, "APP", "APP_CRASH", Json{{"mem_warnings", mMemWarningCount}});
    }
    if (oldCount != 0)
        return;
    Json data;
    {
        std::lock_guard lock(mMutex);
        mSessionStartData["conn_type"] = connectionType();
        const std::string idfa = UlqAnalytics_getAdvertisingIdentifier();
        if (idfa.empty())
            mSessionStartData.erase("idfa");
        else
            mSessionStartData["idfa"] = idfa;
        mSessionStartData["opt_out"] = UlqAnalytics_isAppTrackingAuthorized() ? "0" : "1";
        if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14())
            mSessionStartData["att_status"] = UlqAnalytics_getAppTrackingAuthorizationStatus();
        data = mSessionStartData;
    }
    saveEvent(ts, "APP", "SESSION_START", data);
    saveRecord("pgr", ts, Json::object(), std::nullopt, kSourceStandard, userIdentifier());
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock()) {
        out->scheduleTimerWithPeriod(30, "pgr");
        out->flush();
    }
}

void UlqAnalyticsLogic::stopWithTimestamp(int64_t ts, bool force) {
    bool stopSession = false;
    bool tooMany = false;
    {
        std::lock_guard lock(mMutex);
        const long count = mStartCount;
        if (force) {
            mStartCount = 0;
            stopSession = count >= 1;
        } else if (count > 0) {
            --mStartCount;
            stopSession = count == 1;
        } else {
            tooMany = true;
        }
    }
    if (tooMany) {
        report(ULQ_ANALYTICS_ERROR_BAD_STATE, {{"m", "stopped-too-many-times"}}, ULQ_ANALYTICS_ERROR_LEVEL_ERROR);
        return;
    }
    if (!stopSession)
        return;
    saveEvent(ts, "APP", "SESSION_STOP", std::nullopt);
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock()) {
        out->scheduleTimerWithPeriod(0, "pgr");
        out->syncFlush();
    }
}

void UlqAnalyticsLogic::timerWithTimestamp(int64_t ts, const std::string& id) {
    if (id != "pgr") {
        report(ULQ_ANALYTICS_ERROR_UNKNOWN_ID, {{"id", id}}, ULQ_ANALYTICS_ERROR_LEVEL_WARN);
        return;
    }
    const long count = startCount();
    if (count <= 0) {
        report(ULQ_ANALYTICS_ERROR_BAD_STATE, {{"m", "invalid-start-count"}, {"v", count}},
               ULQ_ANALYTICS_ERROR_LEVEL_WARN);
        return;
    }
    saveRecord("pgr", ts, Json::object(), std::nullopt, kSourceStandard, userIdentifier());
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock())
        out->flush();
}

void UlqAnalyticsLogic::logEventWithTimestamp(int64_t ts, const std::optional<std::string>& n,
                                              const std::optional<std::string>& st1,
                                              const std::optional<std::string>& st2,
                                              const std::optional<std::string>& st3, const UlqEventValue& v,
                                              std::optional<long long> l, const std::string& source,
                                              const std::optional<Json>& data) {
    Json own = Json::object();
    UlqAnalytics_setStringIfNotEmpty(own, "n", n);
    UlqAnalytics_setStringIfNotEmpty(own, "st1", st1);
    UlqAnalytics_setStringIfNotEmpty(own, "st2", st2);
    UlqAnalytics_setStringIfNotEmpty(own, "st3", st3);
    if (const long long* integer = std::get_if<long long>(&v))
        own["v"] = *integer;
    else if (const UlqDecimal* decimal = std::get_if<UlqDecimal>(&v))
        own["v"] = decimal->toDouble();
    if (l)
        own["l"] = *l;
    std::optional<std::string> uid = userIdentifier();
    if (!UlqAnalytics_nonEmpty(uid) && data)
        uid = Util::getString(*data, "ulqCentralServicesUserID");
    saveRecord("evt", ts, own, data, source, uid);
}

void UlqAnalyticsLogic::perfEventWithTimestamp(int64_t ts, const std::optional<std::string>& n,
                                               const std::optional<std::string>& st1,
                                               const std::optional<std::string>& st2,
                                               const std::optional<std::string>& st3, const std::string& source,
                                               const std::optional<Json>& data) {
    Json own = Json::object();
    UlqAnalytics_setStringIfNotEmpty(own, "n", n);
    UlqAnalytics_setStringIfNotEmpty(own, "st1", st1);
    UlqAnalytics_setStringIfNotEmpty(own, "st2", st2);
    UlqAnalytics_setStringIfNotEmpty(own, "st3", st3);
    Json withVersion = data && data->is_object() ? *data : Json::object();
    UlqAnalytics_setStringIfNotEmpty(withVersion, "unity_ver", mUnityVersion);
    saveRecord("perf", ts, own, withVersion, source, userIdentifier());
}

Json UlqAnalyticsLogic::trackRevenueWithTimestamp(int64_t ts, std::optional<double> usd, const std::optional<Json>& data) {
    Json own = Json::object();
    const Json* ft = data ? Util::getObject(&*data, "ft") : nullptr;
    const bool firstTime = ft && isJsonNumber(*ft) && (ft->is_boolean() ? ft->get<bool>() : ft->get<double>() == 1.0);
    if (usd && !firstTime)
        own["v"] = UlqAnalytics_usdToCents(*usd);
    UlqRecordMembers record;
    collectRecord(record, "mtu", ts, own, data, kSourceStandard, userIdentifier());
    save(record);
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock())
        out->flush();
    return record.tree();
}

void UlqAnalyticsLogic::logStoreLookupGeoEventWithTimestamp(int64_t ts, const std::optional<std::string>& country) {
    std::optional<Json> data;
    if (country)
        data = Json{{"cc", *country}};
    saveRecord("geo", ts, Json{{"st1", "STORE_LOOKUP"}}, data, kSourceStandard, userIdentifier());
    if (std::shared_ptr<UlqAnalyticsOutputs> out = mOut.lock())
        out->flush();
}

} // namespace ulqanalytics
