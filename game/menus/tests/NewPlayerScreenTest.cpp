// The new-player screen on the built content, headless on the virtual
// clock: the picture frames laid out apart under the instruction, the name
// edited by touch and keyboard, and the grid on the screen and answering
// while the name is typed.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/board/LayoutConstants.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::PlayThroughTest;

class NewPlayerScreenTest : public PlayThroughTest {
protected:
    NewPlayerScreenTest() { PresentOnceASecond(); } // each frame read is drawn by Frame
    void OpenNewPlayerScreen() {
        ASSERT_NO_FATAL_FAILURE(StartApp());
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
        edit = app->mEditProfileDialog;
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Settled(edit); }, 3000));
    }
    // Each key pressed and released, as a keyboard sends it.
    void Press(std::initializer_list<int> keys) {
        nlohmann::json script = nlohmann::json::array();
        for (int key : keys) {
            script.push_back({{"t", 0u}, {"key", key}, {"down", true}});
            script.push_back({{"t", 0u}, {"key", key}, {"down", false}});
        }
        ASSERT_TRUE(hostkit::events::Play(script));
        RunFor(100);
    }
    std::vector<uint32_t> Frame() {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
    }

    EditProfileDialog* edit = nullptr;
};

TEST_F(NewPlayerScreenTest, ThePictureFramesStandApartBetweenTheInstructionAndTheButton) {
    ASSERT_NO_FATAL_FAILURE(OpenNewPlayerScreen());
    Image* bevel = IMAGE_PROFILE_PICS_LARGE_BEVEL;
    ASSERT_NE(bevel, nullptr);
    const TRect<int> panel(EDITPROFILEMENU_X, EDITPROFILEMENU_Y, EDITPROFILEMENU_WIDTH, EDITPROFILEMENU_HEIGHT);
    Label* instruction = edit->mInstructionLabel;
    const TRect<int> block = instruction->GetTextBlock();
    const int textBottom = block.y + instruction->GetVisibleHeight(block.width);
    const int buttonTop = edit->mSaveButton->GetAbsPos().y;
    std::vector<TRect<int>> frames;
    for (Qv3Button* button : edit->mImageContainer->mPictureButtons) {
        const TPoint<int> at = button->GetAbsPos();
        const TRect<int> frame(at.x + (button->mWidth - bevel->GetWidth()) / 2,
                               at.y + (button->mHeight - bevel->GetHeight()) / 2, bevel->GetWidth(), bevel->GetHeight());
        EXPECT_TRUE(Inside(frame, panel)) << Describe(frame);
        EXPECT_GE(frame.y, textBottom) << Describe(frame) << " covers the instruction";
        EXPECT_LE(frame.y + frame.height, buttonTop) << Describe(frame) << " reaches the button";
        for (const TRect<int>& other : frames)
            EXPECT_FALSE(frame.Intersects(other)) << Describe(frame) << " over " << Describe(other);
        frames.push_back(frame);
    }
}

TEST_F(NewPlayerScreenTest, TheNameIsEditedWhereTappedAndTheGridStaysWhileItIsTyped) {
    ASSERT_NO_FATAL_FAILURE(OpenNewPlayerScreen());
    Qv3EditWidget* field = edit->mNameEdit;
    ASSERT_EQ(field->mText, L"Player");
    const TPoint<int> at = field->GetAbsPos();
    TapAt(at.x + field->mTextX + field->mFont->StringWidth(L"Pl"), at.y + field->mHeight / 2);
    EXPECT_EQ(app->mWidgetManager->mFocusWidget, field);
    EXPECT_EQ(field->mCaret, 2);
    EXPECT_EQ(field->mAnchor, -1);
    constexpr int kBackspace = 8, kEnd = 35, kLeft = 37, kDelete = 46;
    Press({kDelete, kLeft, kBackspace, kEnd});
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::array({{{"t", 0u}, {"text", "s"}}})));
    RunFor(100);
    EXPECT_EQ(field->mText, L"lyers");
    // Enter ends the typing; a tap on the field takes it up again.
    constexpr int kEnter = 13;
    Press({kEnter});
    EXPECT_NE(app->mWidgetManager->mFocusWidget, field);
    TapAt(at.x + field->mWidth / 2, at.y + field->mHeight / 2);
    EXPECT_EQ(app->mWidgetManager->mFocusWidget, field);
    Press({kEnd});
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::array({{{"t", 0u}, {"text", "!"}}})));
    RunFor(100);
    EXPECT_EQ(field->mText, L"lyers!");

    // The grid is drawn while the field has the keyboard.
    const TPoint<int> gridAt = edit->mImageContainer->GetAbsPos();
    const TRect<int> grid(gridAt.x, gridAt.y, edit->mImageContainer->mWidth, edit->mImageContainer->mHeight);
    const std::vector<uint32_t> typing = Frame();
    edit->mImageContainer->SetVisible(false);
    const std::vector<uint32_t> without = Frame();
    edit->mImageContainer->SetVisible(true);
    int drawn = 0;
    for (int y = grid.y; y < grid.y + grid.height; ++y)
        for (int x = grid.x; x < grid.x + grid.width; ++x)
            drawn += typing[y * screen.GetWidth() + x] != without[y * screen.GetWidth() + x];
    EXPECT_GT(drawn, grid.width * grid.height / 4);

    // A picture tapped while typing is chosen.
    EXPECT_EQ(app->mWidgetManager->mFocusWidget, field);
    Tap(edit->mImageContainer->mPictureButtons[12]);
    EXPECT_TRUE(edit->mImageContainer->mPictureButtons[12]->mSelected);
    EXPECT_EQ(edit->mPlayerImage->GetImageId(), IMAGE_PP0_ID + 12);
}

} // namespace

