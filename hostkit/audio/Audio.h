#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Sound output on the host: the audio session, output and 32-bus mixer units
// with render callbacks, a format converter, sound files decoded by
// libsndfile, and queues that stream buffers into the same output. The output
// is SDL2's when a device is wanted; tests pull cycles with RenderFor on their
// own thread instead. Samples on the way out are stereo 32-bit floats.
namespace hostkit::audio {

using OSStatus = int32_t;

constexpr uint32_t FourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
           | uint32_t(uint8_t(s[3]));
}

// Statuses the services answer besides 0.
constexpr OSStatus kErrParam = -50;
constexpr OSStatus kErrInvalidProperty = -10879;
constexpr OSStatus kErrFormatNotSupported = FourCC("fmt?");
constexpr OSStatus kErrFile = FourCC("wht?");
constexpr OSStatus kErrEndOfFile = -39;
constexpr OSStatus kErrNotInitialized = -10867;

// A linear-PCM stream description (40 bytes, as the platform lays it out).
struct StreamFormat {
    double sampleRate = 0;
    uint32_t formatId = 0; // 'lpcm'
    uint32_t flags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
    bool operator==(const StreamFormat&) const = default;
};
static_assert(sizeof(StreamFormat) == 40);

constexpr uint32_t kFormatLinearPCM = FourCC("lpcm");
constexpr uint32_t kFlagFloat = 0x1;
constexpr uint32_t kFlagBigEndian = 0x2;
constexpr uint32_t kFlagSignedInteger = 0x4;
constexpr uint32_t kFlagPacked = 0x8;
constexpr uint32_t kFlagNonInterleaved = 0x20;

// Signed 16-bit PCM, interleaved unless asked otherwise.
StreamFormat Pcm16(double sampleRate, uint32_t channels, bool bigEndian = false, bool nonInterleaved = false);
StreamFormat Float32(double sampleRate, uint32_t channels);
// Whether the converter and mixer can read the format: linear PCM of 16-bit
// integers or 32-bit floats, 1 to 8 channels, one frame per packet.
bool Supported(const StreamFormat& format);

// Sample data: one buffer holding every channel, or one per channel for a
// non-interleaved format.
struct Buffer {
    uint32_t channels = 0;
    uint32_t bytes = 0;
    void* data = nullptr;
};
constexpr uint32_t kMaxBuffers = 8;
struct BufferList {
    uint32_t count = 0;
    Buffer buffers[kMaxBuffers];
};

// The short lock render code shares with other threads: the render thread
// only tries it; other threads spin for the few instructions it guards.
class SpinLock {
public:
    bool TryLock() { return !mFlag.test_and_set(std::memory_order_acquire); }
    void Lock() {
        while (!TryLock()) {
        }
    }
    void Unlock() { mFlag.clear(std::memory_order_release); }

private:
    std::atomic_flag mFlag = ATOMIC_FLAG_INIT;
};

// Render action flags.
constexpr uint32_t kRenderPreRender = 0x4;
constexpr uint32_t kRenderPostRender = 0x8;
constexpr uint32_t kRenderOutputIsSilence = 0x10;

struct TimeStamp {
    double sampleTime = 0;
};

// A render callback: fills io with frames frames of the bus's input format
// (or, as a render notification, hears the cycle's flags). Runs on the
// render thread; must not wait.
using RenderProc = OSStatus (*)(void* context, uint32_t* actionFlags, const TimeStamp* timeStamp, uint32_t bus,
                                uint32_t frames, BufferList* io);

// Parameters.
constexpr uint32_t kParamAzimuth = 0;   // mixer input bus, degrees; 90 is right, -90 left
constexpr uint32_t kParamGain = 3;      // mixer input bus, decibels; -120 is silence
constexpr uint32_t kParamRate = 4;      // mixer input bus, playback-rate factor
constexpr uint32_t kParamVolume = 14;   // output unit, linear volume 0 … 1

