/*
 * Tests the audio library through its public interface: units, converter, files, queues and the
 * session. Sound comes from small callback sources with computable samples, and the tests call
 * RenderFor themselves, so the expected output can be worked out frame by frame. AudioTest wires a
 * mixer into a started output for each test; AudioFile uses files written under the fixture's
 * content root or bytes in memory. Queue callbacks may arrive on another thread, so their results
 * sit behind a mutex and are read after the queues settle or stop.
 */
#include "hostkit/audio/Audio.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gmock/gmock.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>
#include <nlohmann/json.hpp>

namespace hostkit::audio {
namespace {

using ::testing::ElementsAre;

// A bus source: a ramp (sample n is n / 32768, wrapping) or a constant.
struct Source {
    int16_t constant = 0;
    bool ramp = false;
    int16_t next = 0;
    int calls = 0;
    // Writes one 16-bit channel into buffers[0], which fits the format a bus has before
    // SetInputFormat is called. The position lives in the Source, so successive calls continue the
    // ramp.
    static OSStatus Render(void* ctx, uint32_t*, const TimeStamp*, uint32_t, uint32_t frames, BufferList* io) {
        auto& s = *static_cast<Source*>(ctx);
        ++s.calls;
        auto* out = static_cast<int16_t*>(io->buffers[0].data);
        for (uint32_t k = 0; k < frames; ++k)
            out[k] = s.ramp ? s.next++ : s.constant;
        return 0;
    }
};

class AudioTest : public hostkit::testing::HostTest {
protected:
    AudioTest() {
        // Set before Initialize: an initialised mixer refuses a new bus count.
        mixer->SetBusCount(32);
        mixer->Initialize();
        output->Connect(mixer.get());
        output->Initialize();
        output->Start();
    }
    ~AudioTest() override { output->Stop(); }

    std::vector<float> Render(uint32_t frames) {
        std::vector<float> out(2 * frames);
        RenderFor(frames, out.data());
        return out;
    }

