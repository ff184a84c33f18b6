/*
 * Checks the drawing and text helpers and the message list with small in-memory images, so results
 * can be read back as pixels. The drawing test also swaps a recorder into the global gGR, which
 * has to be put back before the test ends. The test font has a fixed width per character, which
 * makes the expected widths and pixel positions computable by hand.
 */
#include "game/board/Utils.h"

#include <gtest/gtest.h>

#include "framework/app/tests/WidgetTestKit.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Messager.h"

namespace {

using namespace Vilo;
using widgettest::Argb;
using widgettest::SolidImage;

TEST(UtilsTest, TimeStrings) {
    // Hours appear only once there are some: 599 stays at 09:59, while 3725 = 1 * 3600 + 2 * 60 +
    // 5 gives three fields.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"00:00"}, {65, L"01:05"}, {599, L"09:59"}, {600, L"10:00"}, {3725, L"01:02:05"}, {36000, L"10:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Utils::GetTimeString(seconds), text) << seconds;
}

TEST(UtilsTest, RoundingLerpAndParsing) {
    EXPECT_EQ(Utils::Round(-2.5f), -3);
    // The turning point lies slightly below one half: 2.499 already goes up and 2.498 does not, so
    // std::round is no substitute.
    EXPECT_EQ(Utils::Round(2.499f), 3);
    EXPECT_EQ(Utils::Round(2.498f), 2);
    const Color mid = Utils::ColorLerp(Color(0, 0, 0, 255), Color(255, 255, 255, 255), 0.5f);
    // Halfway is 127.5 and the fraction is dropped.
    EXPECT_EQ(mid.ToInt(), Color(127, 127, 127, 255).ToInt());
    int i = 0;
    float f = 0;
    // Leading spaces are skipped and parsing stops at the first character that does not fit; with
    // no digits the result is 0. The second argument selects the int or the float form.
    EXPECT_EQ(Utils::translateStr(L"  -42x", i), -42);
    EXPECT_EQ(Utils::translateStr(L"abc", i), 0);
    EXPECT_FLOAT_EQ(Utils::translateStr(L" 2.5e1z", f), 25.0f);
}

TEST(UtilsTest, EllipsisShortensToTheWidth) {
    auto screen = SolidImage(8, 8, 0);
    Graphics g(screen.get());
    widgettest::TestFont font; // 10 units per character
    g.SetFont(&font);
    const int perChar = font.StringWidth(L"a");
    EXPECT_EQ(Utils::GetEllipsisString(&g, L"abc", 3 * perChar), L"abc");
    // The dots count towards the width: five characters of room leave two letters. An exact fit is
    // not shortened, and at width 0 the dots remain although they do not fit.
    EXPECT_EQ(Utils::GetEllipsisString(&g, L"abcdef", 5 * perChar), L"ab...");
    EXPECT_EQ(Utils::GetEllipsisString(&g, L"abcdef", 0), L"...");
}

TEST(UtilsTest, CentredDrawingAnchorsAndGoesThroughTheRecorder) {
    auto screen = SolidImage(32, 32, Argb(0, 0, 0));
    auto image = SolidImage(4, 4, Argb(255, 0, 0));
    image->mSourcePath = "gem";
    Graphics g(screen.get());
    GraphicsRecorder recorder;
    recorder.mRecording = true;
    GraphicsRecorder* saved = gGR;
    gGR = &recorder;
    Utils::DrawImageCentered(&g, image.get(), 16, 16);
    // The 4-pixel image ends at the anchor: 16 - 4 = 12 on both axes, against 16 - 2 = 14 when
    // centred.
    Utils::DrawImageCentered(&g, image.get(), 16, 16, Utils::ALIGN_RIGHT | Utils::ALIGN_BOTTOM, 1, 1);
    Utils::DrawImageCentered(&g, image.get(), 16, 16, Utils::CENTER_X, 2, 1); // stretched: (12, 16, 8, 4)
    // Restored before the first ASSERT_, which could leave the test early with the global still
    // pointing at a local recorder.
    gGR = saved;
    const auto& ops = recorder.GetOperations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].mX, 14);
    EXPECT_EQ(ops[0].mY, 14);
    EXPECT_EQ(ops[1].mX, 12);
    EXPECT_EQ(ops[1].mY, 12);
    EXPECT_EQ(ops[2].mKind, GraphicsOperation::DRAW_STRETCHED);
    EXPECT_EQ(ops[2].mX, 12);
    EXPECT_EQ(ops[2].mY, 16);
    EXPECT_EQ(ops[2].mA, 8);
    // Recording does not replace drawing: the pixel has turned red on the screen as well.
    EXPECT_TRUE(widgettest::ColorNear(screen->GetBits()[15 * 32 + 15], Argb(255, 0, 0)));
}

TEST(MessagerTest, MessagesExpireInOrderAndFadeAtTheEnd) {
    Messager messager;
    messager.mMessages = {{L"old", 0.3f, Color(255, 0, 0)}, {L"new", 1.0f, Color(0, 255, 0)}};
    messager.Update(0.1f);
    ASSERT_EQ(messager.mMessages.size(), 2u);
    EXPECT_FLOAT_EQ(messager.mMessages[0].mTimeLeft, 0.2f);

    // Drawn newest first, one line above y, then one more line up; a black
    // shadow one pixel right and down under each.
    auto screen = SolidImage(64, 64, Argb(0, 0, 0));
    Graphics g(screen.get());
    widgettest::TestFont font;
    messager.mFont = &font;
    const int line = font.GetHeight();
    g.SetColor(Color(255, 255, 255));
    messager.Draw(&g, 4, 40);
    EXPECT_EQ(g.GetColor().ToInt(), Color::White.ToInt());
    auto pixelAt = [&](int x, int y) { return screen->GetBits()[y * 64 + x]; };
    // The test font fills (x + 1, y - 8, 8, 8) per character.
    const uint32_t newest = pixelAt(5, 40 - line - 8);
    // 102 fits a linear fade over the last half second: 0.2 / 0.5 * 255. The pixel is the glyph's
    // top left one, which its shadow, shifted right and down, does not reach.
    const uint32_t oldest = pixelAt(5, 40 - 2 * line - 8);
    EXPECT_EQ(newest, Argb(0, 255, 0));
    // The old message has 0.2 s left: alpha 102 over black.
    EXPECT_NEAR(static_cast<int>(oldest >> 16 & 0xFF), 102, 2);

    // 0.2 - 0.25 falls below zero and drops the old message; the new one still has 0.65 s.
    messager.Update(0.25f);
    ASSERT_EQ(messager.mMessages.size(), 1u);
    EXPECT_EQ(messager.mMessages[0].mText, L"new");
}

} // namespace
