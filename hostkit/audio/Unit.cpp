/*
 * Implements the two audio units and drives them, from source callbacks to mixed stereo floats. A
 * cycle starts in RenderFor, called by the SDL device thread or directly; it pulls each registered
 * source, and an output has its connected mixer add the buses, then adds the result, scaled by
 * volume, to the caller's buffer. Outputs enter the shared Sources set on Start and leave it on
 * Stop, and each change decides anew whether a device should be open. Locks nest in one order
 * within a cycle: the sources' mutex, the output's render mutex, then a bus's spin lock.
 */
#include "hostkit/audio/AlsaMessages.h"
#include "hostkit/audio/Render.h"
#include "hostkit/audio/Samples.h"

#include "hostkit/host/Mode.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace hostkit::audio {
namespace {

constexpr uint32_t kMaxBuses = 64;

// One mixer input: its callback, parameters and the rate-change state. The
// chunk buffers are made when the bus is, never on the render thread.
struct Bus {
    // Guards proc, context, format and resampler. The three parameters are atomics instead, so
    // setting them costs the bus no cycle of silence.
    SpinLock lock;
    RenderProc proc = nullptr;
    void* context = nullptr;
    StreamFormat format = Pcm16(kOutputRate, 1);
    std::atomic<float> azimuth{0}, gainDb{0}, rate{1};
    detail::Resampler resampler{1};
    // Room for one chunk at 4 bytes a sample and kMaxBuffers channels, so a change of format needs
    // no new allocation.
    std::vector<uint8_t> raw = std::vector<uint8_t>(size_t(kBusChunkFrames) * 4 * kMaxBuffers);
    std::vector<float> chunk = std::vector<float>(kBusChunkFrames);
    std::vector<float> mono = std::vector<float>(kMaxCycleFrames);
};

class Mixer final : public Unit {
public:
    Mixer() { SetBusCount(8); }

    Kind kind() const override { return Kind::Mixer; }
    OSStatus Initialize() override {
        mInitialized = true;
        return 0;
    }
    OSStatus Uninitialize() override {
        mInitialized = false;
        return 0;
    }
    bool Initialized() const override { return mInitialized; }
    OSStatus Start() override { return kErrParam; }
    OSStatus Stop() override { return kErrParam; }
    bool IsRunning() const override { return false; }

    OSStatus SetBusCount(uint32_t count) override {
        // The count is frozen while initialised because Mix walks mBuses without a lock, and an
        // output skips a mixer that is not initialised.
        if (count < 1 || count > kMaxBuses || mInitialized)
            return kErrParam;
        // Lowering the count keeps the extra buses: raising it again brings them back with their
        // callback and parameters.
        while (mBuses.size() < count)
            mBuses.push_back(std::make_unique<Bus>());
        mBusCount = count;
        return 0;
    }
    uint32_t BusCount() const override { return mBusCount; }
    StreamFormat InputFormat(uint32_t bus) const override {
        return bus < mBusCount ? mBuses[bus]->format : StreamFormat{};
    }
    OSStatus SetInputFormat(uint32_t bus, const StreamFormat& format) override {
        // Interleaved only, because MixBus hands the callback a single buffer.
        if (bus >= mBusCount || !Supported(format) || (format.flags & kFlagNonInterleaved))
            return kErrFormatNotSupported;
        Bus& b = *mBuses[bus];
        b.lock.Lock();
        b.format = format;
        b.resampler = detail::Resampler(1);
        b.resampler.Reset();
        b.lock.Unlock();
        return 0;
    }
    OSStatus SetRenderCallback(uint32_t bus, RenderProc proc, void* context) override {
        if (bus >= mBusCount)
            return kErrParam;
        Bus& b = *mBuses[bus];
        b.lock.Lock();
        b.proc = proc;
        b.context = context;
        b.resampler.Reset(); // a new source starts clean
        b.lock.Unlock();
        return 0;
    }
    OSStatus AddRenderNotify(RenderProc, void*) override { return kErrParam; }
    OSStatus RemoveRenderNotify(RenderProc, void*) override { return kErrParam; }
    OSStatus SetParameter(uint32_t id, uint32_t element, float value) override {
        if (element >= mBusCount)
            return kErrParam;
        Bus& b = *mBuses[element];
        switch (id) {
        case kParamAzimuth: b.azimuth = value; return 0;
        case kParamGain: b.gainDb = value; return 0;
        case kParamRate: b.rate = value; return 0;
        default: return kErrInvalidProperty;
        }
    }
    OSStatus GetParameter(uint32_t id, uint32_t element, float& value) const override {
        if (element >= mBusCount)
            return kErrParam;
        const Bus& b = *mBuses[element];
        switch (id) {
        case kParamAzimuth: value = b.azimuth; return 0;
        case kParamGain: value = b.gainDb; return 0;
        case kParamRate: value = b.rate; return 0;
        default: return kErrInvalidProperty;
        }
    }
    OSStatus Connect(Unit*) override { return kErrParam; }

