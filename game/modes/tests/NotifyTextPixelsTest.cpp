// Texts the board writes into memory images of its own and then draws, on
// the OpenGL ES 2.0 and the software device (the built content at
// 1024x768, in a Diamond Mine game): the time bonus's notice and a counter
// gem's number show where they are drawn, with the letters' pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "game/board/Piece.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/quest/TextNotifyEffect.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace {

using namespace boardpixels;

constexpr int kDiamondMine = 2;

// The pixels two frames show clearly differently, and the box they lie in.
struct Difference {
    int count = 0;
    TRect<int> box;
};

Difference Differing(const Frame& a, const Frame& b) {
    Difference d;
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t p = a.Argb(x, y), q = b.Argb(x, y);
            if (std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q)) <= 90) continue;
            ++d.count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (d.count > 0) d.box = TRect<int>(left, top, right - left + 1, bottom - top + 1);
    return d;
}

int LitPixels(const MemoryImage& image) {
    const uint32_t* bits = image.mBits.get();
    if (bits == nullptr) return 0;
    return static_cast<int>(std::count_if(bits, bits + image.mWidth * image.mHeight, [](uint32_t p) { return p >> 24 > 128; }));
}

class NotifyTextPixelsTest : public BoardPixelsTest {
protected:
    // The frame with the image and the frame drawn again with it taken out
    // for the time of the draw, which leaves the drawing out.
    Difference DrawnBy(std::unique_ptr<MemoryImage>& image) {
        const Frame shown = Draw();
        std::unique_ptr<MemoryImage> held = std::move(image);
        const Frame bare = Draw();
        image = std::move(held);
        return Differing(shown, bare);
    }
};

// The mega bonus's notice, once popped in, shows across the mine where the
// effect stands: a box of the text image's size at the effect's scale,
// about the effect's place, filled with its letters.
TEST_P(NotifyTextPixelsTest, TheTimeBonusNoticeIsDrawnWithItsLetters) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kDiamondMine, 7));
    auto* board = dynamic_cast<DigBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    board->DoTimeBonus(true, 20, false);
    const auto& effects = board->mPostFXManager->mEffectLists[Effect::TYPE_SELF_DRAWN];
    ASSERT_FALSE(effects.empty());
    auto* notice = dynamic_cast<TextNotifyEffect*>(effects.back());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mText, L"+20 SECOND MEGA BONUS");
    Steps([&] { return notice->mTextImage != nullptr && notice->GetDrawScale() == notice->mScale; }, 200);
    ASSERT_NE(notice->mTextImage, nullptr);
    ASSERT_EQ(notice->GetDrawScale(), notice->mScale) << "the notice never settled";

    const Difference drawn = DrawnBy(notice->mTextImage);
    const MemoryImage& text = *notice->mTextImage;
    const double scale = notice->mScale;
    const double centreX = notice->mX * app->mHeight / 1200, centreY = notice->mY * app->mHeight / 1200;
    const TRect<int> place(static_cast<int>(centreX - text.mWidth * scale / 2) - 2,
                           static_cast<int>(centreY - text.mHeight * scale / 2) - 2,
                           static_cast<int>(text.mWidth * scale) + 4, static_cast<int>(text.mHeight * scale) + 4);
    EXPECT_EQ(drawn.box.Intersection(place), drawn.box) << "drawn outside the notice's place";
    EXPECT_GE(drawn.box.width, 0.9 * text.mWidth * scale) << "the line drawn short";
    EXPECT_GE(drawn.count, 0.7 * LitPixels(text) * scale * scale) << "the letters' pixels missing";
}

// A counter gem's number, stamped into its two overlay images in software,
// is written with the glyphs of the score font: the images hold the digits.
TEST_P(NotifyTextPixelsTest, ACounterGemsOverlayHoldsItsNumber) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kDiamondMine, 7));
    Piece* piece = app->mBoard->mGrid[1][3];
    ASSERT_NE(piece, nullptr);
    piece->SetFlag(Piece::COUNTER_OVERLAY);
    piece->mCounter = 12;
    Steps([&] { return piece->mOverlayImage != nullptr; }, 10);
    ASSERT_NE(piece->mOverlayImage, nullptr);
    ASSERT_NE(piece->mOverlayDangerImage, nullptr);
    // The digits cover a good share of the box the number takes.
    ASSERT_NE(FONT_SCORE, nullptr);
    const int box = FONT_SCORE->StringWidth(L"12") * FONT_SCORE->GetAscent();
    EXPECT_GE(LitPixels(*piece->mOverlayImage), box / 5);
    EXPECT_GE(LitPixels(*piece->mOverlayDangerImage), box / 5);
}

INSTANTIATE_TEST_SUITE_P(Devices, NotifyTextPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace
