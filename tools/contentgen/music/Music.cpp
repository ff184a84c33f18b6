#include "tools/contentgen/music/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include <sndfile.h>

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/Sounds.h"

namespace contentgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSampleRate;

// A loop's samples: whatever is added past the end runs on from the start,
// so the join is as smooth as any other point of the loop.
class Loop {
public:
    explicit Loop(size_t n) : mSamples(n) {}
    size_t Size() const { return mSamples.size(); }
    void Add(size_t at, float value) { mSamples[at % mSamples.size()] += value; }
    std::vector<float>& Samples() { return mSamples; }

private:
    std::vector<float> mSamples;
};

// sin(2 pi cycles) from a table with linear steps: the voices call it some
// hundred million times a track.
double Sine(double cycles)
{
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[size_t(i)] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    double turn = cycles - double(int64_t(cycles));
    if (turn < 0)
        turn += 1;
    const double at = turn * kSize;
    const int i = std::min(kSize - 1, int(at));
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * (at - i);
}

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

enum class Voice { Pad, Bass, Bell, Lead, Kick, Hat, Snare };

// exp(-rate t), t stepping a sample per call from 0.
class Fall {
public:
    explicit Fall(double rate) : mFactor(std::exp(-rate / kRate)) {}
    double Step()
    {
        const double now = mValue;
        mValue *= mFactor;
        return now;
    }

private:
    double mValue = 1, mFactor;
};

// One note of a voice added into the loop at sample `at`, `length` samples
// long (the release rings on past it).
void Play(Loop& out, Voice voice, size_t at, size_t length, double hz, float gain, Rng& rng)
{
    const double hold = double(length) / kRate;
    double release = 0.08, tail = hold;
    switch (voice) {
    case Voice::Pad: release = 0.7; break;
    case Voice::Bass: release = 0.05; break;
    case Voice::Bell: tail = std::min(hold, 0.05); release = 1.2; break;
    case Voice::Lead: release = 0.12; break;
    case Voice::Kick: tail = 0; release = 0.35; break;
    case Voice::Hat: tail = 0; release = 0.06; break;
    case Voice::Snare: tail = 0; release = 0.22; break;
    }
    const size_t total = length + size_t(release * kRate);
    float low = 0, prev = 0;
    double phase = 0;
    // The exponential falls, stepped a sample at a time: the release after the
    // tail (or the hold), and the voice's own decay from its start.
    const double own = voice == Voice::Bass ? 2.5 : voice == Voice::Bell ? 6 : voice == Voice::Kick || voice == Voice::Snare ? 30 : 0;
    Fall afterTail(5 / release), afterHold(5 / release), body(own);
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / kRate;
        double env;
        if (voice == Voice::Pad)
            env = std::min(1.0, t / 0.35) * (t < hold ? 1.0 : std::max(0.0, 1 - (t - hold) / release));
        else if (t < tail)
            env = std::min(1.0, t / 0.006);
        else
            env = std::min(1.0, t / 0.006) * afterTail.Step();
        if (voice == Voice::Bass || voice == Voice::Lead)
            env *= t < hold ? 1.0 : afterHold.Step();
        const double decay = body.Step();
        double v = 0;
        switch (voice) {
        case Voice::Pad:
            // Soft harmonics and a slowly beating second voice.
            v = (Sine(hz * t) + Sine(hz * 1.003 * t)) / 2 + Sine(hz * 2 * t) / 4 + Sine(hz * 3 * t) / 9;
            break;
        case Voice::Bass:
            v = Sine(hz * t) + 0.3 * Sine(hz * 2 * t);
            v *= decay * 0.6 + 0.4;
            break;
        case Voice::Bell:
            v = Sine(hz * t + 1.6 / kTwoPi * decay * Sine(hz * 2 * t)); // 1.6 rad of FM
            break;
        case Voice::Lead: {
            const double vibrato = t > 0.15 ? 0.004 * Sine(5 * t) : 0;
            phase += hz * (1 + vibrato) / kRate; // in cycles
            v = Sine(phase) + 0.18 * Sine(3 * phase) + 0.08 * Sine(2 * phase);
            break;
        }
        case Voice::Kick:
            phase += (45 + 75 * decay) / kRate;
            v = Sine(phase);
            break;
        case Voice::Hat: {
            const float white = rng.Unit() * 2 - 1;
            v = white - prev; // the highs of white noise
            prev = white;
            break;
        }
        case Voice::Snare: {
            const float white = rng.Unit() * 2 - 1;
            low += (white - low) * 0.35f;
            v = low * 0.8 + 0.4 * Sine(190 * t) * decay;
            break;
        }
        }
        out.Add(at + i, gain * float(env * v));
    }
}

