#pragma once

// A board of any mode that deals from a fixed seed on a fixed scene.

namespace gametest {

template <class B>
class Seeded : public B {
public:
    explicit Seeded(int seed) : mSeed(seed) { this->mParams["BackgroundIdx"] = L"0"; }
    int GetRandSeedOverride() override { return mSeed; }
    int mSeed;
};

} // namespace gametest
