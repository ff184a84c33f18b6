#include "platforms/ios/ulqanalytics/UlqAnalyticsOutputs.h"

#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

std::string UlqAnalyticsError::description() const {
    return "Error Domain=" + domain + " Code=" + std::to_string(code) +
           " UserInfo=" + UlqAnalytics_toJsonString(userInfo).value_or("{}");
}

UlqAnalyticsOutputsImpl::UlqAnalyticsOutputsImpl(std::shared_ptr<UlqAWSKinesis> recorder, std::string streamName)
    : mRecorder(std::move(recorder)), mStreamName(std::move(streamName)) {}

UlqAnalyticsOutputsImpl::~UlqAnalyticsOutputsImpl() { stopTimer(); }

void UlqAnalyticsOutputsImpl::saveRecord(const std::string& record) { mRecorder->putRecord(record, mStreamName); }

void UlqAnalyticsOutputsImpl::flush() { mRecorder->submitRecords(); }

void UlqAnalyticsOutputsImpl::syncFlush() { mRecorder->submitRecords(true); }

void UlqAnalyticsOutputsImpl::setMaxStorageSize(uint64_t bytes) { mRecorder->setMaxStorageSize(bytes); }

void UlqAnalyticsOutputsImpl::stopTimer() {
    if (mTimer)
        hostkit::runloop::RunLoop::Main().Invalidate(mTimer);
    mTimer = 0;
}

void UlqAnalyticsOutputsImpl::scheduleTimerWithPeriod(double seconds, const std::string& id) {
    stopTimer();
    if (seconds < 1)
        return;
    std::weak_ptr<UlqAnalyticsLogic> logic = mLogic;
    mTimer = hostkit::runloop::RunLoop::Main().AddTimer(seconds * 1000, seconds * 1000, [logic, id] {
        if (std::shared_ptr<UlqAnalyticsLogic> l = logic.lock())
            l->timerWithTimestamp(UlqAnalytics_timestamp(), id);
    });
}

void UlqAnalyticsOutputsImpl::errorHappened(const UlqAnalyticsError& error, int level) {
    ulqLog("[UA] error " + std::to_string(level) + " " + error.description(), UlqLogLevel::Warning);
}

} // namespace ulqanalytics