// A feedback echo that wraps round the loop: after two passes its state at the
// end is the state the start hears.
void Echo(std::vector<float>& x, size_t delay, float feedback, bool wrap)
{
    const size_t n = x.size();
    std::vector<float> y = x;
    for (size_t pass = 0; pass < (wrap ? 2 : 1); ++pass)
        for (size_t i = 0; i < n; ++i)
            if (wrap || i >= delay)
                y[i] = x[i] + feedback * y[(i + n - delay % n) % n];
    x = std::move(y);
}

// Scales to the RMS level (dBFS), rounding off peaks that would pass 0.97.
void Level(std::vector<float>& x, double dbfs)
{
    const double rms = std::pow(10.0, RmsDbfs(x) / 20);
    if (rms <= 0)
        return;
    const float k = float(std::pow(10.0, dbfs / 20) / rms);
    for (float& v : x) {
        v *= k;
        if (std::fabs(v) > 0.8f)
            v = std::copysign(0.8f + 0.17f * std::tanh((std::fabs(v) - 0.8f) / 0.17f), v);
    }
}

// How a track sounds: its tempo and key, the chords of its eight-bar
// progression (scale degrees), and which voices play.
struct Style {
    const char* mName;
    double mBpm;
    int mRoot; // MIDI note of the key
    bool mMinor;
    int mChords[8];
    int mDrums; // 0 none, 1 light (kick and hats), 2 full
    int mArp;   // 0 none, 1 eighths, 2 sixteenths
    Voice mLead;
};

const Style kStyles[] = {
    {"LoadingScreen", 84, 62, false, {0, 5, 3, 4, 0, 5, 3, 4}, 0, 1, Voice::Bell},
    {"MainMenu", 92, 60, false, {0, 4, 5, 3, 0, 4, 3, 4}, 1, 1, Voice::Lead},
    {"Classic", 108, 64, true, {0, 5, 2, 6, 0, 5, 3, 4}, 2, 2, Voice::Lead},
    {"Zen", 66, 57, false, {0, 3, 0, 3, 5, 3, 0, 4}, 0, 1, Voice::Bell},
    {"Butterfly", 100, 65, false, {0, 3, 4, 0, 5, 3, 1, 4}, 1, 1, Voice::Bell},
    {"Poker", 104, 58, true, {0, 3, 6, 2, 5, 3, 4, 4}, 2, 1, Voice::Lead},
    {"IceStorm", 120, 62, true, {0, 6, 5, 4, 0, 6, 3, 4}, 2, 2, Voice::Bell},
    {"Lightning", 136, 57, true, {0, 0, 5, 6, 0, 0, 3, 4}, 2, 2, Voice::Lead},
    {"Diamond_mine", 96, 55, true, {0, 5, 3, 4, 0, 2, 3, 4}, 1, 1, Voice::Lead},
};

const Style& StyleOf(const std::string& name)
{
    for (const Style& style : kStyles)
        if (name.rfind(style.mName, 0) == 0)
            return style;
    return kStyles[1];
}

int ScaleNote(const Style& s, int degree)
{
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11}, kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int step = degree - octave * 7;
    return s.mRoot + 12 * octave + (s.mMinor ? kMinor : kMajor)[step];
}

// A two-bar melodic motif: onsets on an eighth-note grid, each with a scale
// step above the chord's root and a length in eighths.
struct Motif {
    struct Note {
        int mSlot, mStep, mLength;
    };
    std::vector<Note> mNotes;
};

