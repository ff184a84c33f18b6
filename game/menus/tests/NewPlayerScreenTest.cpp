// The new-player screen on the built content, headless on the virtual
// clock: the picture frames laid out apart under the instruction, the name
// edited by touch and keyboard, and the grid on the screen and answering
// while the name is typed.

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