    // Declared before the output and so destroyed after it, because the output holds a plain
    // pointer to the mixer.
    std::unique_ptr<Unit> mixer = Unit::New(Unit::Kind::Mixer);
    std::unique_ptr<Unit> output = Unit::New(Unit::Kind::Output);
};

TEST_F(AudioTest, BusGainPanAndOutputVolumeShapeTheMix) {
    Source half{16384};
    ASSERT_EQ(mixer->SetRenderCallback(5, &Source::Render, &half), 0);
    struct Case {
        float gainDb, azimuth, volume, left, right;
    };
    // Half scale in the centre: 0.5 * 0.7071 is about 0.354 on each side.
    const float c = 0.5f * std::sqrt(0.5f);
    // -6.0206 dB is a gain of one half, 10^(-0.30103). Azimuth 180 lands in the centre because the
    // pan uses the sine, and -120 dB is the threshold at which the gain becomes exactly zero.
    for (const Case& k : {Case{0, 0, 1, c, c}, Case{-6.0206f, 0, 1, c / 2, c / 2}, Case{0, 90, 1, 0, 0.5f},
                          Case{0, -90, 1, 0.5f, 0}, Case{0, 180, 1, c, c}, Case{0, 0, 0.5f, c / 2, c / 2},
                          Case{-120, 0, 1, 0, 0}}) {
        mixer->SetParameter(kParamGain, 5, k.gainDb);
        mixer->SetParameter(kParamAzimuth, 5, k.azimuth);
        output->SetParameter(kParamVolume, 0, k.volume);
        const std::vector<float> out = Render(64);
        EXPECT_NEAR(out[100], k.left, 1e-4) << k.gainDb << " " << k.azimuth << " " << k.volume;
        EXPECT_NEAR(out[101], k.right, 1e-4) << k.gainDb << " " << k.azimuth << " " << k.volume;
    }
    float v = 0;
    EXPECT_EQ(output->GetParameter(kParamVolume, 0, v), 0);
    EXPECT_EQ(v, 1.0f);
    EXPECT_NE(mixer->SetParameter(kParamGain, 32, 0), 0) << "no such bus";
}

TEST_F(AudioTest, RateKeepsItsPhaseAcrossCycles) {
    // Rate 1 takes the resampler's copy path, 2 skips input frames, 0.5 and 0.75 interpolate.
    // Output frame k should hold input position k * rate: at 0.75, frame 3 is 2.25.
    for (float rate : {1.0f, 2.0f, 0.5f, 0.75f}) {
        Source ramp;
        ramp.ramp = true;
        // Connecting a source resets the bus's resampler, so each rate starts at position 0.
        mixer->SetRenderCallback(0, &Source::Render, &ramp);
        mixer->SetParameter(kParamRate, 0, rate);
        mixer->SetParameter(kParamAzimuth, 0, 90); // right only, full scale
        std::vector<float> right;
        // The uneven lengths make calls end between input frames: at 0.75, 137 frames end at
        // position 102.75, and the third call has to go on from there. With 437 frames in all the
        // ramp stays below 32768 even at rate 2.
        for (uint32_t frames : {100u, 37u, 300u}) {
            const std::vector<float> out = Render(frames);
            for (uint32_t k = 0; k < frames; ++k)
                right.push_back(out[2 * k + 1] * 32768.0f);
        }
        for (size_t k = 0; k < right.size(); ++k)
            ASSERT_NEAR(right[k], static_cast<float>(k) * rate, 1e-2) << "rate " << rate << " frame " << k;
        // ramp dies with this pass of the loop, and the bus holds a pointer to it.
        mixer->SetRenderCallback(0, nullptr, nullptr);
    }
    EXPECT_THAT(Render(8), ::testing::Each(0.0f)) << "a disconnected bus is silent";
}

TEST_F(AudioTest, RenderNotificationsBracketEveryCycleOfARunningOutput) {
    struct Log {
        std::vector<uint32_t> flags;
        static OSStatus Note(void* ctx, uint32_t* flags, const TimeStamp*, uint32_t, uint32_t, BufferList*) {
            static_cast<Log*>(ctx)->flags.push_back(*flags);
            return 0;
        }
    } log;
    output->AddRenderNotify(&Log::Note, &log);
    Render(10);
    Render(5000); // two cycles: at most 4096 frames each
    EXPECT_THAT(log.flags, ElementsAre(kRenderPreRender, kRenderPostRender, kRenderPreRender, kRenderPostRender,
                                       kRenderPreRender, kRenderPostRender));
    output->Stop();
    EXPECT_EQ(testing::RunningOutputs(), 0);
    // Filled with ones, so the zeros below show that RenderFor clears the buffer even with nothing
    // to pull.
    std::vector<float> out(4, 1.0f);
    EXPECT_EQ(RenderFor(2, out.data()), 0);
    EXPECT_THAT(out, ::testing::Each(0.0f));
    EXPECT_EQ(log.flags.size(), 6u);
    output->RemoveRenderNotify(&Log::Note, &log);
}

// Converter input: the given frames, then the end of input.
struct Frames {
    std::vector<int16_t> samples;
    StreamFormat format;
    uint32_t pos = 0;
    // Lends pointers into samples instead of copying, so the vector must stay unchanged during a
    // conversion. *packets goes in as the number wanted and comes out as the number given, down to
    // 0 once pos reaches the end.
    static OSStatus Input(void* ctx, uint32_t* packets, BufferList* data) {
        auto& f = *static_cast<Frames*>(ctx);
        const uint32_t total = static_cast<uint32_t>(f.samples.size() / f.format.channelsPerFrame);
        *packets = std::min(*packets, total - f.pos);
        data->count = 1;
        data->buffers[0] = {f.format.channelsPerFrame, *packets * f.format.bytesPerPacket,
                            f.samples.data() + f.pos * f.format.channelsPerFrame};
        f.pos += *packets;
        return 0;
    }
};

TEST(AudioConverter, ChangesByteOrderChannelsAndRate) {
    // Big-endian stereo at 22050 Hz to native mono at 44100 Hz.
    Frames in{{}, Pcm16(22050, 2, true)};
    // Each frame is the pair v and v + 100, averaging v + 50. The swap turns a little-endian
    // host's values into big-endian ones.
    for (int16_t v : {0, 100, 200, 300, 400, 500})
        for (int16_t ch : {int16_t(v), int16_t(v + 100)})
            in.samples.push_back(static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(ch))));
    auto converter = Converter::New(in.format, Pcm16(44100, 1));
    ASSERT_TRUE(converter);
    std::vector<int16_t> out(20, -1);
    BufferList list;
    list.count = 1;
    list.buffers[0] = {1, 40, out.data()};
    uint32_t frames = 20;
    EXPECT_EQ(converter->Convert(&frames, &Frames::Input, &in, &list), 0);
    // Averages 50, 150, ... every other frame halfway between.
    EXPECT_EQ(frames, 11u);
    // Six input frames at a step of 0.5 give positions 0 to 5 in halves, which is 11; past the
    // last frame there is nothing to interpolate towards.
    EXPECT_THAT(std::vector<int16_t>(out.begin(), out.begin() + 11),
                ElementsAre(50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550));
    EXPECT_FALSE(Converter::New(Pcm16(44100, 1), StreamFormat{})) << "not linear PCM";
    StreamFormat eightBit = Pcm16(44100, 1);
    eightBit.bitsPerChannel = 8;
    EXPECT_FALSE(Converter::New(eightBit, Pcm16(44100, 1)));
}

