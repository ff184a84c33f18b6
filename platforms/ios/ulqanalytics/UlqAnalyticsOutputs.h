#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hostkit/runloop/RunLoop.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// Where the record builder's records, timers and errors go.
namespace ulqanalytics {

inline constexpr char ULQ_ANALYTICS_ERROR_DOMAIN[] = "com.ulq.ulqanalytics.ErrorDomain";
inline constexpr int ULQ_ANALYTICS_ERROR_UNKNOWN_ID = 2;
inline constexpr int ULQ_ANALYTICS_ERROR_BAD_STATE = 3;
inline constexpr int ULQ_ANALYTICS_ERROR_LEVEL_WARN = 30;
inline constexpr int ULQ_ANALYTICS_ERROR_LEVEL_ERROR = 40;

struct UlqAnalyticsError {
    std::string domain = ULQ_ANALYTICS_ERROR_DOMAIN;
    int code = 0;
    Json userInfo = Json::object();
    std::string description() const;
};

class UlqAnalyticsRecordStream {
public:
    virtual ~UlqAnalyticsRecordStream() = default;
    virtual void saveRecord(const std::string& record) = 0;
    virtual void flush() = 0;
    virtual void syncFlush() = 0;
    virtual void setMaxStorageSize(uint64_t bytes) = 0;
};

class UlqAnalyticsOutputs : public UlqAnalyticsRecordStream {
public:
    // seconds < 1 stops the heartbeat timer.
    virtual void scheduleTimerWithPeriod(double seconds, const std::string& id) = 0;
    virtual void errorHappened(const UlqAnalyticsError& error, int level) = 0;
};

class UlqAWSKinesis;
class UlqAnalyticsLogic;

// Writes records to the stream transport under one stream name and owns the
// heartbeat timer (a repeating timer on the main run loop that holds the
// builder weakly).
class UlqAnalyticsOutputsImpl : public UlqAnalyticsOutputs {
public:
    UlqAnalyticsOutputsImpl(std::shared_ptr<UlqAWSKinesis> recorder, std::string streamName);
    ~UlqAnalyticsOutputsImpl() override;

    void setLogic(std::weak_ptr<UlqAnalyticsLogic> logic) { mLogic = std::move(logic); }

    void saveRecord(const std::string& record) override;
    void flush() override;
    void syncFlush() override;
    void setMaxStorageSize(uint64_t bytes) override;
    void scheduleTimerWithPeriod(double seconds, const std::string& id) override;
    void errorHappened(const UlqAnalyticsError& error, int level) override;

private:
    void stopTimer();

    std::shared_ptr<UlqAWSKinesis> mRecorder;
    std::string mStreamName;
    hostkit::runloop::TimerId mTimer = 0;
    std::weak_ptr<UlqAnalyticsLogic> mLogic;
};

} // namespace ulqanalytics