    // Adds every connected bus into out (stereo floats). Render thread.
    void Mix(uint32_t frames, double sampleTime, float* out) {
        for (uint32_t i = 0; i < mBusCount; ++i) {
            Bus& b = *mBuses[i];
            if (!b.lock.TryLock())
                continue; // being rewired: silent this cycle
            if (b.proc)
                MixBus(b, i, frames, sampleTime, out);
            b.lock.Unlock();
        }
    }

private:
    // Pulls the bus's source through its resampler as mono, then pans it into out. The source is
    // asked for whole chunks of kBusChunkFrames whatever the cycle's length; frames not used yet
    // wait in b.chunk for the next cycle. Runs with b.lock held, so the callback must not rewire
    // its own bus.
    void MixBus(Bus& b, uint32_t index, uint32_t frames, double sampleTime, float* out) {
        const float gain = detail::DbToGain(b.gainDb);
        // Input frames per output frame: a source at half of kOutputRate with rate 1 gives 0.5, so
        // every other output is interpolated. The clamp keeps a zero or negative rate from
        // stalling the position or moving it backwards.
        const double step = std::clamp(static_cast<double>(b.rate), 0.01, 16.0) * b.format.sampleRate / kOutputRate;
        const uint32_t got = b.resampler.Run(b.mono.data(), frames, step, b.chunk.data(), [&](float* chunk) {
            BufferList io;
            io.count = 1;
            io.buffers[0] = {b.format.channelsPerFrame, kBusChunkFrames * b.format.bytesPerFrame, b.raw.data()};
            uint32_t flags = 0;
            const TimeStamp ts{sampleTime};
            // An error from the callback counts as the end of input: Run stops short, the rest of
            // this cycle gets nothing from the bus, and the next cycle asks again.
            if (b.proc(b.context, &flags, &ts, index, kBusChunkFrames, &io) != 0)
                return 0u;
            detail::Decode(b.format, io, 0, kBusChunkFrames, 1, chunk);
            return kBusChunkFrames;
        });
        // Equal-power pan: the azimuth's sine places the sound between left
        // (-1) and right (1).
        const double place = std::sin(static_cast<double>(b.azimuth) * std::numbers::pi / 180.0);
        // Maps -1..1 to 0..90 degrees. Azimuth 0 gives 45 degrees and 0.707 on both sides; azimuth
        // 90 gives 0 left and 1 right; 180 has sine 0 and is centred again.
        const double angle = (place + 1.0) * std::numbers::pi / 4.0;
        const auto left = static_cast<float>(std::cos(angle)) * gain;
        const auto right = static_cast<float>(std::sin(angle)) * gain;
        for (uint32_t k = 0; k < got; ++k) {
            out[2 * k] += b.mono[k] * left;
            out[2 * k + 1] += b.mono[k] * right;
        }
    }

    bool mInitialized = false;
    uint32_t mBusCount = 0;
    std::vector<std::unique_ptr<Bus>> mBuses;
};

// Every source the cycles pull, for RenderFor and the device.
struct Sources {
    // Held for the whole of RenderFor, so code called from a cycle must not start or stop an
    // output.
    std::mutex mutex;
    std::set<detail::RenderSource*> pulled;
    // Zero while no device is open. Guarded by UpdateDevice's own mutex, not the one above.
    SDL_AudioDeviceID device = 0;
};

Sources& O() {
    static Sources* sources = new Sources; // the device thread may outlive static destruction
    return *sources;
}

void UpdateDevice();

class Output final : public Unit, public detail::RenderSource {
public:
    // Stopping first takes this object out of the pulled set, so no cycle can reach it once its
    // members go.
    ~Output() override { Stop(); }

