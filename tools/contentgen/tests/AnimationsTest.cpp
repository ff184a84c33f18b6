// The generated animations played as the game plays them: those of an event
// (a flame gem made or exploding) end after each of their sections, so the
// effects playing them end too; the others loop. Each mode's help pictures
// show its own pieces. The mine's drill turns, its thread running down its
// bit, through a dig and on as it idles. A level backdrop covers the screen
// the board puts it on throughout its drift.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/anim/tests/KelAnimTestKit.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/Graphics.h"
#include "tools/contentgen/Assets.h"
#include "tools/contentgen/HelpAnimations.h"

namespace {

using kelanimtest::KelAnimTest;
using kelanimtest::Screen;

class AnimationsTest : public KelAnimTest {
protected:
    // The images the animations draw, as the content declares them: the help
    // pictures' white square (32 pixels, its size at 768), the effects'
    // glows (64 pixels) and, in the glow's place, the Lightning interface's
    // glow and big gem.
    void DeclareImages() {
        WritePng("images/square.png", 32, 32, 0xFFFFFFFFu);
        WritePng("images/glow.png", 64, 64, 0x80FF9040u);
        std::string images = std::string(R"(<Image id=")") + contentgen::kHelpSquare + R"(" path="images/square"/>)";
        for (const char* glow : {"IMAGE_ANIMS_FLAMEGEM_GLOW", "IMAGE_ANIMS_FROSTPANIC_GLOW",
                                 "IMAGE_ANIMS_LIGHTNINGUI_GLOW", "IMAGE_ANIMS_GEM_MEGA_GEM"})
            images += std::string(R"(<Image id=")") + glow + R"(" path="images/glow"/>)";
        roots.WriteContent("properties/resources.xml",
                           R"(<ResourceManifest version="2"><Resources id="A">)" + images + "</Resources></ResourceManifest>");
        ASSERT_TRUE(app.mResourceManager->ParseResourcesFile("properties/resources.xml"));
    }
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
    ASSERT_NO_FATAL_FAILURE(DeclareImages());
    for (const std::string& label : contentgen::AnimationLabels("KELANIM_FLAMEGEMCREATION"))
        EXPECT_FALSE(RunsOn("KELANIM_FLAMEGEMCREATION", label)) << label;
    EXPECT_FALSE(RunsOn("KELANIM_FLAMEGEMEXPLODE", "idle"));
    EXPECT_TRUE(RunsOn("KELANIM_ANIMS_FROSTPANIC", "blue"));
    EXPECT_TRUE(RunsOn("KELANIM_HELP_SWAP3", "idle"));
}

// The Lightning interface's glow and big gem stay in the state the board put
// them in however long it lasts, never running on into the later states: the
// gem, held in view while a period's bonus seconds are held, would vanish at
// "death" every few seconds.
TEST_F(AnimationsTest, TheLightningInterfaceStaysInTheStateItWasPutIn) {
    ASSERT_NO_FATAL_FAILURE(DeclareImages());
    for (const char* name : {"KELANIM_ANIMS_LIGHTNINGUI", "KELANIM_ANIMS_GEM_MEGA"}) {
        contentgen::Resource res;
        res.mKind = contentgen::Kind::KelAnim;
        res.mName = name;
        roots.WriteContent("anims/ui.kam", contentgen::AnimationBytes(res));
        auto anim = Load("anims/ui.kam");
        for (const std::string& label : contentgen::AnimationLabels(name)) {
            ASSERT_TRUE(anim->Play(label, true)) << name << " " << label;
            const int start = anim->mMainSpriteInst->mDef->GetLabelFrame(label);
            ASSERT_GE(start, 0) << name << " " << label;
            // Longer than a pass through every section.
            for (int step = 0; step < 7000; ++step) anim->Update();
            const int frame = anim->mMainSpriteInst->GetCurFrameNum();
            EXPECT_GE(frame, start) << name << " " << label;
            EXPECT_LT(frame, start + 20) << name << " " << label;
        }
    }
}

// The basic help picture plays its swap: the red gem of the second row's
// third cell goes down and the blue one below comes up in its place.
TEST_F(AnimationsTest, TheSwapHelpPictureSwapsTwoGems) {
    contentgen::Resource res;
    res.mKind = contentgen::Kind::KelAnim;
    res.mName = "KELANIM_HELP_SWAP3";
    ASSERT_NO_FATAL_FAILURE(DeclareImages());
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

// Each mode's help pictures show the mode's own pieces: each differs from
// the basic swap picture over its loop, and in a colour of the mode's
// pieces. Poker's hand-list pages keep their right two thirds clear, where
// the page writes the hands' names.
TEST_F(AnimationsTest, EachModesHelpPicturesShowTheModesOwnPieces) {
    ASSERT_NO_FATAL_FAILURE(DeclareImages());
    // The picture of every tenth update of the loop.
    const auto frames = [&](const std::string& name) {
        contentgen::Resource res;
        res.mKind = contentgen::Kind::KelAnim;
        res.mName = name;
        roots.WriteContent("anims/" + name + ".kam", contentgen::AnimationBytes(res));
        auto anim = Load("anims/" + name + ".kam");
        EXPECT_TRUE(anim != nullptr && anim->Play("idle", true)) << name;
        std::vector<std::vector<uint32_t>> shots;
        for (int step = 0; anim != nullptr && step < 400; ++step) {
            if (step % 10 == 0) {
                Screen screen(256, 256);
                {
                    Vilo::Graphics g(&screen.image);
                    anim->Draw(&g);
                }
                std::vector<uint32_t>& shot = shots.emplace_back();
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x) shot.push_back(screen.Pixel(x, y));
            }
            anim->Update();
        }
        return shots;
    };
    const auto basic = frames("KELANIM_HELP_SWAP3");
    // A pixel of the mode's pieces: butterfly wings are drawn over the
    // gems, dirt is brown, ice pale blue, a card cream.
    const auto brown = [](uint32_t p) {
        const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
        return r > 70 && r < 150 && g > 40 && g < 100 && b < 60 && r > g + 20;
    };
    const auto ice = [](uint32_t p) {
        const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
        return b > 180 && g > 150 && r > 80 && r < 200 && b > r + 30;
    };
    const auto any = [](uint32_t) { return true; };
    const struct {
        const char* name;
        std::function<bool(uint32_t)> piece;
    } pages[] = {{"KELANIM_HELP_BFLY_MATCH", any},        {"KELANIM_HELP_BFLY_SPIDER", any},
                 {"KELANIM_HELP_DIAMOND_MATCH", brown},   {"KELANIM_HELP_DIAMOND_ADVANCE", brown},
                 {"KELANIM_HELP_DIAMOND_GOLD", brown},    {"KELANIM_HELP_LIGHTNING_MATCH", any},
                 {"KELANIM_HELP_LIGHTNING_TIME", any},    {"KELANIM_HELP_LIGHTNING_SPEED", any},
                 {"KELANIM_HELP_ICESTORM_HORIZ", ice},    {"KELANIM_HELP_ICESTORM_VERT", ice},
                 {"KELANIM_HELP_ICESTORM_METER", ice},    {"KELANIM_HELP_POKER_MATCH", any},
                 {"KELANIM_HELP_POKER_SKULLHAND", any},   {"KELANIM_HELP_POKER_SKULL_CLEAR", any}};
    for (const auto& page : pages) {
        const auto shots = frames(page.name);
        ASSERT_EQ(shots.size(), basic.size()) << page.name;
        int most = 0, pieces = 0;
        for (size_t i = 0; i < shots.size(); ++i) {
            int differ = 0;
            for (size_t p = 0; p < shots[i].size(); ++p)
                if (shots[i][p] != basic[i][p]) {
                    ++differ;
                    pieces += page.piece(shots[i][p]);
                }
            most = std::max(most, differ);
        }
        EXPECT_GT(most, 300) << page.name << " shows the basic picture";
        EXPECT_GT(pieces, 200) << page.name << " shows none of its mode's pieces";
    }
    for (const char* name : {"KELANIM_HELP_POKER_SKULLHAND", "KELANIM_HELP_POKER_SKULL_CLEAR"})
        for (const auto& shot : frames(name)) {
            int drawn = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 96; x < 256; ++x) drawn += shot[y * 256 + x] != shot[0];
            EXPECT_EQ(drawn, 0) << name << " draws under the hands' names";
        }
}

// The mine's drill reads as a drill turning: down the middle of the left
// drill's bit, below its housing's foot (the animation's point 896, 88, the
// bit shaking about it),
// its thread shows light and dark bands, and the bands move from one frame
// to the next through the whole of a dig ("DRILL", played as the goal plays
// it) and on as the drill idles after it, the animation never coming to a
// stop.
TEST_F(AnimationsTest, TheDrillsThreadRunsDownItsBitThroughADigAndOnAsItIdles) {
    contentgen::Resource res;
    res.mKind = contentgen::Kind::KelAnim;
    res.mName = "KELANIM_ANIMS_DRILL";
    roots.WriteContent("anims/drill.kam", contentgen::AnimationBytes(res));
    auto anim = Load("anims/drill.kam");
    ASSERT_TRUE(anim->Play("DRILL", true));
    constexpr int kFootX = 896, kFootY = 88, kThread = 14;
    // The bit's middle column: 1 where it is light, 0 where it is dark.
    const auto column = [&] {
        Screen screen(64, 160);
        {
            Vilo::Graphics g(&screen.image);
            g.Translate(-(kFootX - 32), 0);
            anim->Draw(&g);
        }
        // The middle between the bit's sides, which shake as it digs.
        int left = 63, right = 0;
        for (int x = 0; x < 64; ++x)
            if (screen.Pixel(x, kFootY + 2) != kelanimtest::Argb(0, 0, 0)) left = std::min(left, x), right = std::max(right, x);
        std::vector<int> light;
        for (int y = kFootY + 1; y < kFootY + kThread; ++y)
            light.push_back((screen.Pixel((left + right) / 2, y) & 255) > 160);
        return light;
    };
    std::vector<int> before = column();
    // Three seconds of updates: a dig and the idling after it. The first
    // update whose bit shows no thread, and whose bit stands still.
    int flat = 0, still = 0;
    for (int step = 1; step <= 300; ++step) {
        anim->Update();
        const std::vector<int> now = column();
        int bands = 1;
        for (size_t i = 1; i < now.size(); ++i) bands += now[i] != now[i - 1];
        if (bands < 3 && flat == 0) flat = step;
        // While it digs each frame of the animation (30 a second, an update
        // a hundredth of a second) moves the bands on; idling, they creep on
        // within a quarter of a second.
        if (step % (step <= 100 ? 4 : 25) == 0) {
            if (now == before && still == 0) still = step;
            before = now;
        }
    }
    EXPECT_EQ(flat, 0) << "no light and dark bands down the bit at update " << flat;
    EXPECT_EQ(still, 0) << "the bit stands still at update " << still;
    EXPECT_TRUE(anim->IsActive()) << "the drill stops";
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
