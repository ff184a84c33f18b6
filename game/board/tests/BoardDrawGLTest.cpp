// The field drawn through the OpenGL ES 2.0 and ES 1.1 devices on EGL and
// read back, against the same field drawn on a memory image; the gem
// lighting, which needs pixel shaders; and the tutorial's iris and dimming,
// which only a 3D device draws.

#include "framework/graphics/Graphics.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

using Vilo::testing::CountDifferences;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

constexpr int kWidth = 800, kHeight = 480;
constexpr int kCellPixels = 128 * kHeight / 1200;
constexpr uint32_t kGemArgb[7] = {0xFFE01010, 0xFFF0F0F0, 0xFF10C010, 0xFFE0E010,
                                  0xFF901090, 0xFFF08010, 0xFF1010E0};

// An image of n cels in a row, cel k filled with colours[k].
std::unique_ptr<MemoryImage> CelStrip(const std::vector<uint32_t>& colours, int cell = kCellPixels) {
    const int n = static_cast<int>(colours.size());
    auto strip = widgettest::SolidImage(cell * n, cell, 0);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell * n; ++x) strip->GetBits()[y * cell * n + x] = colours[x / cell];
    strip->mCelCols = n;
    strip->BitsChanged();
    return strip;
}

class BoardDrawGLTest : public GameAppTest {
protected:
    BoardDrawGLTest() {
        app->mWidth = kWidth;
        app->mHeight = kHeight;
        board = std::make_unique<SeededBoard>(1);
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        board->mVisible = true;
        board->mCurve.SetConstant(1);
        board->mCheckerColor1 = Color(90, 40, 40, 255);
        board->mCheckerColor2 = Color(40, 40, 90, 255);
        // Still gems: the pre-scaled images in software, the still-gem cels on the device.
        std::vector<uint32_t> still(kGemArgb, kGemArgb + 7);
        for (int color = 0; color < 7; ++color)
            app->mPreScaledGems[color][7] = BindOwned(widgettest::SolidImage(kCellPixels, kCellPixels, kGemArgb[color]));
        BindImage(IMAGE_RAZE_SHADOWED, CelStrip(still));
        // Turning gems: translucent turn cels over a dark shadow, so both show.
        for (int color = 0; color < 7; ++color) {
            BindImage(*kGemImageGlobals[color], CelStrip({0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF}));
            BindImage(*kShadowImageGlobals[color], CelStrip({0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050}));
        }
        BindImage(IMAGE_SELECTOR, widgettest::SolidImage(kCellPixels, kCellPixels, 0xFFFF00FF));
        for (int i = 0; i < 8; ++i) board->mGrid[i][(i * 3) % 8]->mRotPct = 0.25f * static_cast<float>(i % 4);
        board->mGrid[3][4]->mSelected = true;
        board->mGrid[3][4]->mSelectorAlpha.SetConstant(1);
    }
    ~BoardDrawGLTest() override { board.reset(); }

    // Draws into the target with the device when one is given.
    template <class DrawFn>
    void DrawWith(GLDevice* gl, Image* target, DrawFn draw) {
        Vilo::testing::GLDriver driver(gl != nullptr ? &gl->device() : nullptr);
        IGraphicsDriver* saved = app->mGraphicsDriver;
        if (gl != nullptr) app->mGraphicsDriver = &driver;
        {
            Graphics g(target);
            draw(g);
        }
        app->mGraphicsDriver = saved;
    }
    void ReleaseTextures(GLDevice& gl) {
        for (auto& image : images) gl.device().RemoveImageRenderData(image.get());
    }

    std::unique_ptr<SeededBoard> board;
};

TEST_F(BoardDrawGLTest, TheES2DeviceDrawsTheFieldAsSoftwareDoes) {
    GLDevice gl(GLApi::ES2, kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    auto field = [this](Graphics& g) {
        board->DrawCheckboard(&g);
        board->DrawGameElements(&g);
    };
    auto software = gl.SoftwareTarget();
    DrawWith(nullptr, software.get(), field);
    DrawWith(&gl, &gl.target(), field);
    const std::vector<uint32_t> pixels = gl.Pixels();
    ReleaseTextures(gl);

    // The gems really are there in both: a still gem's colour at a cell's centre.
    const auto centre = [this](int row, int col) {
        return std::pair{(board->GetBoardX() + col * 128 + 64) * kHeight / 1200,
                         (board->GetBoardY() + row * 128 + 64) * kHeight / 1200};
    };
    const auto [x, y] = centre(0, 1);
    const uint32_t expected = kGemArgb[board->mGrid[0][1]->mColor];
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, x, y), expected), 2);
    EXPECT_LE(RgbDistance(software->GetBits()[y * kWidth + x], expected), 2);
    // Tolerance: 4 steps a channel, for the rounding of translucent blends.
    EXPECT_EQ(CountDifferences(pixels, software->GetBits(), kWidth, kHeight, 4), 0);
}

