/*
 * Holds the generator's block renewal, its saving and restoring, and the two process-wide
 * generators with their free functions. Draws consume the state words one by one until mIndex
 * reaches the end; Regenerate then renews the whole block and starts again at word 0. The two
 * generators share no state, so draws on one leave the other's sequence alone.
 */
#include "framework/foundation/MTRand.h"

#include <atomic>

namespace Vilo {

namespace {

constexpr int kShift = 397;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

// Atomic so that threads may set and read it concurrently; relaxed order is enough because no
// other data depends on it.
std::atomic<bool> gRandAllowed{true};

void PutLE32(std::string& out, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) out[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}

uint32_t GetLE32(const std::string& in, size_t at) {
    uint32_t v = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending into the higher
    // bytes.
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + b])) << (8 * b);
    return v;
}

} // namespace

// constinit makes the build fail if the seeding can no longer be done at compile time.
constinit MTRand gCommonMTRand;
constinit MTRand gEffectsMTRand;

void MTRand::SRand(const std::string& state) {
    if (state.size() != kSerializedSize) {
        SRand(4357);
        return;
    }
    // A damaged save may hold a negative index; it is treated as 624
    // (regenerate on the next draw) so it can never index before the words.
    int32_t index = static_cast<int32_t>(GetLE32(state, 0));
    // An index above 624 may stay, since Draw regenerates from 624 upwards.
    mIndex = index < 0 ? kStateWords : index;
    for (int i = 0; i < kStateWords; ++i) mState[i] = GetLE32(state, 4 + 4 * static_cast<size_t>(i));
}

std::string MTRand::Serialize() const {
    std::string out(kSerializedSize, '\0');
    PutLE32(out, 0, static_cast<uint32_t>(mIndex));
    for (int i = 0; i < kStateWords; ++i) PutLE32(out, 4 + 4 * static_cast<size_t>(i), mState[i]);
    return out;
}

void MTRand::Regenerate() {
    // Split in three runs so that no index needs a modulo.
    auto twist = [this](int i, int next, int far) {
        uint32_t y = (mState[i] & kUpper) | (mState[next] & kLower);
        mState[i] = mState[far] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    };
    int i = 0;
    // Words are renewed in place, so the order matters: the first 227 mix in old words, while from
    // word 227 on the far word is already a new one, beginning with word 0.
    for (; i < kStateWords - kShift; ++i) twist(i, i + 1, i + kShift);
    for (; i < kStateWords - 1; ++i) twist(i, i + 1, i + kShift - kStateWords);
    twist(kStateWords - 1, 0, kShift - 1);
    mIndex = 0;
}

void MTRand::SetRandAllowed(bool allowed) { gRandAllowed.store(allowed, std::memory_order_relaxed); }

bool MTRand::IsRandAllowed() { return gRandAllowed.load(std::memory_order_relaxed); }

unsigned long Rand() { return gCommonMTRand.Next(); }
unsigned long Rand(int n) { return gCommonMTRand.Next(n); }
float Rand(float max) { return gCommonMTRand.Next(max); }
void SRand(unsigned long seed) { gCommonMTRand.SRand(seed); }

unsigned long EffectsRand() { return gEffectsMTRand.Next(); }
unsigned long EffectsRand(int n) { return gEffectsMTRand.Next(n); }
void SRandEffects(unsigned long seed) { gEffectsMTRand.SRand(seed); }

} // namespace Vilo