// Sample k of channel c is (37 * k + 1000 * c) % 20000, so misplaced frames or swapped channels
// show up: frame 10 is 370 and 1370 in stereo.
std::vector<int16_t> Tone(size_t frames, int channels) {
    std::vector<int16_t> s;
    for (size_t k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<int16_t>((k * 37 + static_cast<size_t>(c) * 1000) % 20000));
    return s;
}

// Reads from memory through the File callbacks. bytes is captured by reference and must outlive
// the File. A read across the end is cut short and one beyond it gives 0.
File::Callbacks Over(const std::vector<uint8_t>& bytes) {
    return {[&bytes](int64_t pos, size_t count, void* buffer) -> size_t {
                if (pos < 0 || static_cast<size_t>(pos) >= bytes.size())
                    return 0;
                const size_t n = std::min(count, bytes.size() - static_cast<size_t>(pos));
                std::memcpy(buffer, bytes.data() + pos, n);
                return n;
            },
            [&bytes] { return static_cast<int64_t>(bytes.size()); }};
}

class AudioFile : public hostkit::testing::HostTest {};

TEST_F(AudioFile, CafPcm16ReadsItsOwnBytesFromPathOrMemory) {
    const std::vector<int16_t> samples = Tone(1000, 2);
    const std::vector<uint8_t> caf = EncodeCafPcm16(22050, 2, samples);
    ASSERT_FALSE(caf.empty());
    roots.WriteContent("tone.caf", std::string(caf.begin(), caf.end()));
    for (bool fromPath : {true, false}) {
        std::unique_ptr<File> f = fromPath ? File::Open(roots.Content() + "/tone.caf") : File::Open(Over(caf));
        ASSERT_TRUE(f) << fromPath;
        StreamFormat format;
        ASSERT_EQ(f->GetFormat(format), 0);
        EXPECT_EQ(format, Pcm16(22050, 2, true));
        uint64_t packets = 0, bytes = 0;
        EXPECT_EQ(f->GetPacketCount(packets), 0);
        EXPECT_EQ(f->GetByteCount(bytes), 0);
        EXPECT_EQ(packets, 1000u);
        EXPECT_EQ(bytes, 4000u);
        std::vector<uint16_t> raw(2 * 1000);
        // n carries the count wanted in and the count read out. Packets 10 to 999 at 4 bytes each
        // make 3960 bytes.
        uint32_t n = 990, got = 0;
        ASSERT_EQ(f->ReadPackets(10, &n, &got, raw.data()), 0);
        EXPECT_EQ(n, 990u);
        EXPECT_EQ(got, 3960u);
        // Packet 10 starts at sample 20 in stereo, and raw[1979] is sample 20 + 1979, the last
        // one.
        EXPECT_EQ(static_cast<int16_t>(__builtin_bswap16(raw[0])), samples[20]);
        EXPECT_EQ(static_cast<int16_t>(__builtin_bswap16(raw[1979])), samples[1999]);
        n = 5;
        EXPECT_EQ(f->ReadPackets(1000, &n, &got, raw.data()), 0);
        EXPECT_EQ(n, 0u) << "past the end";
    }
}

