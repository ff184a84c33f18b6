#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "hostkit/dispatch/Dispatch.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsReachability.h"
#include "platforms/ios/ulqanalytics/UlqKinesisRecorder.h"

// The module's stream transport: records are put and submitted through a
// serial chain of tasks, so they are saved in call order and a submit sends
// every record put before it, whatever thread the calls come from. Submits
// are skipped while the internet is unreachable (the records stay). A submit
// with wait holds the application in the background until it is over; later
// records do not queue behind it.
namespace ulqanalytics {

// A task of the chain that others may wait for.
class UlqTask {
public:
    void complete();
    void wait();
    bool completed();

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mCompleted = false;
};

class UlqAWSKinesis : public std::enable_shared_from_this<UlqAWSKinesis> {
public:
    // init(): the default recorder, the chain's queue, the reachability
    // adapter (always reachable when the facility is missing).
    static std::shared_ptr<UlqAWSKinesis> create();
    // With a reachability of the caller's choice (tests).
    static std::shared_ptr<UlqAWSKinesis> create(std::unique_ptr<UlqAnalyticsReachability> reachability);

    void putRecord(const std::string& data, const std::string& streamName);
    void submitRecords(bool wait = false);
    void setMaxStorageSize(uint64_t bytes);

    const std::shared_ptr<UlqKinesisRecorder>& recorder() const { return mRecorder; }
    // The chain's last task (completes once every call so far has run).
    std::shared_ptr<UlqTask> lastEvent();

private:
    explicit UlqAWSKinesis(std::unique_ptr<UlqAnalyticsReachability> reachability);
    // Appends a task running fn after the chain's last one; returns it.
    std::shared_ptr<UlqTask> append(std::function<void()> fn);

    std::shared_ptr<UlqKinesisRecorder> mRecorder;
    std::unique_ptr<UlqAnalyticsReachability> mReachability;
    std::shared_ptr<hostkit::dispatch::Queue> mTaskQueue;   // saves, in order
    std::shared_ptr<hostkit::dispatch::Queue> mSubmitQueue; // submits, one at a time
    std::mutex mMutex;
    std::shared_ptr<UlqTask> mLastEvent;
};

} // namespace ulqanalytics
