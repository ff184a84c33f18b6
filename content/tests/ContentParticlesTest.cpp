// The shipped particle effects under the particle system's work bounds:
// each plays exactly as it does with the bounds lifted, so the bounds stop
// only hostile files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "framework/anim/PIEffect.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;
using hostkit::testing::BuildPath;

// Plays two copies of each particle effect in step, one with its default limits and one with them
// raised to the largest values, and compares their member counts after every update. The fixture
// points the file roots at the staged content and registers the software triangle routines before
// it creates the app.
class ContentParticlesTest : public ::testing::Test {
protected:
    ContentParticlesTest()
    {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_CONTENT_STAGE_DIR"), roots.Data());
        SWTri_AddAllDrawTriFuncs();
        app = std::make_unique<ViloAppBase>();
    }
    ~ContentParticlesTest() override
    {
        // Dropped by hand because a member would otherwise be destroyed only after this body, and
        // so after the reset below.
        app.reset();
        hostkit::testing::Reset();
    }

    hostkit::testing::TempRoots roots;
    std::unique_ptr<ViloAppBase> app;
};

// The particles and free emitters the effect holds.
int Members(const PIEffect& effect)
{
    return effect.mParticlePool.GetLiveCount() + effect.mFreeEmitterPool.GetLiveCount();
}

TEST_F(ContentParticlesTest, ShippedEffectsPlayTheSameWithTheWorkBoundsLifted)
{
    constexpr int kUpdates = 400; // past the end of every shipped timeline
    const std::filesystem::path folder = std::filesystem::path(BuildPath("QV3_CONTENT_STAGE_DIR")) / "particles";
    MemoryImage canvas;
    canvas.Create(256, 256);
    Graphics g(&canvas);
    int effects = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".kpf")
            continue;
        // The name keeps the folder, with forward slashes: a file a.kpf directly in it becomes
        // "particles/a.kpf", relative to the root set by the fixture.
        const std::string name = std::filesystem::relative(entry.path(), folder.parent_path()).generic_string();
        SCOPED_TRACE(name);
        ++effects;
        PIEffect bounded;
        PIEffect unbounded;
        ASSERT_TRUE(bounded.LoadEffect(name)) << bounded.mError;
        ASSERT_TRUE(unbounded.LoadEffect(name)) << unbounded.mError;
        // The limits are fields of the single effect, so raising them here leaves the bounded copy
        // alone.
        unbounded.mMaxLiveMembers = INT_MAX;
        unbounded.mMaxSpawnsPerPass = INT_MAX;
        unbounded.mMaxExtraPasses = INT_MAX;
        unbounded.mMaxUpdateWork = LLONG_MAX;
        int peak = 0;
        for (int update = 0; update < kUpdates; ++update) {
            for (PIEffect* effect : {&bounded, &unbounded}) {
                effect->Update();
                effect->Draw(&g);
            }
            // Compared inside the loop, so the test stops at the first update where the copies
            // differ.
            ASSERT_EQ(Members(bounded), Members(unbounded)) << "update " << update;
            peak = std::max(peak, Members(bounded));
        }
        // Two effects that emit nothing would agree at 0 throughout, so the peak must show some
        // life.
        EXPECT_GT(peak, 0) << "the effect emits";
        EXPECT_LT(peak, PIEffect::kMaxSpawnsPerPass) << "far from every bound";
    }
    // Guards against a folder with few or no effects, where the loop would compare next to nothing
    // and still pass.
    EXPECT_GE(effects, 30);
}

} // namespace