// Ogg Vorbis (the music's format) reads as native 16-bit frames, decoded: the
// same frames whether read on in order or after a seek, close to what was encoded.
TEST_F(AudioFile, OggVorbisReadsAsDecodedPcm16InOrderOrAfterASeek) {
    constexpr int kFrames = 44100;
    std::vector<float> tone(kFrames);
    for (int k = 0; k < kFrames; ++k) tone[static_cast<size_t>(k)] = 0.5f * std::sin(k * 2 * 3.14159265f * 440 / 44100);
    const std::string path = roots.Content() + "/tone.ogg";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_write_float(out, tone.data(), kFrames), kFrames);
    // Closing finishes the file, so it has to come before the open below.
    sf_close(out);

    std::unique_ptr<File> f = File::Open(path);
    ASSERT_TRUE(f);
    StreamFormat format;
    ASSERT_EQ(f->GetFormat(format), 0);
    EXPECT_EQ(format, Pcm16(44100, 1, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__));
    uint64_t packets = 0;
    ASSERT_EQ(f->GetPacketCount(packets), 0);
    EXPECT_EQ(packets, static_cast<uint64_t>(kFrames));
    std::vector<int16_t> inOrder(kFrames);
    // The step is the count returned, so a short read is fine; the assertion on n keeps an empty
    // read from looping forever.
    for (int64_t at = 0; at < kFrames;) {
        uint32_t n = 4096, got = 0;
        ASSERT_EQ(f->ReadPackets(at, &n, &got, inOrder.data() + at), 0);
        ASSERT_GT(n, 0u) << at;
        EXPECT_EQ(got, n * 2);
        at += n;
    }
    // Vorbis is lossy, so the check is on the root mean square error, under 1% of full scale, and
    // not on equal samples.
    double error = 0;
    for (int k = 0; k < kFrames; ++k) error += std::pow(inOrder[static_cast<size_t>(k)] / 32768.0 - tone[static_cast<size_t>(k)], 2);
    EXPECT_LT(std::sqrt(error / kFrames), 0.01);
    std::vector<int16_t> again(1000);
    uint32_t n = 1000, got = 0;
    // A seek backwards, since the last read ended at 44100. 20000 is no multiple of 4096, so it
    // also starts in the middle of an earlier read.
    ASSERT_EQ(f->ReadPackets(20000, &n, &got, again.data()), 0);
    ASSERT_EQ(n, 1000u);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), inOrder.begin() + 20000));
}

TEST_F(AudioFile, DamagedFilesFailToOpenOrReadShort) {
    const std::vector<uint8_t> caf = EncodeCafPcm16(44100, 1, Tone(500, 1));
    std::vector<std::vector<uint8_t>> bad = {{}, {'c', 'a', 'f', 'f'}, std::vector<uint8_t>(caf.begin(), caf.begin() + 30)};
    // A fixed seed gives the same junk in every run; lengths go from 200 to 903 bytes.
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> junk(200 + i * 37);
        for (uint8_t& b : junk)
            b = static_cast<uint8_t>(rng());
        bad.push_back(junk);
    }
    for (const auto& bytes : bad) {
        OSStatus status = 0;
        EXPECT_FALSE(File::Open(Over(bytes), &status)) << bytes.size();
        EXPECT_NE(status, 0);
    }
    // Cut inside the samples: the file opens, reads stop at the bytes there.
    const std::vector<uint8_t> cut(caf.begin(), caf.end() - 400);
    std::unique_ptr<File> f = File::Open(Over(cut));
    if (f) {
        uint64_t packets = 0;
        f->GetPacketCount(packets);
        std::vector<int16_t> raw(500);
        uint32_t n = 500, got = 0;
        f->ReadPackets(0, &n, &got, raw.data());
        // 500 samples are 1000 bytes; without the last 400, at most 600 remain, and got must match
        // whole 2-byte packets.
        EXPECT_LE(got, 600u);
        EXPECT_EQ(got, n * 2);
    }
    EXPECT_FALSE(File::Open(roots.Content() + "/missing.caf"));
    // These bytes are undamaged, so the refusal comes from the armed fault.
    fault::Arm("audio.open");
    EXPECT_FALSE(File::Open(Over(caf)));
}