// The rate of the output and of every mixer bus.
constexpr double kOutputRate = 44100;
// Frames the mixer asks a bus for at a time.
constexpr uint32_t kBusChunkFrames = 256;
// The most frames one render cycle produces.
constexpr uint32_t kMaxCycleFrames = 4096;

class Unit {
public:
    enum class Kind { Output, Mixer };
    static std::unique_ptr<Unit> New(Kind kind);
    virtual ~Unit() = default;

    virtual Kind kind() const = 0;
    virtual OSStatus Initialize() = 0;
    virtual OSStatus Uninitialize() = 0;
    virtual bool Initialized() const = 0;
    // Output units: start and stop pulling cycles (from a device, or from
    // RenderFor). Others answer kErrParam.
    virtual OSStatus Start() = 0;
    virtual OSStatus Stop() = 0;
    virtual bool IsRunning() const = 0;

    // Mixer input buses (1 to 64; 8 at creation).
    virtual OSStatus SetBusCount(uint32_t count) = 0;
    virtual uint32_t BusCount() const = 0;
    // The format a mixer bus reads its render callback in: mono 16-bit PCM
    // at the output rate unless changed.
    virtual StreamFormat InputFormat(uint32_t bus) const = 0;
    virtual OSStatus SetInputFormat(uint32_t bus, const StreamFormat& format) = 0;
    // Connects a render callback to a mixer bus; a null proc disconnects it.
    // Safe from the render thread between cycles of that bus.
    virtual OSStatus SetRenderCallback(uint32_t bus, RenderProc proc, void* context) = 0;
    // Output units: called before (kRenderPreRender) and after
    // (kRenderPostRender) every cycle.
    virtual OSStatus AddRenderNotify(RenderProc proc, void* context) = 0;
    virtual OSStatus RemoveRenderNotify(RenderProc proc, void* context) = 0;
    // Input scope for bus parameters, global (element 0) for the volume.
    virtual OSStatus SetParameter(uint32_t id, uint32_t element, float value) = 0;
    virtual OSStatus GetParameter(uint32_t id, uint32_t element, float& value) const = 0;
    // Output units: the source they pull (a mixer); null disconnects.
    virtual OSStatus Connect(Unit* source) = 0;
};

// Pulls frames frames of every running output unit on the calling thread
// and adds them into out (stereo interleaved floats, zeroed first). Opens
// no device. Answers the number of running outputs pulled.
int RenderFor(uint32_t frames, float* out);

// Converts packets of one linear-PCM format to another: sample type,
// byte order, layout, channel count (mono to many copies, many to mono
// averages, otherwise channels map in order) and rate (linear
// interpolation that keeps its phase from call to call).
class Converter {
public:
    // Points data at up to *packets packets and sets *packets to how many
    // it gave; 0 ends the input for this call.
    using InputProc = OSStatus (*)(void* context, uint32_t* packets, BufferList* data);

    // Null when either format is not supported.
    static std::unique_ptr<Converter> New(const StreamFormat& in, const StreamFormat& out);
    virtual ~Converter() = default;
    // Fills up to *frames frames of out from the input; *frames becomes the
    // number produced. Answers the input procedure's first non-zero status.
    // Allocates nothing.
    virtual OSStatus Convert(uint32_t* frames, InputProc input, void* context, BufferList* out) = 0;
    // Forgets the interpolation history.
    virtual void Reset() = 0;
};

// A sound file read through libsndfile: from a path, or from the caller's
// bytes through read and size callbacks.
class File {
public:
    struct Callbacks {
        // Copies up to count bytes from position into buffer; answers the
        // number copied (0 at the end).
        std::function<size_t(int64_t position, size_t count, void* buffer)> read;
        std::function<int64_t()> size;
    };
    // Null (with the status) when the file cannot be opened or decoded.
    static std::unique_ptr<File> Open(const std::string& path, OSStatus* status = nullptr);
    static std::unique_ptr<File> Open(Callbacks callbacks, OSStatus* status = nullptr);
    virtual ~File() = default;

