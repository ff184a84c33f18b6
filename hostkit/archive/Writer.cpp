/*
 * Hands file writes to one background thread through a mutex-guarded queue. Callers push a job and
 * wake the thread, which takes jobs from the front, writes with the lock released, runs the
 * callback and then counts the job as done. Flushing compares that count with the number of jobs
 * queued so far.
 */
#include "hostkit/archive/Writer.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace hostkit::archive {

namespace {

struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
    std::function<void(fs::Status)> done;
};

class Writer {
public:
    Writer() : mThread([this] { Run(); }) {}
    // Jobs still queued are written before the join returns, because Run leaves only once the
    // queue is empty.
    ~Writer() {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mThread.join();
    }

    void Post(Job job) {
        {
            std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(job));
            ++mQueued;
        }
        mWake.notify_all();
    }

    void Flush() {
        std::unique_lock lock(mMutex);
        // Later jobs do not prolong the wait: with 5 queued and 3 done it ends when mDone reaches
        // 5, even if a sixth has arrived. A done callback must not call this, since its own job is
        // not counted until it returns.
        uint64_t target = mQueued;
        mIdle.wait(lock, [&] { return mDone >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [&] { return mStopping || !mJobs.empty(); });
            if (mJobs.empty())
                return; // stopping with nothing left to write
            Job job = std::move(mJobs.front());
            mJobs.pop_front();
            // Released during the write and the callback so that Post does not wait for the disk
            // and a callback may queue another write.
            lock.unlock();
            fs::Status status = fs::WriteFileAtomic(job.path, job.bytes);
            if (job.done)
                job.done(status);
            lock.lock();
            // Counted after the callback, so Flush also waits for the callbacks of the jobs it
            // covers.
            ++mDone;
            mIdle.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<Job> mJobs;
    uint64_t mQueued = 0;
    uint64_t mDone = 0;
    bool mStopping = false;
    // Declared last so that the mutex, the conditions and the queue exist before Run starts using
    // them.
    std::thread mThread;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

} // namespace

void WriteFileLater(std::string path, std::vector<uint8_t> bytes, std::function<void(fs::Status)> done) {
    TheWriter().Post({std::move(path), std::move(bytes), std::move(done)});
}

// Must not be called from a done callback: the new job would wait behind the one still running on
// the writer thread.
fs::Status WriteFileNow(std::string path, std::vector<uint8_t> bytes) {
    std::promise<fs::Status> outcome;
    std::future<fs::Status> result = outcome.get_future();
    WriteFileLater(std::move(path), std::move(bytes), [&outcome](fs::Status s) { outcome.set_value(s); });
    return result.get();
}

void Flush() { TheWriter().Flush(); }

} // namespace hostkit::archive
