/*
 * Plays caller-filled buffers in order as a source of the render cycles. Enqueue puts buffers in a
 * ring; Pull, on the render thread, converts them to stereo float and mixes them into the output,
 * with InputProc feeding the converter. Finished buffers and running changes are only recorded
 * there, and a worker thread owned by each queue delivers them to the caller's callbacks with the
 * lock released. One mutex per queue guards the state both threads share. A global set of live
 * queues lets SettleQueues wait until the workers have nothing left to deliver.
 */
#include "hostkit/audio/Render.h"
#include "hostkit/audio/Samples.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace hostkit::audio {
namespace {

class OutputQueue;

// Every queue alive, for SettleQueues.
struct Queues {
    std::mutex mutex;
    std::set<OutputQueue*> all;
};

Queues& Q() {
    // Never freed, so a queue destroyed during static destruction still finds a live mutex and
    // set.
    static Queues* queues = new Queues;
    return *queues;
}

class OutputQueue final : public Queue, public detail::RenderSource {
public:
    // Buffers queued or done at once; more Enqueue calls are refused.
    static constexpr size_t kMaxEntries = 64;

    OutputQueue(const StreamFormat& format, BufferDone done)
        : mFormat(format), mDone(std::move(done)), mConverter(Converter::New(format, Float32(kOutputRate, 2))) {
        mRing.resize(kMaxEntries);
        // Room for a full ring plus the buffer being played, so handing over that many does not
        // allocate on the render thread.
        mDoneList.reserve(kMaxEntries + 1);
        mRunningChanges.reserve(8);
        // Started in the body, once every member Work uses has been constructed.
        mWorker = std::thread([this] { Work(); });
        std::lock_guard lock(Q().mutex);
        Q().all.insert(this);
    }

    // The order matters: leave the global set so SettleQueues cannot reach this queue, leave the
    // render cycles so Pull cannot run, then end the worker. Callbacks not yet begun are dropped.
    // Must not run on the worker itself, as a thread cannot join itself.
    ~OutputQueue() override {
        {
            std::lock_guard lock(Q().mutex);
            Q().all.erase(this);
        }
        detail::RemoveSource(this);
        {
            std::lock_guard lock(mMutex);
            mQuit = true;
            mWork.notify_all();
        }
        mWorker.join();
    }

    const StreamFormat& Format() const override { return mFormat; }

    Buffer* AllocateBuffer(uint32_t capacity) override {
        // Held by pointer so the Buffer address given to the caller stays the same when mBuffers
        // grows.
        auto owned = std::make_unique<Owned>();
        owned->bytes.resize(capacity);
        owned->buffer.data = owned->bytes.data();
        owned->buffer.capacity = capacity;
        std::lock_guard lock(mMutex);
        mBuffers.push_back(std::move(owned));
        return &mBuffers.back()->buffer;
    }

    OSStatus FreeBuffer(Buffer* buffer) override {
        std::lock_guard lock(mMutex);
        for (size_t i = 0; i < mCount; ++i)
            if (mRing[(mHead + i) % kMaxEntries].buffer == buffer || mCurrent.buffer == buffer)
                return kErrParam; // still queued
        const auto n = std::erase_if(mBuffers, [&](const auto& o) { return &o->buffer == buffer; });
        return n == 1 ? 0 : kErrParam;
    }

    OSStatus Enqueue(Buffer* buffer, uint32_t trimStart, uint32_t trimEnd) override {
        // Only whole packets are taken, since InputProc counts in packets.
        if (buffer == nullptr || buffer->bytes > buffer->capacity || buffer->bytes % mFormat.bytesPerPacket != 0)
            return kErrParam;
        std::lock_guard lock(mMutex);
        if (mCount == kMaxEntries)
            return kErrParam;
        // The slot wraps: head 62 with 3 entries queued gives 65 % 64, slot 1. The buffer being
        // played has already left the ring and takes no slot.
        mRing[(mHead + mCount) % kMaxEntries] = {buffer, trimStart, trimEnd};
        ++mCount;
        return 0;
    }

    // Also resumes a paused queue and cancels a stop that was waiting for the queue to drain.
    // Running is set before the source joins, so the first Pull finds it set.
    OSStatus Start() override {
        {
            std::lock_guard lock(mMutex);
            mPaused = false;
            mStopWhenDrained = false;
            SetRunningLocked(true);
        }
        detail::AddSource(this);
        return 0;
    }

