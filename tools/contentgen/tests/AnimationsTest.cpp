// The generated animations played as the game plays them: those of an event
// (a flame gem made or exploding) end after each of their sections, so the
// effects playing them end too; the others loop.

#include <gtest/gtest.h>

#include <string>

#include "framework/anim/tests/KelAnimTestKit.h"
#include "tools/contentgen/Assets.h"

namespace {

using kelanimtest::KelAnimTest;

class AnimationsTest : public KelAnimTest {
protected:
    // The animation of the resource loaded and played from a label, then
    // updated for a few seconds: whether it still runs.
    bool RunsOn(const std::string& name, const std::string& label) {
        contentgen::Resource res;
        res.mKind = contentgen::Kind::KelAnim;
        res.mName = name;
        roots.WriteContent("anims/" + name + ".kam", contentgen::AnimationBytes(res));
        auto anim = Load("anims/" + name + ".kam");
        EXPECT_TRUE(anim->Play(label, true)) << name << " " << label;
        for (int step = 0; step < 600; ++step) anim->Update();
        return anim->IsActive();
    }
};

TEST_F(AnimationsTest, TheFlameGemAnimationsEndAfterTheirSectionAndTheOthersLoop) {
    for (const std::string& label : contentgen::AnimationLabels("KELANIM_FLAMEGEMCREATION"))
        EXPECT_FALSE(RunsOn("KELANIM_FLAMEGEMCREATION", label)) << label;
    EXPECT_FALSE(RunsOn("KELANIM_FLAMEGEMEXPLODE", "idle"));
    EXPECT_TRUE(RunsOn("KELANIM_ANIMS_SPIDER", "IDLE"));
    EXPECT_TRUE(RunsOn("KELANIM_HELP_SWAP3", "idle"));
}

} // namespace