// The iris darkens the screen around its hole and shows its image there; a
// paused board's hole is darkened too; without a 3D device nothing is drawn.
TEST_F(BoardDrawGLTest, TheIrisOnlyOnA3DDeviceAndBlackWhilePaused) {
    BindImage(IMAGE_BOARD_IRIS, widgettest::SolidImage(40, 30, 0xFF00FF00));
    const int hx = 400, hy = 240;
    auto iris = [&](Graphics& g) {
        g.SetColor(Color::White);
        g.FillRect(0, 0, kWidth, kHeight);
        board->DrawIris(&g, hx, hy);
    };
    auto software = widgettest::SolidImage(kWidth, kHeight, 0xFF000000);
    DrawWith(nullptr, software.get(), iris);
    EXPECT_EQ(software->GetBits()[10 * kWidth + 10], 0xFFFFFFFFu);
    EXPECT_EQ(software->GetBits()[hy * kWidth + hx], 0xFFFFFFFFu);

    GLDevice gl(GLApi::ES2, kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    const int veiled = 255 - static_cast<int>(BOARD_IRIS_ALPHA * 255);
    for (bool paused : {false, true}) {
        board->mPaused = paused;
        DrawWith(&gl, &gl.target(), iris);
        const std::vector<uint32_t> pixels = gl.Pixels();
        const int half = static_cast<int>(40 * BOARD_IRIS_SCALE) / 2;
        for (auto [px, py] : {std::pair{10, 10}, {hx - half - 5, hy}, {hx + half + 5, hy}, {hx, 5}, {hx, kHeight - 5}})
            EXPECT_LE(RgbDistance(gl.Pixel(pixels, px, py), widgettest::Argb(veiled, veiled, veiled)), 2)
                << px << "," << py << (paused ? " paused" : "");
        // Paused, the hole takes the veil like the rest of the screen.
        const uint32_t hole = paused ? widgettest::Argb(veiled, veiled, veiled) : 0xFF00FF00u;
        EXPECT_LE(RgbDistance(gl.Pixel(pixels, hx, hy), hole), 2) << (paused ? "paused" : "");
    }
    ReleaseTextures(gl);
}

// Lighting needs pixel shaders: the ES 1.1 device and software draw no light
// and agree on the field; on the ES 2.0 device a row storm lights the two
// rows beside it, and the sun the gems within 160 units of its diagonal.
TEST_F(BoardDrawGLTest, LightingOnlyWithPixelShadersAndES11AgreesWithSoftware) {
    Image** const normals[7] = {&IMAGE_GEMSNORMAL_RED,    &IMAGE_GEMSNORMAL_WHITE,  &IMAGE_GEMSNORMAL_GREEN,
                                &IMAGE_GEMSNORMAL_YELLOW, &IMAGE_GEMSNORMAL_PURPLE, &IMAGE_GEMSNORMAL_ORANGE,
                                &IMAGE_GEMSNORMAL_BLUE};
    for (Image** normal : normals) BindImage(*normal, CelStrip({0xFF8080FF, 0xFF8080FF, 0xFF8080FF, 0xFF8080FF}));
    auto* storm = new LightningStorm(board.get(), board->mGrid[3][3], 0);
    storm->mLightingCurve.SetConstant(1);
    board->mLightningStorms.push_back(storm); // the board deletes its storms
    auto field = [this](Graphics& g) {
        board->DrawCheckboard(&g);
        board->DrawGameElements(&g);
    };
    auto software = widgettest::SolidImage(kWidth, kHeight, 0xFF000000);
    DrawWith(nullptr, software.get(), field);
    EXPECT_EQ(Board::gFrameLightCount, 0);
    {
        GLDevice es1(GLApi::ES1, kWidth, kHeight);
        ASSERT_TRUE(es1.ok());
        DrawWith(&es1, &es1.target(), field);
        EXPECT_EQ(Board::gFrameLightCount, 0);
        const std::vector<uint32_t> pixels = es1.Pixels();
        ReleaseTextures(es1);
        // Tolerance: 4 steps a channel, for the rounding of translucent blends.
        EXPECT_EQ(CountDifferences(pixels, software->GetBits(), kWidth, kHeight, 4), 0);
    }
    GLDevice es2(GLApi::ES2, kWidth, kHeight);
    ASSERT_TRUE(es2.ok());
    DrawWith(&es2, &es2.target(), field);
    EXPECT_EQ(Board::gFrameLightCount, 16); // rows 2 and 4
    storm->mLightingCurve.SetConstant(0);
    // The sun on the diagonal row + column = 7: it and its two neighbours lie within 160 units.
    board->mSunPosition.SetConstant(static_cast<float>(static_cast<int>((board->GetBoardY() + 1024) * 0.707f)));
    DrawWith(&es2, &es2.target(), field);
    EXPECT_EQ(Board::gFrameLightCount, 8 + 7 + 7);
    board->mBoardAlpha.SetConstant(0.5f); // only a fully shown board is lit
    DrawWith(&es2, &es2.target(), field);
    EXPECT_EQ(Board::gFrameLightCount, 0);
    ReleaseTextures(es2);
}

// A tutorial about no gem dims the whole screen on a 3D device while its
// dialog stands, except the Poker skull's, whose skull stays in view.
TEST_F(BoardDrawGLTest, AGemlessTutorialDimsTheScreenButThePokerSkullsDoesNot) {
    GLDevice gl(GLApi::ES2, kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    BindFont(FONT_HUGE);
    BindFont(FONT_DIALOG);
    BindFont(FONT_SUBHEADER);
    board->mDeferredTutorials.push_back(DeferredTutorial{14, -1, {}});
    app->mFadeLevel = 0;
    const int veiled = 255 - static_cast<int>(BOARD_IRIS_ALPHA * 255);
    for (auto [header, dimmed] : {std::pair{L"Poker skull", false}, {L"DARK ROCK", true}}) {
        app->DoDialog(18, true, header, L"", L"", 3);
        ASSERT_NE(app->GetDialog(18), nullptr);
        DrawWith(&gl, &gl.target(), [&](Graphics& g) {
            g.SetColor(Color::White);
            g.FillRect(0, 0, kWidth, kHeight);
            board->DrawOverlayPostAnnounce(&g, 1);
        });
        const uint32_t expected = dimmed ? widgettest::Argb(veiled, veiled, veiled) : 0xFFFFFFFFu;
        EXPECT_LE(RgbDistance(gl.Pixel(gl.Pixels(), 20, 20), expected), 2) << (dimmed ? "dimmed" : "skull");
        app->KillDialog(18);
        app->ProcessSafeDeleteList();
    }
    ReleaseTextures(gl);
}

// On the device too a swap's pieces are drawn once each: with translucent
// gems a piece drawn twice would come out brighter than its neighbours.
TEST_F(BoardDrawGLTest, TheES2DeviceDrawsASwapsPiecesOnce) {
    GLDevice gl(GLApi::ES2, kWidth, kHeight);
    ASSERT_TRUE(gl.ok());
    BindImage(IMAGE_RAZE_SHADOWED, CelStrip(std::vector<uint32_t>(7, 0x80FFFFFF)));
    for (auto& row : board->mGrid)
        for (Piece* piece : row) piece->mRotPct = 0;
    board->mGrid[3][4]->mSelected = false;
    board->mGrid[3][4]->mSelectorAlpha.SetConstant(0);
    SwapData swap;
    swap.mPiece1 = board->mGrid[5][2];
    swap.mPiece2 = board->mGrid[5][3];
    swap.mSwapCurve.SetConstant(0);
    swap.mScaleCurve.SetConstant(0);
    board->mSwapData.push_back(swap);
    DrawWith(&gl, &gl.target(), [this](Graphics& g) {
        board->DrawCheckboard(&g);
        board->DrawGameElements(&g);
    });
    const std::vector<uint32_t> pixels = gl.Pixels();
    ReleaseTextures(gl);
    const auto at = [&](int row, int col) {
        return gl.Pixel(pixels, (board->GetBoardX() + col * 128 + 64) * kHeight / 1200,
                        (board->GetBoardY() + row * 128 + 64) * kHeight / 1200);
    };
    // Cells of the same checker colour: (5, 2) with (5, 0), (5, 3) with (5, 1).
    EXPECT_LE(RgbDistance(at(5, 2), at(5, 0)), 2);
    EXPECT_LE(RgbDistance(at(5, 3), at(5, 1)), 2);
    board->mSwapData.clear();
}

} // namespace
} // namespace gametest
