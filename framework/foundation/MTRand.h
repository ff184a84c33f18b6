#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace Vilo {

// The MT19937 Mersenne Twister with standard 32-bit seeding; every output is
// cut to 31 bits. Boards and effects own generators and save their state
// (Serialize / SRand(state)) so a restored game draws the same numbers.
class MTRand {
public:
    static constexpr int kStateWords = 624;
    // The saved state: the index as int32 LE, then the 624 words as uint32 LE.
    static constexpr size_t kSerializedSize = 4 + 4 * kStateWords;

    // Constant-initialisable, so the process-wide generator is seeded before
    // any static initialiser can draw from it.
    constexpr MTRand() { SRand(4357); }

    // Seeds with the low 32 bits of seed; 0 means 4357.
    constexpr void SRand(unsigned long seed) {
        mState[0] = seed == 0 ? 4357u : static_cast<uint32_t>(seed);
        for (int i = 1; i < kStateWords; ++i)
            mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
        mIndex = kStateWords;
    }
    // Restores a Serialize() string; any other length seeds with 4357.
    void SRand(const std::string& state);
    std::string Serialize() const;

    // The next output, 0 to 2,147,483,647.
    unsigned long Next() { return Draw(); }
    unsigned long NextNoAssert() { return Draw(); }
    // The next output modulo n (n converted to 64 bits, signed types
    // sign-extended); n = 0 returns the output unreduced.
    template <std::integral N>
    unsigned long Next(N n) {
        return Reduce(Draw(), static_cast<unsigned long>(n));
    }
    template <std::integral N>
    unsigned long NextNoAssert(N n) {
        return Next(n);
    }
    // The next output scaled to 0..max, both ends included.
    float Next(float max) { return Scale(Draw(), max); }
    float NextNoAssert(float max) { return Next(max); }

    // Marks stretches of code that must not draw random numbers. Nothing
    // checks the mark: generators behave the same either way.
    static void SetRandAllowed(bool allowed);
    static bool IsRandAllowed();

private:
    static unsigned long Reduce(unsigned long value, unsigned long n) { return n == 0 ? value : value % n; }
    static float Scale(unsigned long value, float max) {
        return static_cast<float>(static_cast<double>(value) / 2147483647.0 * max);
    }

    unsigned long Draw() {
        if (mIndex >= kStateWords) Regenerate();
        uint32_t y = mState[mIndex++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y & 0x7FFFFFFFu;
    }
    void Regenerate();

    uint32_t mState[kStateWords] = {};
    int32_t mIndex = kStateWords;
};

// Sets SetRandAllowed(false) for its lifetime.
class MTAutoDisallowRand {
public:
    MTAutoDisallowRand() { MTRand::SetRandAllowed(false); }
    ~MTAutoDisallowRand() { MTRand::SetRandAllowed(true); }
    MTAutoDisallowRand(const MTAutoDisallowRand&) = delete;
    MTAutoDisallowRand& operator=(const MTAutoDisallowRand&) = delete;
};

// The process-wide generator and the draws on it.
extern MTRand gCommonMTRand;

unsigned long Rand();
// Next(n) with n sign-extended: a negative n returns the output unreduced.
unsigned long Rand(int n);
float Rand(float max);
void SRand(unsigned long seed);

// The process-wide generator of what is only shown: particle effects,
// animations' random delays, sparks, shakes and scenery draw from it and
// nothing that decides the game does. The game seeds it with its own seed,
// so a game replays the same; however many numbers the effects take (their
// content, the frames shown), the common generator's numbers stay the same.
extern MTRand gEffectsMTRand;

unsigned long EffectsRand();
// As Rand(int n), on the effects' generator.
unsigned long EffectsRand(int n);
void SRandEffects(unsigned long seed);

} // namespace Vilo