TEST_F(AudioTest, QueuesPlayTheirBuffersInOrderWithTrimsAndReportOnTheirThread) {
    std::vector<int> done;
    std::vector<bool> running;
    std::mutex m;
    auto queue = Queue::NewOutput(Pcm16(44100, 1), [&](Queue&, Queue::Buffer* b) {
        std::lock_guard lock(m);
        // The first sample, 0, 100 or 200, tells which buffer came back.
        done.push_back(static_cast<int16_t*>(b->data)[0]);
    });
    ASSERT_TRUE(queue);
    queue->SetRunningListener([&](Queue&, bool on) {
        std::lock_guard lock(m);
        running.push_back(on);
    });
    std::vector<Queue::Buffer*> buffers;
    for (int16_t first : {0, 100, 200}) {
        Queue::Buffer* b = queue->AllocateBuffer(200);
        for (int16_t k = 0; k < 100; ++k)
            static_cast<int16_t*>(b->data)[k] = static_cast<int16_t>(first + k);
        b->bytes = 200;
        buffers.push_back(b);
    }
    // The last two arguments trim frames from the start and the end. 90, 100 and 50 frames remain,
    // with values 10 to 249 unbroken.
    ASSERT_EQ(queue->Enqueue(buffers[0], 10, 0), 0);
    ASSERT_EQ(queue->Enqueue(buffers[1]), 0);
    ASSERT_EQ(queue->Enqueue(buffers[2], 0, 50), 0);
    std::vector<float> out = Render(10);
    EXPECT_THAT(out, ::testing::Each(0.0f)) << "not started";
    queue->Start();
    queue->SetVolume(0.5f);
    // A render pull never waits for the queue's lock: while the queue's own
    // thread still reports the start, a pull would play silence.
    ASSERT_TRUE(testing::SettleQueues());
    out = Render(250);
    // 10 trimmed at the start and 50 at the end: 240 frames, then silence.
    for (int k = 0; k < 240; ++k)
        ASSERT_NEAR(out[2 * k] * 32768.0f, 0.5f * float(10 + k), 1e-2) << k;
    EXPECT_EQ(out[2 * 245], 0.0f);
    queue->Stop(false); // nothing left: stops
    // Both vectors are filled from the queue's thread, so wait for it before comparing.
    ASSERT_TRUE(testing::SettleQueues());
    {
        std::lock_guard lock(m);
        EXPECT_THAT(done, ElementsAre(0, 100, 200));
        EXPECT_THAT(running, ElementsAre(true, false));
    }
    EXPECT_FALSE(queue->IsRunning());
    // An immediate stop hands every queued buffer back before it returns.
    queue->Enqueue(buffers[0]);
    queue->Enqueue(buffers[1]);
    queue->Start();
    // 50 frames end inside the first buffer, so both buffers are still out when Stop(true) comes.
    Render(50);
    queue->Stop(true);
    {
        std::lock_guard lock(m);
        EXPECT_THAT(done, ElementsAre(0, 100, 200, 0, 100));
    }
    // buffers[2] is not queued now. Freeing it twice must fail the second time.
    EXPECT_EQ(queue->FreeBuffer(buffers[2]), 0);
    EXPECT_NE(queue->FreeBuffer(buffers[2]), 0);
    Queue::Buffer odd{buffers[0]->data, 200, 3};
    EXPECT_NE(queue->Enqueue(&odd), 0) << "half a packet";
    EXPECT_FALSE(Queue::NewOutput(StreamFormat{}, {}));
}

TEST_F(AudioTest, SessionRecordsCategoriesAndDeliversInterruptionsOnTheMainLoop) {
    EXPECT_EQ(session::Initialize(), 0);
    EXPECT_NE(session::Initialize(), 0) << "once only";
    EXPECT_EQ(session::SetCategory(session::kCategoryAmbient), 0);
    EXPECT_EQ(session::SetActive(true), 0);
    EXPECT_EQ(session::Category(), session::kCategoryAmbient);
    const auto calls = record::Calls("audio.session");
    // SetCategory and SetActive; Initialize leaves no record.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, Value("ambi"));
    std::vector<std::pair<int, int>> heard;
    session::AddInterruptionObserver([&](int type, int options) { heard.emplace_back(type, options); });
    sim::Interrupt(session::kBeginInterruption);
    EXPECT_TRUE(heard.empty()) << "delivered on the main loop";
    runloop::testing::RunUntilIdle();
    EXPECT_FALSE(session::Active());
    sim::Interrupt(session::kEndInterruption, 1);
    runloop::testing::RunUntilIdle();
    EXPECT_THAT(heard, ElementsAre(std::pair{1, 0}, std::pair{0, 1}));
    EXPECT_FALSE(session::OtherAudioPlaying());
    settings::Override("audio.otherAudioPlaying", true);
    EXPECT_TRUE(session::SecondaryAudioShouldBeSilenced());
    fault::Arm("audio.session");
    EXPECT_NE(session::SetCategory(session::kCategoryPlayback), 0);
}

} // namespace
} // namespace hostkit::audio