    Kind kind() const override { return Kind::Output; }
    OSStatus Initialize() override {
        mInitialized = true;
        return 0;
    }
    OSStatus Uninitialize() override {
        Stop();
        mInitialized = false;
        return 0;
    }
    bool Initialized() const override { return mInitialized; }
    OSStatus Start() override;
    OSStatus Stop() override;
    bool IsRunning() const override { return mRunning; }

    OSStatus SetBusCount(uint32_t) override { return kErrParam; }
    uint32_t BusCount() const override { return 0; }
    StreamFormat InputFormat(uint32_t) const override { return Float32(kOutputRate, 2); }
    OSStatus SetInputFormat(uint32_t, const StreamFormat&) override { return kErrFormatNotSupported; }
    OSStatus SetRenderCallback(uint32_t, RenderProc, void*) override { return kErrParam; }
    OSStatus AddRenderNotify(RenderProc proc, void* context) override {
        std::lock_guard lock(mNotifyMutex);
        mNotifies.push_back({proc, context});
        return 0;
    }
    OSStatus RemoveRenderNotify(RenderProc proc, void* context) override {
        std::lock_guard lock(mNotifyMutex);
        std::erase_if(mNotifies, [&](const Notify& n) { return n.proc == proc && n.context == context; });
        return 0;
    }
    OSStatus SetParameter(uint32_t id, uint32_t element, float value) override {
        if (id != kParamVolume || element != 0)
            return kErrInvalidProperty;
        mVolume = std::clamp(value, 0.0f, 1.0f);
        return 0;
    }
    OSStatus GetParameter(uint32_t id, uint32_t element, float& value) const override {
        if (id != kParamVolume || element != 0)
            return kErrInvalidProperty;
        value = mVolume;
        return 0;
    }
    OSStatus Connect(Unit* source) override {
        // The kind check is what permits the static_cast below. A null source disconnects; the
        // mixer is not owned and must stay alive until then or until the output stops.
        if (source && source->kind() != Kind::Mixer)
            return kErrParam;
        std::lock_guard lock(mRenderMutex);
        mSource = static_cast<Mixer*>(source);
        return 0;
    }

