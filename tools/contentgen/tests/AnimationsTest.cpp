// The generated animations played as the game plays them: those of an event
// (a flame gem made or exploding) end after each of their sections, so the
// effects playing them end too; the others loop. A level backdrop covers the
// screen the board puts it on throughout its drift.

#include <gtest/gtest.h>

#include <string>

#include "framework/anim/tests/KelAnimTestKit.h"
#include "framework/graphics/Graphics.h"
#include "tools/contentgen/Assets.h"

namespace {

using kelanimtest::KelAnimTest;
using kelanimtest::Screen;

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
    EXPECT_TRUE(RunsOn("KELANIM_ANIMS_FROSTPANIC", "blue"));
    EXPECT_TRUE(RunsOn("KELANIM_HELP_SWAP3", "idle"));
}

// The basic help picture plays its swap: the red gem of the second row's
// third cell goes down and the blue one below comes up in its place.
TEST_F(AnimationsTest, TheSwapHelpPictureSwapsTwoGems) {
    contentgen::Resource res;
    res.mKind = contentgen::Kind::KelAnim;
    res.mName = "KELANIM_HELP_SWAP3";
    roots.WriteContent("anims/help.kam", contentgen::AnimationBytes(res));
    auto anim = Load("anims/help.kam");
    ASSERT_TRUE(anim->Play("idle", true));
    // The cell's red and blue pixels (the cells are 30 pixels of the 1024
    // screen from 4 in, twice that in the animation's units).
    const auto count = [](Screen& screen, bool red) {
        int n = 0;
        for (int y = 2 * 34; y < 2 * 64; ++y)
            for (int x = 2 * 64; x < 2 * 94; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                const int r = int(p >> 16 & 255), b = int(p & 255);
                n += red ? r > b + 60 : b > r + 60;
            }
        return n;
    };
    bool startsRed = false, turnsBlue = false;
    for (int step = 0; step < 400 && !turnsBlue; ++step) {
        Screen screen(256, 256);
        {
            Vilo::Graphics g(&screen.image);
            anim->Draw(&g);
        }
        if (step == 0) startsRed = count(screen, true) > 20 && count(screen, false) == 0;
        turnsBlue = count(screen, false) > 20 && count(screen, true) == 0;
        anim->Update();
    }
    EXPECT_TRUE(startsRed);
    EXPECT_TRUE(turnsBlue);
}

// The board places its backdrop a twentieth of the screen height left of the
// screen: in the backdrop's 1536-unit frame the screen runs from x = 77 to
// 2048 + 77, and every column of it shows a layer at every point of the loop.
TEST_F(AnimationsTest, ALevelBackdropCoversTheScreenAtTheBoardsOffsetThroughoutItsDrift) {
    contentgen::Resource res;
    res.mKind = contentgen::Kind::KelAnim;
    res.mName = "KELANIM_BACKDROP";
    roots.WriteContent("backdrops/scene.kam", contentgen::BackdropBytes(res));
    for (const char* layer : {"layer1", "layer2", "layer3"})
        WritePng(std::string("backdrops/") + layer + ".png", 512, 384, kelanimtest::Argb(128, 128, 128));
    auto anim = Load("backdrops/scene.kam");
    ASSERT_TRUE(anim->Play("Idle", true));
    constexpr int kRight = 2048 + 1536 / 20 - 1; // the screen's last column
    Screen right(8, 1536);                        // columns kRight - 3 to kRight + 4
    for (int step = 0; step < 480; step += 20) {
        right.Clear();
        {
            Vilo::Graphics g(&right.image);
            g.Translate(-(kRight - 3), 0);
            anim->Draw(&g);
        }
        int bare = 0;
        for (int y = 0; y < 1536; ++y) bare += right.Pixel(3, y) == kelanimtest::Argb(0, 0, 0) ? 1 : 0;
        EXPECT_EQ(bare, 0) << "rows left bare at the screen's right edge after " << step << " updates";
        for (int i = 0; i < 20; ++i) anim->Update();
    }
}

} // namespace