Motif MakeMotif(Rng& rng, bool cadence)
{
    static const int kSteps[] = {0, 2, 4, 7, 4, 2, 1, 3};
    Motif m;
    int step = int(rng.Next() % 3) * 2;
    for (int slot = 0; slot < 16;) {
        const int length = 1 + int(rng.Next() % 3);
        if (slot % 4 == 0 || rng.Unit() < 0.55f)
            m.mNotes.push_back({slot, step, std::min(length, 16 - slot)});
        step = std::clamp(step + (rng.Unit() < 0.5f ? 1 : -1) * int(1 + rng.Next() % 2), -1, 8);
        if (slot % 4 == 0)
            step = kSteps[rng.Next() % 8] % 7; // strong beats lean on the chord
        slot += length;
    }
    if (cadence) // the phrase comes home: its last note the chord's root, held
        m.mNotes.back() = {m.mNotes.back().mSlot, 0, 16 - m.mNotes.back().mSlot};
    return m;
}

// Eight bars of a loop: their chords (scale degrees), which tune the lead
// plays over them (-1 none; each tune a motif and its cadence) lifted by
// `lift` scale steps, and the texture: arpeggio and drums as in Style, the
// bass holding each chord (0), on root and fifth by half bars (1) or walking
// root, third, fifth and third by beats (2).
struct Section {
    int mChords[8];
    int mTune, mLift, mArp, mDrums, mBass;
    Voice mLead;
};

// The sections of a loop, in order. Most tracks go round their progression
// for a minute or more: the arpeggio comes in after the first round and rests
// in the last, the tune plays every other round and an octave up in the
// middle one. The main menu, where a player stays longest, is a piece of its
// own over two minutes: an opening of the chords alone, the tune, a second
// tune with the arpeggio, a contrasting part on the relative minor with a
// tune of bells, a quieter bridge, the first tune again an octave up over
// running sixteenths, and a closing part that leads back to the opening.
std::vector<Section> FormOf(const Style& s, double bar)
{
    std::vector<Section> form;
    const auto section = [&](const int (&chords)[8], int tune, int lift, int arp, int drums, int bass, Voice lead) {
        Section part{{}, tune, lift, arp, drums, bass, lead};
        std::copy(std::begin(chords), std::end(chords), part.mChords);
        form.push_back(part);
    };
    if (std::string(s.mName) == "MainMenu") {
        static const int kVerse[8] = {0, 4, 5, 3, 0, 4, 3, 4}, kMinor[8] = {5, 3, 0, 4, 5, 3, 1, 4},
                         kBridge[8] = {3, 4, 2, 5, 3, 4, 0, 4}, kClose[8] = {5, 3, 1, 4, 0, 5, 3, 4};
        section(kVerse, -1, 0, 1, 0, 0, s.mLead);
        section(kVerse, 0, 0, 0, s.mDrums, 1, s.mLead);
        section(kVerse, 1, 0, 1, s.mDrums, 1, s.mLead);
        section(kMinor, 2, 0, 2, s.mDrums, 2, Voice::Bell);
        section(kBridge, 3, 2, 1, 0, 0, Voice::Bell);
        section(kVerse, 0, 7, 2, s.mDrums, 1, s.mLead);
        section(kClose, 4, 0, 1, s.mDrums, 2, s.mLead);
        return form;
    }
    const int rounds = std::max(1, int(std::ceil(60.0 / (8 * bar))));
    for (int round = 0; round < rounds; ++round) {
        const int lift = rounds > 2 && round == rounds / 2 ? 7 : 0;
        const bool arp = s.mArp > 0 && (round > 0 || rounds == 1) && (round < rounds - 1 || rounds < 3);
        const bool tune = round % 2 == 0 || rounds < 3 || lift > 0;
        section(s.mChords, tune ? 0 : -1, lift, arp ? s.mArp : 0, s.mDrums, 1, s.mLead);
    }
    return form;
}

