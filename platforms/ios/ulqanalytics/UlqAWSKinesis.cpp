#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"

#include <atomic>

#include "hostkit/app/App.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqCognitoCredentials.h"

namespace ulqanalytics {

void UlqTask::complete() {
    std::lock_guard lock(mMutex);
    mCompleted = true;
    mDone.notify_all();
}

void UlqTask::wait() {
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [this] { return mCompleted; });
}

bool UlqTask::completed() {
    std::lock_guard lock(mMutex);
    return mCompleted;
}

namespace {
std::shared_ptr<UlqTask> completedTask() {
    auto task = std::make_shared<UlqTask>();
    task->complete();
    return task;
}
} // namespace

std::shared_ptr<UlqAWSKinesis> UlqAWSKinesis::create() {
    std::unique_ptr<UlqAnalyticsReachability> reachability = UlqAnalyticsReachabilityAws_2_3_x::create();
    if (!reachability)
        reachability = std::make_unique<UlqAnalyticsAlwaysReachable>();
    return create(std::move(reachability));
}

std::shared_ptr<UlqAWSKinesis> UlqAWSKinesis::create(std::unique_ptr<UlqAnalyticsReachability> reachability) {
    return std::shared_ptr<UlqAWSKinesis>(new UlqAWSKinesis(std::move(reachability)));
}

UlqAWSKinesis::UlqAWSKinesis(std::unique_ptr<UlqAnalyticsReachability> reachability)
    : mRecorder(UlqKinesisRecorder::defaultRecorder()), mReachability(std::move(reachability)),
      mTaskQueue(hostkit::dispatch::Serial("csdk.ulqanalytics.kinesis")),
      mSubmitQueue(hostkit::dispatch::Serial("csdk.ulqanalytics.kinesis.submit")), mLastEvent(completedTask()) {}

std::shared_ptr<UlqTask> UlqAWSKinesis::append(std::function<void()> fn) {
    auto task = std::make_shared<UlqTask>();
    std::lock_guard lock(mMutex);
    std::shared_ptr<UlqTask> previous = mLastEvent;
    mLastEvent = task;
    // The queue is serial, so the previous task has run; waiting for it
    // covers a chain restarted by a submit with wait.
    mTaskQueue->Async([previous, task, fn = std::move(fn)] {
        previous->wait();
        fn();
        task->complete();
    });
    return task;
}

std::shared_ptr<UlqTask> UlqAWSKinesis::lastEvent() {
    std::lock_guard lock(mMutex);
    return mLastEvent;
}

void UlqAWSKinesis::putRecord(const std::string& data, const std::string& streamName) {
    std::shared_ptr<UlqKinesisRecorder> recorder = mRecorder;
    append([recorder, data, streamName] {
        if (UlqAws_logLevel() == kUlqAwsLogLevelVerbose)
            ulqLog("[UlqAWSWrapper] recording " + data);
        recorder->saveRecord(data, streamName);
    });
}

void UlqAWSKinesis::submitRecords(bool wait) {
    std::weak_ptr<UlqAWSKinesis> weak = weak_from_this();
    auto sent = std::make_shared<UlqTask>();
    std::shared_ptr<hostkit::dispatch::Queue> submitQueue = mSubmitQueue;
    append([weak, sent, submitQueue] {
        std::shared_ptr<UlqAWSKinesis> self = weak.lock();
        if (!self || !self->mReachability->isReachable()) {
            sent->complete(); // the records stay for a later submit
            return;
        }
        if (UlqAws_logLevel() == kUlqAwsLogLevelVerbose)
            ulqLog("[UlqAWSWrapper] Submitting records");
        // Sent from the submit queue: every record put before this task is
        // saved already, and puts after it go on without waiting.
        std::shared_ptr<UlqKinesisRecorder> recorder = self->mRecorder;
        submitQueue->Async([recorder, sent] {
            recorder->submitAllRecords();
            sent->complete();
        });
    });
    if (!wait)
        return;
    hostkit::dispatch::Global(hostkit::dispatch::Priority::Default).Async([sent] {
        auto task = std::make_shared<std::atomic<uint64_t>>(0);
        task->store(hostkit::app::BeginBackgroundTask([task] {
            hostkit::app::EndBackgroundTask(task->exchange(0));
        }));
        sent->wait();
        if (const uint64_t id = task->exchange(0))
            hostkit::app::EndBackgroundTask(id);
    });
}

void UlqAWSKinesis::setMaxStorageSize(uint64_t bytes) { mRecorder->setDiskByteLimit(bytes); }

} // namespace ulqanalytics
