#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vilo {

class SoundInstance;

// One tone of a set: the carrier (left ear), the beat added for the right
// ear (negative when written with '-') and the amplitude 0..1.
struct BinauralToneDef {
    double mCarrier = 0;
    double mBeat = 0;
    double mAmplitude = 0;
};

struct BinauralToneSet {
    std::vector<BinauralToneDef> mTones;
};

// A step of the programme: the set it plays from its start time (whole
// seconds), and whether it slides towards the next step's set.
struct BinauralTimeSequence {
    std::wstring mSetName;
    int mTime = 0;
    bool mSlide = false;
};

// Plays binaural beats from a sequence file: named tone sets and a timeline
// that holds or slides between them. Each tone plays on a pair of looping
// 500 Hz sine instances, one per ear, whose rates make the frequencies.
class BinauralManager {
public:
    static constexpr double kSineHz = 500;
    static constexpr double kStep = 0.01; // seconds per update

    BinauralManager() = default;
    virtual ~BinauralManager();
    BinauralManager(const BinauralManager&) = delete;
    BinauralManager& operator=(const BinauralManager&) = delete;

    // Replaces the programme by the file's. False when the file cannot be
    // opened, which leaves an empty programme: the tones fade out.
    bool Load(const std::string& path);
    // Reads a programme from its text (what Load does with the file's).
    void LoadText(const std::wstring& text);
    // Advances the programme by one update.
    void Update();

    const BinauralToneSet& SetOf(const std::wstring& name) { return mToneSets[name]; }

    std::map<std::wstring, BinauralToneSet> mToneSets;
    std::vector<BinauralTimeSequence> mTimeline;
    int mCurrentStep = -1;
    double mElapsed = 0;
    std::wstring mDescription;
    std::vector<std::pair<SoundInstance*, SoundInstance*>> mChannels; // left, right

private:
    void Clear();
    void AddChannels(size_t pairs);
};

} // namespace Vilo
