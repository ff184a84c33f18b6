#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class FrameTest : public GameAppTest {
protected:
    void ClearScreen() {
        std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
        screen.BitsChanged();
    }
    uint32_t At(int x, int y) { return screen.GetBits()[y * screen.GetWidth() + x]; }
};

// A 60 x 60 box image (corners 20, middle strips 20 with the default offset
// 10): blue, with the first column of the middle strip red.
std::unique_ptr<MemoryImage> BoxImage() {
    auto image = CelImage(60, 60, 1, 1, Argb(0, 0, 255));
    for (int y = 0; y < 60; ++y) image->GetBits()[y * 60 + 20] = Argb(255, 0, 0);
    image->BitsChanged();
    return image;
}

TEST_F(FrameTest, TileCenterBoxesRepeatTheirMiddleStrips) {
    auto image = BoxImage();
    for (int extra : {0, 1}) {
        ClearScreen();
        Graphics g(&screen);
        g.SetColor(Color::White);
        const int width = 2 * 20 + 3 * 20 + extra; // three middle tiles, one unit more
        Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, width, 60), image.get(), false, 0, 0);
        int redColumns = 0;
        for (int x = 0; x < width; ++x) redColumns += widgettest::ColorNear(At(x, 5), Argb(255, 0, 0)) ? 1 : 0;
        EXPECT_EQ(redColumns, 3 + extra) << extra; // the fourth tile is cut by the clip to its first column
        EXPECT_EQ(At(width, 5), Argb(0, 0, 0));    // nothing beyond the box
    }
}

TEST_F(FrameTest, DegenerateBoxesDrawNoTilesAndNeverFail) {
    auto image = BoxImage();
    auto empty = CelImage(0, 0, 1, 1, 0);
    Graphics g(&screen);
    g.SetColor(Color::White);
    ClearScreen();
    // extraX 10 makes the corners 30 wide: the middle strip is 0 wide, so no edge or centre tiles.
    Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, 200, 60), image.get(), false, 10, 0);
    for (int x = 30; x < 170; ++x) EXPECT_EQ(At(x, 30), Argb(0, 0, 0)) << x;
    // Negative strips and corners, an empty image, no image: nothing drawn, no failure.
    Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, 200, 60), image.get(), false, 25, -40);
    Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, 200, 60), empty.get(), false, 0, 0);
    Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, 200, 60), nullptr, false, 0, 0);
    Qv3Widget::DrawImageBoxTileCenter(&g, TRect<int>(0, 0, -5, -5), image.get(), false, 0, 0);
}

TEST_F(FrameTest, AFadingFrameIsDrawnInPiecesWithNoPixelBlendedTwice) {
    BindImage(IMAGE_DIALOG_FRAME, CelImage(60, 60, 1, 1, Argb(255, 255, 255)));
    BindImage(IMAGE_DIALOG_FRAME_DECAL_TOP, CelImage(80, 20, 1, 1, Argb(255, 255, 255)));
    for (int alpha : {200, 100}) {
        ClearScreen();
        Graphics g(&screen);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, alpha));
        Qv3Widget::DrawDialogFrame(&g, TRect<int>(0, 0, 400, 300), 1, 0, nullptr);
        const int drawn = alpha == 200 ? 255 : 200;
        EXPECT_EQ(g.GetColor().mAlpha, drawn);
        // A frame pixel and a pixel under the top decal both show one blend at the drawing alpha.
        for (auto [x, y] : {std::pair{5, 5}, std::pair{200, 5}}) {
            const int red = static_cast<int>(At(x, y) >> 16 & 0xFF);
            EXPECT_NEAR(red, drawn, 2) << alpha << " at " << x << "," << y;
        }
    }
}

// The swipe inlay of a panel keeps the same margin on its left and right,
// drawn whole or, while fading, in pieces around the arrow's gap.
TEST_F(FrameTest, TheSwipeInlayLiesInsideItsPanelWithEqualMargins) {
    BindImage(IMAGE_DIALOG_SWIPE_AREA, CelImage(60, 60, 1, 1, Argb(255, 255, 255)));
    const int width = 400, margin = MENU_INSIDE_CLIPPING_OFFSET_LEFT;
    for (int alpha : {255, 250}) {
        ClearScreen();
        Graphics g(&screen);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, alpha));
        Qv3Widget::DrawSwipeInlay(&g, 0, 100, width, false);
        int left = -1, right = -1;
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (At(x, 50) != Argb(0, 0, 0)) {
                if (left < 0) left = x;
                right = x;
            }
        EXPECT_EQ(left, margin) << alpha;
        EXPECT_EQ(right, width - margin - 1) << alpha;
    }
}

TEST_F(FrameTest, ALeftFrameDrawsOnlyTheFirstDialogBoxOfAnUpdate) {
    BindImage(IMAGE_DIALOG_DIALOG_BG, CelImage(30, 30, 1, 1, Argb(0, 255, 0)));
    Qv3Widget::mLeaveFrame = true;
    Graphics g(&screen);
    g.SetColor(Color::White);
    ClearScreen();
    Qv3Widget::DrawDialogBox(&g, TRect<int>(0, 0, 30, 30), false, 0, 0, nullptr);
    EXPECT_TRUE(widgettest::ColorNear(At(10, 10), Argb(0, 255, 0)));
    Qv3Widget::DrawDialogBox(&g, TRect<int>(40, 0, 30, 30), false, 0, 0, nullptr);
    EXPECT_EQ(At(50, 10), Argb(0, 0, 0));
    Step();
    Qv3Widget::DrawDialogBox(&g, TRect<int>(40, 0, 30, 30), false, 0, 0, nullptr);
    EXPECT_TRUE(widgettest::ColorNear(At(50, 10), Argb(0, 255, 0)));
    Qv3Widget::mLeaveFrame = false;
}

TEST_F(FrameTest, ImagesCentreOnAPointAtTheirCelSize) {
    auto image = CelImage(40, 20, 1, 1, Argb(255, 255, 0));
    Graphics g(&screen);
    g.SetColor(Color::White);
    ClearScreen();
    Qv3Widget::DrawImageCentered(&g, image.get(), 0, 100, 100, 0, 0);
    EXPECT_TRUE(widgettest::ColorNear(At(80, 90), Argb(255, 255, 0)));
    EXPECT_TRUE(widgettest::ColorNear(At(119, 109), Argb(255, 255, 0)));
    EXPECT_EQ(At(79, 90), Argb(0, 0, 0));
    EXPECT_EQ(At(120, 110), Argb(0, 0, 0));
}

} // namespace
} // namespace gametest
