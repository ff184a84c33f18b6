// Texts the board writes at a scale, drawn on their own over black by the
// software device and by the OpenGL ES 2.0 device on the built content, in
// a Lightning game: the speed bonus's letters filled in its fill layer's
// colour (white, or orange once the bonus level is full) and the large
// multiplier's pop in the tint of its gem, faded, and an announcement's
// white letters in their blue outline, centred where the scale about their
// centre leaves them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Res.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/Qv3Widget.h"

namespace {

using Vilo::Board;
using Vilo::Color;
using Vilo::CurvedVal;
using Vilo::FONT_HUGE;
using Vilo::FONT_SUBHEADER;
using Vilo::Graphics;
using Vilo::ImageFont;
using Vilo::MemoryImage;
using Vilo::SPEEDBOARD_MULTIPLIER_X;
using Vilo::SPEEDBOARD_SPEED_BONUS_SCALE_X;
using Vilo::Utils;
using playthrough::PlayThroughTest;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

enum class TextDevice { Software, ES2 };

// A curve that holds value and counts as running.
void Hold(CurvedVal& curve, float value) {
    curve.SetConstant(value);
    curve.mInMax = 1;
    curve.mInIncrement = 0.01f;
}

// The colour most of a text's drawn pixels take (the inside of its
// letters), with its share of the pixels drawn over black, and the middle
// of the columns they lie in.
struct Fill {
    uint32_t colour = 0;
    int pixels = 0, drawn = 0;
    int middleX = 0;
    std::map<uint32_t, int> counts; // of each colour drawn
    // How many pixels are drawn near colour.
    int Near(uint32_t colour) const {
        int near = 0;
        for (const auto& [drawnColour, count] : counts)
            if (RgbDistance(drawnColour, colour) <= 8) near += count;
        return near;
    }
};

Fill FillOf(const std::vector<uint32_t>& pixels, int width) {
    Fill fill;
    std::map<uint32_t, int>& counts = fill.counts;
    int left = width, right = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if ((pixels[i] & 0xFFFFFF) == 0) continue;
        ++counts[pixels[i] & 0xFFFFFF];
        left = std::min(left, int(i % size_t(width)));
        right = std::max(right, int(i % size_t(width)));
    }
    fill.middleX = (left + right) / 2;
    for (const auto& [colour, count] : counts) {
        fill.drawn += count;
        if (count > fill.pixels) fill.colour = colour, fill.pixels = count;
    }
    return fill;
}

class ScaledTextPixelsTest : public PlayThroughTest, public ::testing::WithParamInterface<TextDevice> {
protected:
    // What draw draws on its own over black, on the device under test.
    std::vector<uint32_t> DrawnAlone(const std::function<void(Graphics&)>& draw) {
        const int w = app->mWidth, h = app->mHeight;
        if (GetParam() == TextDevice::Software) {
            MemoryImage target;
            target.Create(w, h);
            std::fill(target.GetBits(), target.GetBits() + w * h, 0xFF000000u);
            target.BitsChanged();
            {
                Graphics g(&target);
                draw(g);
            }
            return std::vector<uint32_t>(target.GetBits(), target.GetBits() + w * h);
        }
        GLDevice gl(GLApi::ES2, w, h);
        EXPECT_TRUE(gl.ok());
        if (!gl.ok()) return {};
        std::vector<uint32_t> pixels = Vilo::testing::PixelsDrawnOnDevice(gl, *app, [&] {
            Graphics g(&gl.target());
            draw(g);
        });
        gl.ReleaseImages();
        return pixels;
    }
};