    // 'dfmt' the file's own sample format; 'bcnt' audio bytes; 'pcnt'
    // packets. 'mgic' and 'pnfo' (cookie and priming) are absent here.
    virtual OSStatus GetFormat(StreamFormat& format) const = 0;
    virtual OSStatus GetByteCount(uint64_t& bytes) const = 0;
    virtual OSStatus GetPacketCount(uint64_t& packets) const = 0;
    // 'pkub': the largest packet in bytes.
    virtual OSStatus GetPacketSizeUpperBound(uint32_t& bytes) const = 0;
    // Reads up to *packets packets from start as the file stores them (its
    // byte order); *packets and *bytes become what was read. Reading at or
    // past the end reads 0 packets and answers 0.
    virtual OSStatus ReadPackets(int64_t start, uint32_t* packets, uint32_t* bytes, void* buffer) = 0;
};

// A CAF file of big-endian 16-bit PCM (as content ships its sounds) holding
// the interleaved samples; empty when libsndfile refuses.
std::vector<uint8_t> EncodeCafPcm16(int sampleRate, int channels, const std::vector<int16_t>& samples);

// The application's audio session.
namespace session {
constexpr uint32_t kCategoryAmbient = FourCC("ambi");
constexpr uint32_t kCategorySoloAmbient = FourCC("solo");
constexpr uint32_t kCategoryPlayback = FourCC("medi");
// Interruption states.
constexpr int kBeginInterruption = 1;
constexpr int kEndInterruption = 0;

OSStatus Initialize();
bool Initialized();
OSStatus SetCategory(uint32_t category);
uint32_t Category();
OSStatus SetActive(bool active);
bool Active();
// Another application's audio plays (setting "audio.otherAudioPlaying").
bool OtherAudioPlaying();
bool SecondaryAudioShouldBeSilenced();
// Called on the main run loop when an interruption begins or ends.
uint64_t AddInterruptionObserver(std::function<void(int type, int options)> fn);
void RemoveInterruptionObserver(uint64_t token);
} // namespace session

// An output queue: buffers of one format played in order into the output
// (beside every output unit), their done callbacks and running changes on
// the queue's own thread.
class Queue {
public:
    struct Buffer {
        void* data = nullptr;
        uint32_t capacity = 0;
        uint32_t bytes = 0; // filled by the owner before Enqueue
    };
    using BufferDone = std::function<void(Queue&, Buffer*)>;
    using RunningChanged = std::function<void(Queue&, bool running)>;

    // Null when the format is not supported.
    static std::unique_ptr<Queue> NewOutput(const StreamFormat& format, BufferDone done);
    virtual ~Queue() = default;
    virtual const StreamFormat& Format() const = 0;
    // A buffer owned by the queue until FreeBuffer or the queue's end.
    virtual Buffer* AllocateBuffer(uint32_t capacity) = 0;
    virtual OSStatus FreeBuffer(Buffer* buffer) = 0;
    // Plays the buffer after those queued, leaving out trimStart frames at
    // its start and trimEnd at its end.
    virtual OSStatus Enqueue(Buffer* buffer, uint32_t trimStart = 0, uint32_t trimEnd = 0) = 0;
    virtual OSStatus Start() = 0;
    virtual OSStatus Pause() = 0;
    // Immediate: drops the queued buffers (their done callbacks run) and
    // stops at once; waits until no render or callback of the queue runs.
    // Otherwise plays what is queued, then stops.
    virtual OSStatus Stop(bool immediate) = 0;
    // Plays out what is queued even when no more buffers follow.
    virtual OSStatus Flush() = 0;
    virtual bool IsRunning() const = 0;
    virtual OSStatus SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual void SetRunningListener(RunningChanged fn) = 0;
};

namespace sim {
// Begins or ends an interruption: observers hear it on the main run loop.
void Interrupt(int type, int options = 0);
} // namespace sim

namespace testing {
// Stops and forgets the session state; output units stay as their owners
// left them.
void Reset();
// Running output units.
int RunningOutputs();
// Waits (real time, at most a few seconds) until every queue's thread has
// handled what the render cycles left it; false when one is still busy.
bool SettleQueues();
} // namespace testing

} // namespace hostkit::audio