std::vector<float> ComposeLoop(const Style& s, unsigned seed)
{
    Rng rng(seed);
    const double beat = 60.0 / s.mBpm, bar = 4 * beat;
    const std::vector<Section> form = FormOf(s, bar);
    const size_t barLength = size_t(std::lround(bar * kRate)), eighth = barLength / 8;
    Loop out(barLength * 8 * form.size());
    // Each tune's motif and cadence, made in the order of the tunes.
    int tunes = 0;
    for (const Section& part : form) tunes = std::max(tunes, part.mTune + 1);
    std::vector<std::pair<Motif, Motif>> motifs;
    for (int tune = 0; tune < tunes; ++tune) {
        Motif motif = MakeMotif(rng, false);
        motifs.emplace_back(std::move(motif), MakeMotif(rng, true));
    }
    for (size_t p = 0; p < form.size(); ++p)
        for (int b = 0; b < 8; ++b) {
            const Section& part = form[p];
            const size_t at = barLength * (p * 8 + size_t(b));
            const int chord = part.mChords[b];
            // The pad holds the chord; the bass takes its root and fifth.
            for (int voice = 0; voice < 3; ++voice)
                Play(out, Voice::Pad, at, barLength, MidiHz(ScaleNote(s, chord + 2 * voice) - 12), 0.05f, rng);
            if (part.mBass == 0) {
                Play(out, Voice::Bass, at, barLength - eighth / 2, MidiHz(ScaleNote(s, chord) - 24), 0.22f, rng);
            } else if (part.mBass == 1) {
                for (int half = 0; half < 2; ++half)
                    Play(out, Voice::Bass, at + size_t(half) * barLength / 2, barLength / 2 - eighth / 2,
                         MidiHz(ScaleNote(s, chord + (half == 1 && b % 2 == 1 ? 4 : 0)) - 24), 0.22f, rng);
            } else {
                static const int kWalk[] = {0, 2, 4, 2};
                for (int q = 0; q < 4; ++q)
                    Play(out, Voice::Bass, at + size_t(q) * barLength / 4, barLength / 4 - eighth / 2,
                         MidiHz(ScaleNote(s, chord + kWalk[q]) - 24), 0.2f, rng);
            }
            if (part.mArp > 0) {
                const int steps = part.mArp == 2 ? 16 : 8;
                static const int kPattern[] = {0, 2, 4, 7, 4, 2, 4, 7};
                for (int i = 0; i < steps; ++i)
                    Play(out, Voice::Bell, at + size_t(i) * barLength / size_t(steps), barLength / size_t(steps),
                         MidiHz(ScaleNote(s, chord + kPattern[i % 8])), 0.06f, rng);
            }
            // The tune: the motif over each pair of bars, the cadence closing
            // each four.
            if (b % 2 == 0 && part.mTune >= 0) {
                const Motif& m = b % 4 == 2 ? motifs[size_t(part.mTune)].second : motifs[size_t(part.mTune)].first;
                for (const Motif::Note& note : m.mNotes)
                    Play(out, part.mLead, at + size_t(note.mSlot) * eighth, size_t(note.mLength) * eighth - eighth / 8,
                         MidiHz(ScaleNote(s, chord + note.mStep + part.mLift) + 12),
                         part.mLead == Voice::Bell ? 0.13f : 0.1f, rng);
            }
            if (part.mDrums > 0) {
                for (int q = 0; q < 4; ++q) {
                    if (q % 2 == 0 || (part.mDrums == 2 && q == 3 && b % 2 == 1))
                        Play(out, Voice::Kick, at + size_t(q) * barLength / 4, 0, 0, 0.35f, rng);
                    if (part.mDrums == 2 && q % 2 == 1)
                        Play(out, Voice::Snare, at + size_t(q) * barLength / 4, 0, 0, 0.16f, rng);
                }
                for (int e = 0; e < 8; ++e)
                    Play(out, Voice::Hat, at + size_t(e) * eighth, 0, 0, e % 2 == 0 ? 0.05f : 0.03f, rng);
            }
        }
    std::vector<float>& samples = out.Samples();
    Echo(samples, size_t(beat * 0.75 * kRate), 0.22f, true);
    Level(samples, -20);
    return samples;
}