    OSStatus Pause() override {
        std::lock_guard lock(mMutex);
        // The queue still counts as running and the listener hears nothing; Pull just returns
        // early and keeps its place.
        mPaused = true;
        return 0;
    }

    OSStatus Stop(bool immediate) override {
        std::unique_lock lock(mMutex);
        if (!immediate) {
            // Buffers go on playing; Pull clears the running state once the last one is used up.
            // With nothing queued no further buffer would end, so it is cleared here.
            mStopWhenDrained = true;
            if (mCount == 0 && mCurrent.buffer == nullptr)
                SetRunningLocked(false);
            return 0;
        }
        // Every unfinished buffer goes back through the done callback, the one being played first
        // and then the ring from oldest to newest.
        if (mCurrent.buffer)
            mDoneList.push_back(mCurrent.buffer);
        mCurrent = {};
        for (; mCount > 0; --mCount, mHead = (mHead + 1) % kMaxEntries)
            mDoneList.push_back(mRing[mHead].buffer);
        mConverter->Reset();
        SetRunningLocked(false);
        mWork.notify_all();
        // The caller may free what the callbacks use once this returns.
        if (std::this_thread::get_id() != mWorker.get_id())
            mIdle.wait(lock, [&] { return WorkerIdleLocked(); });
        return 0;
    }

    OSStatus Flush() override { return 0; } // queued buffers always play out

    bool IsRunning() const override {
        std::lock_guard lock(mMutex);
        return mRunning;
    }
    OSStatus SetVolume(float volume) override {
        mVolume = std::clamp(volume, 0.0f, 1.0f);
        return 0;
    }
    float Volume() const override { return mVolume; }
    void SetRunningListener(RunningChanged fn) override {
        std::lock_guard lock(mMutex);
        mListener = std::move(fn);
    }

    void Pull(uint32_t frames, float* out) override {
        // The render thread must not wait, so if another thread holds the lock this queue adds
        // nothing for the cycle and its buffers do not advance.
        std::unique_lock lock(mMutex, std::try_to_lock);
        if (!lock.owns_lock() || !mRunning || mPaused || !mConverter)
            return;
        BufferList list;
        list.count = 1;
        // One interleaved buffer of 2 channels at 4 bytes each, so 512 frames take 4096 bytes.
        // Frames must not exceed kMaxCycleFrames, the size of mScratch.
        list.buffers[0] = {2, frames * 8, mScratch.data()};
        uint32_t produced = frames;
        mConverter->Convert(&produced, &InputProc, this, &list);
        const float volume = mVolume;
        // Adds rather than assigns, because other sources mix into the same output. Only produced
        // frames are touched when the queue runs short.
        for (uint32_t k = 0; k < 2 * produced; ++k)
            out[k] += mScratch[k] * volume;
        if (mStopWhenDrained && mCount == 0 && mCurrent.buffer == nullptr)
            SetRunningLocked(false);
        if (!mDoneList.empty() || !mRunningChanges.empty())
            mWork.notify_all();
    }

    bool Settled() {
        std::lock_guard lock(mMutex);
        return WorkerIdleLocked();
    }

private:
    struct Owned {
        Buffer buffer;
        std::vector<uint8_t> bytes;
    };
    struct Entry {
        Buffer* buffer = nullptr;
        uint32_t trimStart = 0, trimEnd = 0;
    };

    // The converter's input: packets of the buffer being played, the next
    // queued one when it is used up. Render thread, under mMutex.
    static OSStatus InputProc(void* context, uint32_t* packets, BufferList* data) {
        auto& q = *static_cast<OutputQueue*>(context);
        const uint32_t bpp = q.mFormat.bytesPerPacket;
        for (;;) {
            if (q.mCurrent.buffer == nullptr) {
                if (q.mCount == 0) {
                    *packets = 0;
                    return 0;
                }
                q.mCurrent = q.mRing[q.mHead];
                q.mHead = (q.mHead + 1) % kMaxEntries;
                --q.mCount;
                q.mPos = q.mCurrent.trimStart;
            }
            const uint32_t total = q.mCurrent.buffer->bytes / bpp;
            // With 100 packets, trimStart 10 and trimEnd 20, packets 10 to 79 play. A trimEnd
            // above the total gives an end of 0 instead of wrapping below it.
            const uint32_t end = total - std::min(total, q.mCurrent.trimEnd);
            if (q.mPos < end) {
                const uint32_t n = std::min(*packets, end - q.mPos);
                data->count = 1;
                data->buffers[0] = {q.mFormat.channelsPerFrame, n * bpp,
                                    static_cast<uint8_t*>(q.mCurrent.buffer->data) + size_t(q.mPos) * bpp};
                q.mPos += n;
                *packets = n;
                return 0;
            }
            // Reached when the converter asks for more after the last packet, or at once for a
            // buffer trimmed to nothing; the loop then tries the next one.
            q.mDoneList.push_back(q.mCurrent.buffer);
            q.mCurrent = {};
        }
    }

