/*
 * Reads a text programme of tone sets and timed steps and plays it as pairs of looping sine
 * sounds, one for each ear. LoadText fills the sets and the timeline and makes sure that enough
 * channel pairs exist. Update then advances the clock, finds the current step and blends pitch and
 * volume towards the next one. Channels outlive a programme: clearing it leaves them playing, and
 * Update fades them out while the timeline is empty.
 */
#include "game/board/BinauralManager.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "framework/foundation/Common.h"
#include "framework/foundation/EncodingParser.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"

namespace Vilo {

namespace {

// Sequence files are small; a longer input is not a programme.
constexpr size_t kMaxChars = 1 << 20;
constexpr int kBinauralVolumeIdx = 3;
// Each tone pair sounds one ear each. The sound instances turn a pan into a
// mixer azimuth of pan / 10000 x 180 degrees, so +-10000 would face the
// listener's back, which a stereo mix puts in the middle; +-5000 (+-90
// degrees) is fully left and fully right.
constexpr int kEarPan = 5000;

bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A number at the position, as the reader's %lf takes it (leading blanks skipped).
bool ReadDouble(const std::wstring& text, size_t& pos, double& out) {
    const wchar_t* start = text.c_str() + pos;
    wchar_t* end = nullptr;
    out = std::wcstod(start, &end);
    if (end == start) return false;
    pos += static_cast<size_t>(end - start);
    return true;
}

bool ReadInt(const std::wstring& text, size_t& pos, int& out) {
    const wchar_t* start = text.c_str() + pos;
    wchar_t* end = nullptr;
    const long value = std::wcstol(start, &end, 10);
    if (end == start || value < -1000000 || value > 1000000) return false;
    out = static_cast<int>(value);
    pos += static_cast<size_t>(end - start);
    return true;
}

// The next blank-separated word, or empty.
std::wstring ReadWord(const std::wstring& text, size_t& pos) {
    while (pos < text.size() && std::iswspace(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !std::iswspace(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// "carrier sign beat / amplitude%", for example 200+10/50.
bool ParseTone(const std::wstring& text, BinauralToneDef& tone) {
    size_t pos = 0;
    double carrier = 0, beat = 0, amplitude = 0;
    if (!ReadDouble(text, pos, carrier) || pos >= text.size()) return false;
    // The sign is taken on its own, so the beat is read as a plain number. For 200+10/50 the
    // carrier is 200, the beat 10 and the amplitude 0.5; 200-10/50 gives a beat of -10. The tone
    // is written only after the whole text has been read.
    const wchar_t sign = text[pos++];
    if (!ReadDouble(text, pos, beat) || pos >= text.size() || text[pos++] != L'/') return false;
    if (!ReadDouble(text, pos, amplitude)) return false;
    tone.mCarrier = carrier;
    tone.mBeat = sign == L'-' ? -beat : beat;
    tone.mAmplitude = amplitude / 100;
    return true;
}

// "+h:m:s set [->]"; false for a line of any other shape.
bool ParseStep(const std::wstring& line, BinauralTimeSequence& step) {
    size_t pos = 0;
    int h = 0, m = 0, s = 0;
    if (line.empty() || line[pos++] != L'+') return false;
    if (!ReadInt(line, pos, h) || pos >= line.size() || line[pos++] != L':') return false;
    if (!ReadInt(line, pos, m) || pos >= line.size() || line[pos++] != L':') return false;
    if (!ReadInt(line, pos, s)) return false;
    step.mSetName = ReadWord(line, pos);
    if (step.mSetName.empty()) return false;
    step.mSlide = ReadWord(line, pos) == L"->";
    // "+0:01:30 alpha ->" gives 90 with a slide. Times count from the programme's start, not from
    // the step before, and minutes or seconds above 59 are simply added up.
    step.mTime = h * 3600 + m * 60 + s;
    return true;
}

} // namespace

BinauralManager::~BinauralManager() {
    for (auto& [left, right] : mChannels) {
        left->Release();
        right->Release();
    }
}

void BinauralManager::Clear() {
    mToneSets.clear();
    mTimeline.clear();
    mDescription.clear();
    mElapsed = 0;
    mCurrentStep = -1;
}

// The old programme is cleared before the file is opened, so after a failure the timeline is empty
// and Update fades the channels to silence.
bool BinauralManager::Load(const std::string& path) {
    Clear();
    EncodingParser parser;
    if (path.empty() || !parser.OpenFile(path)) return false;
    std::wstring text;
    wchar_t c = 0;
    // A longer file is cut at this length and what was read is still parsed.
    while (text.size() < kMaxChars) {
        const int result = parser.GetChar(&c);
        if (result == EncodingParser::CharEndOfInput || result == EncodingParser::CharNoTarget) break;
        if (result == EncodingParser::CharRead) text.push_back(c);
    }
    parser.CloseFile();
    LoadText(text);
    return true;
}

// Lines before the first NOW define tone sets, later ones are steps; there is no way back. A
// "\r\n" pair yields an empty line, which is skipped, and so are comments and lines that do not
// parse.
void BinauralManager::LoadText(const std::wstring& text) {
    Clear();
    bool timeline = false;
    size_t neededPairs = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(L"\r\n", start);
        const std::wstring line = Trim(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        start = end == std::wstring::npos ? text.size() + 1 : end + 1;
        if (line.empty()) continue;
        if (StartsWith(line, L"NOW")) timeline = true;
        if (line[0] == L'#') {
            if (StartsWith(Upper(line), L"#DESC:")) mDescription = Trim(line.substr(6));
            continue;
        }
        if (!timeline) {
            const size_t colon = line.find(L':');
            if (colon == std::wstring::npos) continue;
            BinauralToneSet set;
            BinauralToneDef tone;
            // A set gets one tone at most. When the text is not a tone, the set is still stored,
            // but empty and thus silent. A name defined twice keeps its last definition.
            if (ParseTone(Trim(line.substr(colon + 1)), tone)) set.mTones.push_back(tone);
            neededPairs = std::max(neededPairs, set.mTones.size());
            mToneSets[line.substr(0, colon)] = set;
            continue;
        }
        BinauralTimeSequence step;
        if (StartsWith(line, L"NOW")) step.mSetName = Trim(line.substr(3));
        else if (!ParseStep(line, step)) continue;
        mToneSets[step.mSetName]; // a set not defined before is an empty one
        mTimeline.push_back(step);
    }
    if (!mTimeline.empty() && !mTimeline.front().mSlide) {
        // The programme fades in from silence over 2 s.
        mTimeline.front().mTime = 2;
        mToneSets[L"alloff"];
        // The slide from an empty set at 0 s to the first set at 2 s raises only the volume: for
        // an amplitude of 0.5 it stands at 0.25 after 1 s. A programme that opens with a slide is
        // left as written.
        mTimeline.insert(mTimeline.begin(), BinauralTimeSequence{L"alloff", 0, true});
    }
    AddChannels(neededPairs);
}

// Adds only the pairs still lacking and never removes one. If the sound manager runs out of
// instances there are fewer pairs than tones, which Update allows for.
void BinauralManager::AddChannels(size_t pairs) {
    SoundManager* sounds = gApp != nullptr ? gApp->mSoundManager : nullptr;
    if (sounds == nullptr || SOUND_SIN500 < 0) return;
    auto make = [&](int pan) -> SoundInstance* {
        SoundInstance* instance = sounds->GetSoundInstance(static_cast<unsigned>(SOUND_SIN500));
        if (instance == nullptr) return nullptr;
        instance->SetMasterVolumeIdx(kBinauralVolumeIdx);
        // Each sound starts silent and keeps running, so Update brings a tone in through its rate
        // and volume alone.
        instance->SetVolume(0);
        instance->SetPan(pan);
        instance->Play(true, false);
        return instance;
    };
    while (mChannels.size() < pairs) {
        SoundInstance* left = make(-kEarPan);
        if (left == nullptr) return;
        SoundInstance* right = make(kEarPan);
        if (right == nullptr) {
            // A lone left ear is given back, so that mChannels holds whole pairs only.
            left->Release();
            return;
        }
        mChannels.emplace_back(left, right);
    }
}

void BinauralManager::Update() {
    mElapsed += kStep;
    if (mTimeline.empty()) {
        // The volume falls by the same amount as the clock rises, so a tone at 0.5 is silent after
        // half a second.
        for (auto& [left, right] : mChannels)
            for (SoundInstance* ear : {left, right})
                if (const double volume = ear->GetVolume(); volume > 0) ear->SetVolume(std::max(0.0, volume - kStep));
        return;
    }
    if (mCurrentStep < 0) mCurrentStep = 0;
    const int last = static_cast<int>(mTimeline.size()) - 1;
    while (mCurrentStep < last && mElapsed >= mTimeline[static_cast<size_t>(mCurrentStep) + 1].mTime) ++mCurrentStep;
    const BinauralTimeSequence& current = mTimeline[static_cast<size_t>(mCurrentStep)];
    // A step without a slide and the last step set nothing: the channels keep the rates and
    // volumes the previous slide left.
    if (!current.mSlide || mCurrentStep == last) return;
    const BinauralTimeSequence& next = mTimeline[static_cast<size_t>(mCurrentStep) + 1];
    const auto& a = SetOf(current.mSetName).mTones;
    const auto& b = SetOf(next.mSetName).mTones;
    const size_t n = std::max(a.size(), b.size());
    // Steps out of time order never extrapolate; a slide of no length is a jump.
    const double length = next.mTime - current.mTime;
    // Between steps at 90 s and 150 s, a clock of 120 s gives 0.5, so carriers of 200 and 100
    // blend to 150.
    const float f = length > 0 ? static_cast<float>(std::clamp((mElapsed - current.mTime) / length, 0.0, 1.0)) : 1.0f;
    const bool setVolume = gApp == nullptr || gApp->mUpdateCount % 25 == 0;
    for (size_t j = 0; j < n && j < mChannels.size(); ++j) {
        // A tone that only one of the two sets has keeps its pitch and fades in from, or out to,
        // amplitude 0.
        BinauralToneDef from = j < a.size() ? a[j] : BinauralToneDef{b[j].mCarrier, b[j].mBeat, 0};
        BinauralToneDef to = j < b.size() ? b[j] : BinauralToneDef{from.mCarrier, from.mBeat, 0};
        const double carrier = from.mCarrier * (1 - f) + to.mCarrier * f;
        const double beat = from.mBeat * (1 - f) + to.mBeat * f;
        auto [left, right] = mChannels[j];
        left->SetBaseRate(carrier / kSineHz);
        // The ears differ by the beat: a carrier of 200 with a beat of 10 plays 200 on the left
        // and 210 on the right.
        right->SetBaseRate((carrier + beat) / kSineHz);
        // Rates follow each update, volumes just one in 25 when there is an application.
        if (setVolume) {
            const double amplitude = from.mAmplitude * (1 - f) + to.mAmplitude * f;
            for (SoundInstance* ear : {left, right}) {
                ear->AdjustPitch(0);
                ear->SetVolume(amplitude);
            }
        }
    }
}

} // namespace Vilo