// A closing phrase: the chord's notes rising (a finish) or falling (a loss)
// and the last chord left to ring out.
std::vector<float> ComposeCadence(const Style& s, bool lost, unsigned seed)
{
    Rng rng(seed);
    Loop out(size_t(4.5 * kRate));
    const size_t step = size_t(0.16 * kRate);
    const int chord = lost ? 5 : 0;
    for (int i = 0; i < 6; ++i) {
        const int degree = lost ? chord + 8 - 2 * i : chord + 2 * i;
        Play(out, Voice::Bell, size_t(i) * step, step, MidiHz(ScaleNote(s, degree) + 12), 0.2f, rng);
    }
    for (int voice = 0; voice < 3; ++voice)
        Play(out, Voice::Pad, 6 * step, size_t(1.6 * kRate), MidiHz(ScaleNote(s, (lost ? 4 : 0) + 2 * voice)), 0.1f, rng);
    Play(out, Voice::Bass, 6 * step, size_t(1.6 * kRate), MidiHz(ScaleNote(s, lost ? 4 : 0) - 24), 0.3f, rng);
    std::vector<float>& samples = out.Samples();
    Echo(samples, step * 2, 0.25f, false);
    Level(samples, -20);
    return samples;
}

// Noise shaped round the loop: a one-pole low-pass of white noise whose state
// wraps (two passes), so the loop has no seam.
std::vector<float> LoopNoise(size_t n, Rng& rng, float cutoff)
{
    std::vector<float> white(n), out(n);
    for (float& v : white) v = rng.Unit() * 2 - 1;
    float low = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) out[i] = low += (white[i] - low) * cutoff;
    return out;
}

// A swell that rises and falls `cycles` whole times over the loop, 0..1.
float Swell(size_t i, size_t n, int cycles, float phase)
{
    return 0.5f + 0.5f * float(std::sin(kTwoPi * double(cycles) * double(i) / double(n) + phase));
}

// A bird's or a gull's call: a glide from one pitch to another.
void Call(Loop& out, size_t at, double seconds, double fromHz, double toHz, float gain, double warble)
{
    const size_t n = size_t(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        phase += kTwoPi * (fromHz + (toHz - fromHz) * t) * (1 + warble * std::sin(kTwoPi * 30 * t * seconds)) / kRate;
        out.Add(at + i, gain * float(std::sin(kTwoPi * 0.5 * t) * std::sin(phase)));
    }
}

} // namespace

double RmsDbfs(const std::vector<float>& samples)
{
    double sum = 0;
    for (float v : samples) sum += double(v) * v;
    return samples.empty() || sum <= 0 ? -200 : 10 * std::log10(sum / double(samples.size()));
}

std::vector<float> ComposeTrack(const std::string& name)
{
    const bool lost = name.find("_lose") != std::string::npos, ended = name.find("_end") != std::string::npos;
    const Style& style = StyleOf(name);
    return lost || ended ? ComposeCadence(style, lost, HashName(name)) : ComposeLoop(style, HashName(name));
}

