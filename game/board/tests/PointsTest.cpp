/*
 * Tests score popups from creation to removal, the colour cycles that tint them, and their drawing
 * through a layered font. PointsManager::Add creates a popup or merges into one with the same id,
 * Update moves it through its life until it leaves mPoints, and Draw may shift its stored position
 * to keep the text on screen. SetupForDraw writes the popup's colours into the font's layers,
 * which are shared state, so the drawing tests build their own small font and check the layer
 * colours as well as the pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/ColorCycle.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Points.h"
#include "game/board/Utils.h"
#include "game/board/tests/BoardTestKit.h"

namespace {

using namespace Vilo;

class PointsTest : public gametest::BoardTest {
protected:
    PointsManager& Popups() { return *board->mPointsManager; }
};

TEST_F(PointsTest, AddPlacesSizesAndMergesPopups) {
    Points* low = Popups().Add(300, 100, 50, Color(255, 0, 0), -1, false, 7, false);
    ASSERT_NE(low, nullptr);
    // Heights above 120 are pulled down to it: both 100 here and 0 below end at 120.
    EXPECT_EQ(low->mY, 120.0f);
    EXPECT_EQ(low->mExtra, 7);
    EXPECT_FLOAT_EQ(low->mTargetScale, 0.6f);
    EXPECT_FLOAT_EQ(low->mLife, 0.6f);
    // A popup starts at a tenth of its target size, 0.6 / 10, and grows from there.
    EXPECT_FLOAT_EQ(low->mScale, 0.06f);
    EXPECT_EQ(low->mColor.mAlpha, 191);
    EXPECT_EQ(Popups().Add(300, 0, 50, Color(), -1, false, -1, false)->mY, 120.0f);

    Points* high = Popups().Add(300, 400, 1050, Color(0, 0, 255), 12, false, -1, false);
    EXPECT_FLOAT_EQ(high->mTargetScale, 1.0f);
    EXPECT_FLOAT_EQ(high->mLife, 2.2f);
    EXPECT_FLOAT_EQ(high->mDamping, 0.962f);
    EXPECT_EQ(high->mText, L"1,050");

    // The same id merges: the running total, a renewed life and size.
    high->mState = 1;
    // The merge adds the points, 1,050 + 2,000 = 3,050, and brings the popup back from state 1,
    // which it enters when its life runs out, to state 0.
    EXPECT_EQ(Popups().Add(500, 600, 2000, Color(0, 0, 255), 12, false, -1, false), high);
    EXPECT_EQ(high->mText, L"3,050");
    EXPECT_EQ(high->mState, 0);
    EXPECT_EQ(high->mX, 400.0f); // not drawn yet: the mean of both places
    // The two popups with id -1 stayed separate, and the merge added none: low, the one at height
    // 0, and high.
    EXPECT_EQ(Popups().mPoints.size(), 3u);

    // A negative coordinate or zero points yields no popup, so callers must expect null. The last
    // argument, when true, lets zero points through.
    EXPECT_EQ(Popups().Add(-1, 300, 50, Color(), -1, false, -1, false), nullptr);
    EXPECT_EQ(Popups().Add(300, -1, 50, Color(), -1, false, -1, false), nullptr);
    EXPECT_EQ(Popups().Add(300, 300, 0, Color(), -1, false, -1, false), nullptr);
    EXPECT_NE(Popups().Add(300, 300, 0, Color(), -1, false, -1, true), nullptr);

    // A loaded multiplier below zero sizes a popup as a multiplier of none.
    board->mPointMultiplier = 0;
    // Kept as the yardstick: the multiplier of -3 must give the same size as 0.
    const float none = Popups().Add(300, 300, 1050, Color(), -1, false, -1, false)->mTargetScale;
    board->mPointMultiplier = -3;
    Points* negative = Popups().Add(300, 300, 1050, Color(), -1, false, -1, false);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->mTargetScale, none);

    // Merging into a popup of the largest points stops there.
    board->mPointMultiplier = 1;
    Points* largest = Popups().Add(300, 300, Board::kMaxInt, Color(), 40, false, -1, false);
    // The plain sum of two kMaxInt values would overflow an int, so both the shown total and the
    // size points must stop at the maximum.
    EXPECT_EQ(Popups().Add(300, 300, Board::kMaxInt, Color(), 40, false, -1, false), largest);
    EXPECT_EQ(largest->mPoints, Board::kMaxInt);
    EXPECT_EQ(largest->mSizePoints, Board::kMaxInt);
}

TEST_F(PointsTest, APopupSpringsRisesFadesAndIsRemoved) {
    Points* popup = Popups().Add(300, 600, 50, Color(0, 255, 0), -1, false, -1, false);
    Popups().Update();
    EXPECT_GE(popup->mScale, popup->mTargetScale); // never shown below its target
    const float y = popup->mY;
    // One update has already run, so this brings the count to 58, just short of the 60 or so that
    // the life lasts.
    for (int step = 1; step < 58; ++step) Popups().Update();
    EXPECT_LT(popup->mY, y);
    EXPECT_EQ(popup->mState, 0);
    for (int step = 0; step < 4; ++step) Popups().Update();
    EXPECT_EQ(popup->mState, 1); // life 0.6 runs out after about 60 steps
    for (int step = 0; step < 25; ++step) Popups().Update();
    // By now 87 updates have run and the manager has dropped the popup, so the popup pointer must
    // not be read any more.
    EXPECT_TRUE(Popups().mPoints.empty());
}

TEST(ColorCycleTest, WrapsInterpolatesAndHoldsWithoutLoop) {
    ColorCycle cycle;
    cycle.mSpeed = 1.8f;
    cycle.mPosition = 0.99f;
    cycle.Update();
    // One update moves the position by a hundredth of the speed: 0.99 + 0.018 = 1.008, which wraps
    // to 0.008.
    EXPECT_NEAR(cycle.mPosition, 0.008f, 1e-5f);

    ColorCycle two;
    two.mColors = {Color(0, 0, 0, 0), Color(200, 100, 50, 255)};
    // With the loop on, the way back from the last stop to the first takes its own share, so two
    // stops split the range in halves and 0.25 * 2 = 0.5. Half of alpha 255 is cut to 127.
    two.SetPosition(0.24f); // one step on: 0.25, halfway from stop 0 to stop 1
    EXPECT_EQ(two.mColor, Color(100, 50, 25, 127));
    two.mLoop = false;
    // Written directly because SetPosition would take a step of its own. The next update reaches
    // 1.005, which is held at 1 instead of wrapping.
    two.mPosition = 0.995f;
    two.Update();
    EXPECT_EQ(two.mPosition, 1.0f);
    EXPECT_EQ(two.mColor, Color(200, 100, 50, 255));

    // With no stops there is nothing to blend, and the update must give transparent black instead
    // of indexing an empty list.
    ColorCycle none;
    none.mColors.clear();
    none.Update();
    EXPECT_EQ(none.mColor, Color(0, 0, 0, 0));
}

// FONT_FLOATERS as a small three-layer image font whose glyphs are blocks.
class PointsDrawTest : public PointsTest {
protected:
    // Writes a font description and its glyph image to the test's content folder, then loads them.
    // Every glyph is the same white block, 3 pixels wide and 5 high with an advance of 4, so
    // neighbours stay one pixel apart. Digits and the comma suffice, as the popups show only
    // grouped numbers.
    PointsDrawTest() {
        ImageLib::Image sheet(4, 5);
        std::fill(sheet.GetBits(), sheet.GetBits() + 20, 0xFFFFFFFFu);
        // The empty placeholder goes first so that the fonts folder exists when the PNG is written
        // straight to its path.
        roots.WriteContent("fonts/.keep", "");
        const std::string dir = roots.Content() + "/fonts/";
        EXPECT_TRUE(ImageLib::WritePNGImage(dir + "block.png", &sheet));
        std::string chars, boxes, widths;
        for (char c : std::string("0123456789,")) {
            chars += std::string(" '") + c + "'";
            boxes += " (0 0 3 5)";
            widths += " 4";
        }
        std::string text = "SetDefaultPointSize 12;\n";
        // The order of creation gives the layer indices the tests use: Back 0, Middle 1, Top 2.
        for (const char* layer : {"Back", "Middle", "Top"})
            text += std::string("CreateLayer ") + layer + ";\nLayerSetImage " + layer + " 'block.png';\n" +
                    "LayerSetImageMap " + layer + " (" + chars + ") (" + boxes + ");\n" + "LayerSetCharWidths " +
                    layer + " (" + chars + ") (" + widths + ");\nLayerSetAscent " + layer + " 5;\n";
        roots.WriteContent("fonts/floaters.txt", text);
        font = std::make_unique<ImageFont>(app.get(), dir + "floaters.txt");
        FONT_FLOATERS = font.get();
    }
    // The font member is destroyed after this body runs, so the global is cleared first and never
    // points at a freed font.
    ~PointsDrawTest() override { FONT_FLOATERS = nullptr; }

    std::unique_ptr<ImageFont> font;
};

TEST_F(PointsDrawTest, LayerAlphasAreClampedWhereTheyReachTheFont) {
    ASSERT_EQ(Utils::GetFontLayerCount(font.get()), 3);
    // 5,050 size points: cycle 2's stops carry alpha 382.
    Points* popup = Popups().Add(600, 600, 5050, Color(255, 0, 0), -1, false, -1, false);
    ASSERT_NE(popup, nullptr);
    // The cycle keeps alpha beyond 255, and the limit is applied only on the way to the font. Cut
    // to eight bits, 382 would turn into 126 and the layer would look faint.
    EXPECT_EQ(popup->mCycles[2].mColors[0].mAlpha, 382);
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    Graphics g(&screen);
    popup->SetupForDraw(&g);
    EXPECT_EQ(Utils::GetFontLayerColor(font.get(), 1).mAlpha, 255); // cycle 2, clamped, never wrapped
    EXPECT_EQ(Utils::GetFontLayerColor(font.get(), 2), Color(255, 0, 0, 191)); // the popup colour last
    popup->mAlpha = 0.5f;
    popup->SetupForDraw(&g);
    // The popup's alpha multiplies that of its colour: 191 * 0.5 = 95.5, cut to 95.
    EXPECT_EQ(Utils::GetFontLayerColor(font.get(), 2).mAlpha, 95);
}

// A layer's colour set each frame reaches the drawn text without the font
// building its layers anew; colours pushed over the layers go.
TEST_F(PointsDrawTest, ALayerColourSetAgainIsDrawnWithoutRebuildingTheFont) {
    MemoryImage screen;
    screen.Create(40, 20);
    Graphics g(&screen);
    g.SetFont(font.get());
    g.SetColor(Color::White);
    // Leaves a colour on the bottom layer's stack, so the check below proves that setting layer 2
    // clears the stacks of the other layers too.
    font->PushLayerColor(0, Color(0, 0, 255, 255));
    for (const Color& colour : {Color(0, 255, 0, 255), Color(255, 0, 0, 255)}) {
        Utils::SetFontLayerColor(font.get(), 2, colour); // the top layer
        // The flag stays true when the colour is changed in place; a false here would make the
        // font build its layers again.
        EXPECT_TRUE(font->mActiveLayersValid);
        for (const ActiveFontLayer& layer : font->mActiveLayers) EXPECT_TRUE(layer.mColorStack.empty());
        // With the baseline at 10 and an ascent of 5, the block covers rows 5 to 9 and columns 10
        // to 12, so the pixel read at row 7, column 11 is its middle.
        g.DrawString(L"0", 10, 10);
        // The channels the colour has and only those (blending rounds 255 to 254).
        EXPECT_EQ(screen.GetBits()[7 * 40 + 11] & 0x808080u, static_cast<uint32_t>(colour.ToInt()) & 0x808080u);
    }
}

TEST_F(PointsDrawTest, TextStaysOnScreenAndTheMovedPlaceIsKept) {
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    std::fill(screen.GetBits(), screen.GetBits() + app->mWidth * app->mHeight, 0xFF000000u);
    Graphics g(&screen);
    const float unit = static_cast<float>(app->mArtRes) / 1200.0f;
    // unit turns layout units into screen pixels, so dividing the screen width by it and adding
    // 100 places the popup beyond the right edge.
    Points* popup = Popups().Add(static_cast<int>(static_cast<float>(app->mWidth) / unit) + 100, 600, 9999999,
                                 Color(255, 255, 255), -1, false, -1, false);
    // At full scale the drawn width equals the font's StringWidth, which the check below relies
    // on.
    popup->mScale = 1;
    popup->Draw(&g);
    EXPECT_TRUE(popup->mDrawn);
    const float width = static_cast<float>(font->StringWidth(popup->mText));
    // mX is the centre of the text, so half the width is added to find its right end, which must
    // rest at the limit.
    EXPECT_NEAR(popup->mX * unit + width / 2, static_cast<float>(app->mWidth) - POINTS_LIMIT, 1.0f);
    bool any = false;
    for (int y = 0; y < app->mHeight; ++y)
        for (int x = 0; x < app->mWidth; ++x) any |= (screen.GetBits()[y * app->mWidth + x] & 0xFFFFFF) != 0;
    EXPECT_TRUE(any);
    // High up the text is held at POINTS_LIMIT_TOP.
    popup->mY = 0;
    popup->Draw(&g);
    // Draw has written the corrected height back to mY, which was 0 before the call.
    EXPECT_NEAR(popup->mY * unit + 0.2f * static_cast<float>(font->GetAscent()), POINTS_LIMIT_TOP, 1.0f);
}

} // namespace