    // One cycle added into out. The render thread (device or RenderFor).
    void Pull(uint32_t frames, float* out) override {
        std::lock_guard lock(mRenderMutex);
        const TimeStamp ts{mSampleTime};
        std::fill(mCycle.begin(), mCycle.begin() + 2 * frames, 0.0f);
        Tell(kRenderPreRender, ts, frames);
        if (mSource && mSource->Initialized())
            mSource->Mix(frames, mSampleTime, mCycle.data());
        Tell(kRenderPostRender, ts, frames);
        const float volume = mVolume;
        for (uint32_t k = 0; k < 2 * frames; ++k)
            out[k] += mCycle[k] * volume;
        mSampleTime += frames;
    }

private:
    struct Notify {
        RenderProc proc;
        void* context;
    };
    void Tell(uint32_t flag, const TimeStamp& ts, uint32_t frames) {
        // Notifications are added before the unit starts; a try keeps the
        // render thread from waiting on a late change.
        std::unique_lock lock(mNotifyMutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        for (const Notify& n : mNotifies) {
            // A fresh copy for each callback, so one that writes to it does not affect the next.
            // The callbacks run under mNotifyMutex and must not add or remove notifications.
            uint32_t flags = flag;
            n.proc(n.context, &flags, &ts, 0, frames, nullptr);
        }
    }

    bool mInitialized = false;
    std::atomic<bool> mRunning{false};
    std::atomic<float> mVolume{1.0f};
    std::mutex mNotifyMutex;
    std::vector<Notify> mNotifies;
    std::mutex mRenderMutex; // one cycle at a time
    Mixer* mSource = nullptr;
    double mSampleTime = 0;
    std::vector<float> mCycle = std::vector<float>(size_t(kMaxCycleFrames) * 2);
};

// The device pulls every running output.
void DeviceCallback(void*, Uint8* stream, int len) {
    // A stereo float frame is 8 bytes: 8192 bytes ask for 1024 frames.
    RenderFor(static_cast<uint32_t>(len / (2 * sizeof(float))), reinterpret_cast<float*>(stream));
}

// SDL's output runs while something is pulled and "audio.device" is on (by
// default when windowed). Headless, or when no device opens, SDL's dummy
// driver pulls on its own thread; tests keep it off and pull with RenderFor.
// A device that does not open is told in one line, once a run; the sound
// libraries' own messages on the way go to the debug log. Opening and
// closing happen outside the sources' lock, which the device callback takes.
void UpdateDevice() {
    Sources& o = O();
    static std::mutex deviceMutex;
    // Held from the decision to the open or close, so two threads cannot both open a device. SDL's
    // close waits for a running callback, which is why o.mutex is released before it.
    std::lock_guard deviceLock(deviceMutex);
    bool wanted;
    {
        std::lock_guard lock(o.mutex);
        wanted = !o.pulled.empty() && settings::Get("audio.device", !host::Headless());
    }
    if (wanted && o.device == 0) {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(kOutputRate);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = DeviceCallback;
        if (host::Headless())
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        detail::RouteAlsaMessagesToTheLog();
        // The second attempt runs when the first opened nothing, whether the subsystem or the
        // device failed.
        for (int attempt = 0; attempt < 2 && o.device == 0; ++attempt) {
            if (attempt == 1) {
                log::Write(log::Stream::Err, std::string("hostkit audio: no sound device opens (") + SDL_GetError() +
                                                 "); the game plays on without sound");
                SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); // from now on the dummy driver
            }
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                continue;
            // With no obtained spec and no allowed changes, SDL converts to the hardware itself,
            // so the callback gets stereo floats at kOutputRate as asked.
            o.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            // Shut down again so that the next SDL_InitSubSystem reads SDL_AUDIODRIVER anew.
            if (o.device == 0)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        // SDL opens devices paused; this starts the callbacks.
        if (o.device != 0)
            SDL_PauseAudioDevice(o.device, 0);
    } else if (!wanted && o.device != 0) {
        SDL_CloseAudioDevice(o.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.device = 0;
    }
}

OSStatus Output::Start() {
    if (!mInitialized)
        return kErrNotInitialized;
    mRunning = true;
    detail::AddSource(this);
    return 0;
}

OSStatus Output::Stop() {
    mRunning = false;
    detail::RemoveSource(this);
    return 0;
}

} // namespace

std::unique_ptr<Unit> Unit::New(Kind kind) {
    if (kind == Kind::Mixer)
        return std::make_unique<Mixer>();
    return std::make_unique<Output>();
}

namespace detail {

void AddSource(RenderSource* source) {
    {
        std::lock_guard lock(O().mutex);
        O().pulled.insert(source);
    }
    UpdateDevice();
}

void RemoveSource(RenderSource* source) {
    {
        // Cycles pull under this lock: once taken, no cycle pulls the
        // source, and none starts after.
        std::lock_guard lock(O().mutex);
        O().pulled.erase(source);
    }
    UpdateDevice();
}

} // namespace detail

int RenderFor(uint32_t frames, float* out) {
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    Sources& o = O();
    std::lock_guard lock(o.mutex);
    // Cycles are capped at kMaxCycleFrames, the size of the units' buffers: with 4096, 5000 frames
    // run as 4096 and then 904. Each source adds into the same stretch of out, which is why it is
    // zeroed first.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, kMaxCycleFrames);
        for (detail::RenderSource* source : o.pulled)
            source->Pull(n, out + 2 * size_t(done));
        done += n;
    }
    return static_cast<int>(o.pulled.size());
}

namespace testing {

int RunningOutputs() {
    Sources& o = O();
    std::lock_guard lock(o.mutex);
    return static_cast<int>(o.pulled.size());
}

} // namespace testing
} // namespace hostkit::audio