std::vector<float> ComposeAmbience(const std::string& name)
{
    Rng rng(HashName(name));
    const size_t n = size_t(60 * kRate);
    Loop out(n);
    auto addNoise = [&](float cutoff, float gain, int cycles, float depth) {
        const std::vector<float> noise = LoopNoise(n, rng, cutoff);
        const float phase = rng.Unit() * 6;
        for (size_t i = 0; i < n; ++i)
            out.Add(i, gain * noise[i] * (1 - depth + depth * Swell(i, n, cycles, phase)));
    };
    if (name == "Ocean Surf" || name == "Coastal") {
        // Waves: low rumble and a brighter wash, each breaking on the swell.
        addNoise(0.03f, 1.0f, name == "Coastal" ? 6 : 8, 0.85f);
        addNoise(0.2f, 0.25f, name == "Coastal" ? 6 : 8, 0.95f);
        if (name == "Coastal")
            for (int gull = 0; gull < 7; ++gull)
                Call(out, size_t(rng.Unit() * float(n)), 0.35 + 0.2 * rng.Unit(), 1900 + 300 * rng.Unit(), 1200, 0.05f, 0.02);
    } else if (name == "Crickets") {
        addNoise(0.02f, 0.3f, 3, 0.3f);
        for (int cricket = 0; cricket < 2; ++cricket) {
            const double hz = 4300 + 500 * cricket;
            for (size_t at = size_t(rng.Unit() * 20000); at < n; at += size_t((0.55 + 0.35 * rng.Unit()) * kRate))
                for (size_t i = 0; i < size_t(0.14 * kRate); ++i) {
                    const double t = double(i) / kRate;
                    const float pulse = std::sin(kTwoPi * 32 * t) > 0 ? 1.0f : 0.0f;
                    out.Add(at + i, 0.04f * pulse * float(std::sin(kTwoPi * hz * t) * std::sin(kTwoPi * t / 0.28)));
                }
        }
    } else if (name == "Forest") {
        addNoise(0.04f, 0.5f, 5, 0.6f);
        for (int bird = 0; bird < 14; ++bird) {
            const size_t at = size_t(rng.Unit() * float(n));
            const double hz = 2200 + 1500 * rng.Unit();
            for (int chirp = 0; chirp < 3 + int(rng.Next() % 3); ++chirp)
                Call(out, at + size_t(chirp) * size_t(0.13 * kRate), 0.09, hz * 1.2, hz * 0.85, 0.06f, 0.0);
        }
    } else if (name == "Rain Leaves") {
        addNoise(0.25f, 0.3f, 4, 0.25f);
        // Drops on leaves: short bright ticks, a few hundred a second.
        for (size_t drop = 0; drop < 60 * 250; ++drop) {
            const size_t at = size_t(rng.Unit() * float(n));
            const double hz = 1500 + 3000 * rng.Unit();
            const float gain = 0.02f + 0.05f * rng.Unit() * rng.Unit();
            for (size_t i = 0; i < 200; ++i)
                out.Add(at + i, gain * float(std::exp(-double(i) / 35) * std::sin(kTwoPi * hz * double(i) / kRate)));
        }
    } else {
        // A waterfall: a steady roar with a little slow movement.
        addNoise(0.12f, 0.8f, 2, 0.15f);
        addNoise(0.02f, 0.6f, 3, 0.2f);
    }
    std::vector<float>& samples = out.Samples();
    Level(samples, -22);
    return samples;
}

namespace {

// The CRC of an Ogg page (polynomial 0x04c11db7, no reflection, from 0).
uint32_t OggCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The encoder gives each stream a random serial number: every page gets the
// same fixed one (and its CRC again), so the same samples give the same bytes.
bool FixSerial(std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, 4, "OggS") != 0 || at + 27 > bytes.size())
            return false;
        const size_t segments = uint8_t(bytes[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(bytes[at + 27 + i]);
        const size_t length = 27 + segments + body;
        if (at + length > bytes.size())
            return false;
        const char serial[4] = {'Q', 'V', 'M', 'U'};
        std::copy(std::begin(serial), std::end(serial), bytes.begin() + std::ptrdiff_t(at + 14));
        std::fill(bytes.begin() + std::ptrdiff_t(at + 22), bytes.begin() + std::ptrdiff_t(at + 26), '\0');
        const uint32_t crc = OggCrc(bytes.substr(at, length));
        for (int i = 0; i < 4; ++i) bytes[at + 22 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
        at += length;
    }
    return true;
}

} // namespace

bool WriteVorbis(const std::string& path, const std::vector<float>& samples, std::string* error)
{
    // The encoder does not survive samples that are not numbers.
    if (!std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); }))
        return *error = path + ": samples that are not finite", false;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return *error = path + ": " + sf_strerror(nullptr), false;
    double quality = 0.3; // about 64 kbit/s mono
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In blocks of the size the encoder analyses at once: it fails on far longer ones.
    sf_count_t written = 0;
    for (size_t at = 0; at < samples.size(); at += 4096)
        written += sf_write_float(file, samples.data() + at, sf_count_t(std::min<size_t>(4096, samples.size() - at)));
    sf_close(file);
    if (written != sf_count_t(samples.size()))
        return *error = path + ": short write", false;
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string bytes = text.str();
    if (!FixSerial(bytes))
        return *error = path + ": the encoder wrote no Ogg pages", false;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return true;
}

} // namespace contentgen