namespace {

// The loader's fade to the first screen: wherever the logo, ring or tip are
// still drawn, nothing of the screens behind shows; they appear once the
// loader has gone to black.
TEST_F(NewPlayerScreenTest, TheLoaderFadesToBlackBeforeTheScreensBehindShow) {
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_TRUE(RunUntil([&] { return menu->mSmoothedProgress >= 0.995f; }, 30000));
    const int w = screen.GetWidth(), h = screen.GetHeight();
    const auto brightness = [&](const std::vector<uint32_t>& frame, int x, int y) {
        const uint32_t pixel = frame[y * w + x];
        return std::max({pixel >> 16 & 255, pixel >> 8 & 255, pixel & 255});
    };
    // Beyond what one more draw of the same state changes (a veil's dithering).
    const auto Differ = [](uint32_t a, uint32_t b) {
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) > 16) return true;
        return false;
    };
    // Pixels the loader's picture (the logo above the ring, "Loading" inside
    // it) and the ring change when they show, within the picture's box.
    constexpr int kLoaderSeen = 2000;
    ASSERT_NE(IMAGE_LOADER_TANDREL_LOADER_TANDREL, nullptr);
    const int boxW = IMAGE_LOADER_TANDREL_LOADER_TANDREL->GetWidth(), boxH = IMAGE_LOADER_TANDREL_LOADER_TANDREL->GetHeight();
    const int left = std::max(0, w / 2 - boxW / 2), top = std::max(0, h / 2 - boxH / 2);
    int loaderFrames = 0, revealedFrames = 0;
    // Every sixth step of the fade (each is drawn three times in software).
    for (int step = 0; step < 2000 && menu->mLoaderAlpha.GetOutVal() > 0; ++step) {
        app->UpdateAppStep(nullptr);
        if (step % 6 != 0) continue;
        Frame(); // a screen's first frame may still set itself up
        const std::vector<uint32_t> drawn = Frame();
        // The same frame without the loader.
        const CurvedVal loader = menu->mLoaderAlpha, ring = menu->mRingAlpha, tip = menu->mTipAlpha;
        for (CurvedVal* curve : {&menu->mLoaderAlpha, &menu->mRingAlpha, &menu->mTipAlpha}) curve->SetConstant(0);
        const std::vector<uint32_t> bare = Frame();
        menu->mLoaderAlpha = loader;
        menu->mRingAlpha = ring;
        menu->mTipAlpha = tip;
        int loaderPixels = 0;
        for (int y = top; y < std::min(h, top + boxH); ++y)
            for (int x = left; x < std::min(w, left + boxW); ++x) loaderPixels += Differ(drawn[y * w + x], bare[y * w + x]);
        const bool screensShow = brightness(bare, w / 10, h / 10) > 8 && brightness(drawn, w / 10, h / 10) > 8;
        if (loaderPixels > kLoaderSeen && screensShow) {
            ++revealedFrames;
            ADD_FAILURE() << "step " << step << ": the loader over a screen (" << loaderPixels << " pixels)";
            break;
        }
        loaderFrames += loaderPixels > kLoaderSeen;
    }
    EXPECT_EQ(menu->mLoaderAlpha.GetOutVal(), 0.0f);
    EXPECT_GT(loaderFrames, 0); // the fade was seen
    EXPECT_EQ(revealedFrames, 0);
}

} // namespace