TEST_P(ScaledTextPixelsTest, TheBoardsScaledTextsShowTheirColours) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    const ModeBall lightning = ModeBalls()[4];
    ASSERT_NO_FATAL_FAILURE(StartMode(lightning.ball, lightning.gameMode));
    Board* board = app->mBoard;
    ASSERT_NE(FONT_SUBHEADER, nullptr);
    ASSERT_NE(FONT_HUGE, nullptr);

    // The speed bonus of a three-link chain at full size.
    board->mSpeedChain = 3;
    board->mSpeedBonusCaption.SetConstant(1);
    Hold(board->mSpeedChainCurves[1], 1);
    // The multiplier's pop half way to white over the green gem's tint, at
    // half again its size; its fade, 0.5 x B, makes it a quarter opaque.
    board->mShowMultiplier = true;
    board->mPointMultiplier = 3;
    Hold(board->mMultiplierPopCurveA, 0);
    Hold(board->mMultiplierPopCurveB, 0.5f);
    Hold(board->mMultiplierScaleCurve, 1.5f);
    constexpr int kGreenTint[3] = {128, 255, 128};
    std::copy(std::begin(kGreenTint), std::end(kGreenTint), board->mMultiplierColor);
    // The pop is drawn in the context's colour over the font's own layers:
    // white layers show that colour alone.
    auto* huge = dynamic_cast<ImageFont*>(FONT_HUGE);
    ASSERT_NE(huge, nullptr);
    for (int layer = 0; layer < huge->GetLayerCount(); ++layer) Utils::SetFontLayerColor(huge, layer, Color::White);

    struct Case {
        const char* text;
        std::function<void(Graphics&)> draw;
        uint32_t fill;    // the colour inside the letters, over black
        int middleX;      // where the text is centred
        uint32_t outline; // a colour round the letters, or kNone
    };
    constexpr uint32_t kNone = 0;
    // "LEVEL COMPLETE" in the middle of the screen at a quarter again its size.
    Vilo::Announcement announcement(nullptr, L"LEVEL COMPLETE");
    announcement.mX = 800;
    announcement.mY = 600;
    announcement.mAlpha.SetConstant(1);
    announcement.mScale.SetConstant(1.25f);
    const uint32_t announcementBlue = Vilo::Qv3Widget::COLOR_INGAME_ANNOUNCEMENT.ToInt() & 0xFFFFFF;
    const Case cases[] = {
        {"speed bonus",
         [&](Graphics& g) {
             board->mSpeedBonusLevel = 0;
             board->DrawSpeedBonus(&g);
         },
         0xFFFFFF, SPEEDBOARD_SPEED_BONUS_SCALE_X, kNone},
        {"speed bonus at its full level",
         [&](Graphics& g) {
             board->mSpeedBonusLevel = 1;
             board->DrawSpeedBonus(&g);
         },
         0xE09040, SPEEDBOARD_SPEED_BONUS_SCALE_X, kNone},
        // The tint half way to white, (191, 255, 191), through the two
        // layers inside the letters, a quarter opaque each: 1 - 0.75^2 of it.
        {"multiplier pop", [&](Graphics& g) { board->DrawPointMultiplier(&g, true); }, 0x547054,
         SPEEDBOARD_MULTIPLIER_X, kNone},
        // White letters in the announcement's blue.
        {"announcement", [&](Graphics& g) { announcement.Draw(&g); }, 0xFFFFFF, 800 * app->mArtRes / 1200,
         announcementBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Fill fill = FillOf(DrawnAlone(c.draw), app->mWidth);
        EXPECT_GT(fill.drawn, 1000) << "the text is drawn";
        EXPECT_GE(fill.pixels * 5, fill.drawn) << "its letters are filled with one colour";
        EXPECT_LE(RgbDistance(fill.colour, c.fill), 8) << std::hex << "filled with " << fill.colour << ", not " << c.fill;
        if (c.outline != kNone) {
            EXPECT_GE(fill.Near(c.outline) * 20, fill.drawn) << std::hex << "outlined in " << c.outline;
        }
        EXPECT_NEAR(fill.middleX, c.middleX, 4) << "the text is centred where its scale puts it, on the screen";
    }
    board->mShowMultiplier = false;
    ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
}

INSTANTIATE_TEST_SUITE_P(Devices, ScaledTextPixelsTest, ::testing::Values(TextDevice::Software, TextDevice::ES2),
                         [](const ::testing::TestParamInfo<TextDevice>& info) {
                             return info.param == TextDevice::ES2 ? std::string("ES2") : std::string("Software");
                         });

} // namespace