    void SetRunningLocked(bool running) {
        // Setting the same state again records nothing, so the listener hears only real changes.
        if (mRunning == running)
            return;
        mRunning = running;
        mRunningChanges.push_back(running); // each heard, in order
        mWork.notify_all();
    }

    bool WorkerIdleLocked() const { return mDoneList.empty() && mRunningChanges.empty() && !mInCallback; }

    // The queue's own thread: done callbacks and running changes, in order.
    void Work() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWork.wait(lock, [&] { return mQuit || !mDoneList.empty() || !mRunningChanges.empty(); });
            if (mQuit)
                return;
            std::vector<Buffer*> done;
            done.reserve(kMaxEntries + 1);
            // Takes the whole batch under the lock and leaves empty lists with fresh capacity for
            // the render thread.
            done.swap(mDoneList);
            mDoneList.reserve(kMaxEntries + 1);
            std::vector<bool> changes;
            changes.swap(mRunningChanges);
            mRunningChanges.reserve(8);
            // A copy, so a callback may set another listener while this batch is being delivered.
            RunningChanged listener = mListener;
            // The lists are empty now, so this flag alone tells Stop and SettleQueues that
            // callbacks are still under way.
            mInCallback = true;
            // Callbacks run unlocked so they can call Enqueue and other methods that take mMutex.
            lock.unlock();
            for (Buffer* b : done)
                if (mDone)
                    mDone(*this, b);
            if (listener)
                for (bool value : changes)
                    listener(*this, value);
            lock.lock();
            mInCallback = false;
            mIdle.notify_all();
        }
    }

    StreamFormat mFormat;
    BufferDone mDone;
    std::unique_ptr<Converter> mConverter;
    mutable std::mutex mMutex;
    // mWork wakes the worker; mIdle wakes an immediate Stop waiting for the worker to finish.
    std::condition_variable mWork, mIdle;
    std::vector<std::unique_ptr<Owned>> mBuffers;
    std::vector<Entry> mRing;
    size_t mHead = 0, mCount = 0;
    Entry mCurrent;
    // Next packet to play in mCurrent, counted from the buffer's start, trimmed packets included.
    uint32_t mPos = 0;
    std::vector<Buffer*> mDoneList;
    bool mRunning = false, mPaused = false, mStopWhenDrained = false;
    std::vector<bool> mRunningChanges;
    bool mInCallback = false, mQuit = false;
    RunningChanged mListener;
    // Atomic, so volume can be set and read without mMutex.
    std::atomic<float> mVolume{1.0f};
    std::vector<float> mScratch = std::vector<float>(size_t(kMaxCycleFrames) * 2);
    std::thread mWorker;
};

} // namespace

std::unique_ptr<Queue> Queue::NewOutput(const StreamFormat& format, BufferDone done) {
    // InputProc describes one buffer holding all channels, which a non-interleaved format would
    // not fit.
    if (!Supported(format) || (format.flags & kFlagNonInterleaved))
        return nullptr;
    return std::make_unique<OutputQueue>(format, std::move(done));
}

namespace testing {

// Polls every 200 microseconds and answers false if some queue still has callbacks to deliver
// after 5 seconds. Calling it from a queue callback cannot succeed, as that queue stays busy.
bool SettleQueues() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        bool settled = true;
        {
            // Holding this lock keeps the listed queues alive, since a destructor must take it to
            // erase itself. Settled locks mMutex inside it, so code holding mMutex must not take
            // this one.
            std::lock_guard lock(Q().mutex);
            for (OutputQueue* q : Q().all)
                settled = settled && q->Settled();
        }
        if (settled)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

} // namespace testing
} // namespace hostkit::audio
