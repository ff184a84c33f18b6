// The main menu's profile strip: greeting, width, fades, pictures and taps.

#include <algorithm>

#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenuProfile.h"
#include "game/menus/tests/MainMenuTestKit.h"
#include "game/ui/Label.h"

namespace gametest {
namespace {

// Keeps the ids in the order they arrive, so a test can tell no press from one press and from a
// repeated one.
struct Presses : Qv3ButtonListener {
    void ButtonDepress(int id) override { depressed.push_back(id); }
    std::vector<int> depressed;
};

// Builds a strip with id 1 that reports to `presses`; that id is what a tap adds to the list.
// Listed searches a static list of the app's, which outlives a single test, so a test that fills
// it has to clear it.
class MainMenuProfileTest : public ShellTest {
protected:
    MainMenuProfileTest() { strip = Add(std::make_unique<MainMenuProfile>(1, &presses)); }
    bool Listed(const std::string& group) {
        return std::find(Qv3App::mLoadedGroups.begin(), Qv3App::mLoadedGroups.end(), group) !=
               Qv3App::mLoadedGroups.end();
    }
    Presses presses;
    MainMenuProfile* strip = nullptr;
};

TEST_F(MainMenuProfileTest, TheGreetingFollowsPlayTimeAndTheWidthFollowsTheLongestText) {
    struct Case {
        const wchar_t* name;
        int timePlayed;
        const wchar_t* greeting;
        // The wider text counts, cut to whole pixels. For Ada the hint wins: 157.5 against 3 x 4.5
        // = 13.5, giving 157 + 135 = 292. The long name has 55 characters, 247.5 wide, and gives
        // 247 - 10 + 135 = 372.
        int width;
    };
    // Text is 10 pixels a character: the hint is 210 x 0.75, a name 10 x 0.45 a character.
    const Case cases[] = {
        {L"Ada", 0, L"Welcome,", 157 + 135},
        {L"Ada", 1, L"Welcome Back,", 157 + 135},
        {L"Bartholomew Featherstonehaugh-Smythe the Third, Esquire", 3600, L"Welcome Back,", 247 - 10 + 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timePlayed);
        profile.mName = c.name;
        profile.GetLiveStats()[0] = c.timePlayed;
        // Called again on the same strip for each case, so greeting, name, width and position must
        // all be worked out anew. At width 372 the left edge lies 186 pixels left of the strip's
        // place.
        strip->LinkUpAssets();
        EXPECT_EQ(strip->mGreeting->mText, c.greeting);
        EXPECT_EQ(strip->mName->mText, c.name);
        EXPECT_EQ(strip->mWidth, c.width);
        EXPECT_EQ(strip->mHeight, MAIN_MENU_PROFILE_H);
        EXPECT_EQ(strip->mX, MAIN_MENU_PROFILE_X - c.width / 2); // centred on its place
    }
}

TEST_F(MainMenuProfileTest, AFadeTakes50UpdatesAndAStripFadedOutIsHiddenAndCannotBeTapped) {
    strip->LinkUpAssets();
    strip->FadeIn();
    for (int i = 0; i < 49; ++i) strip->Update();
    EXPECT_LT(strip->mButtonAlpha, 1.0f);
    strip->Update();
    // The 50th and 51st updates: by then alpha must be full and the rate back at 0, which shows
    // that the fade has ended.
    strip->Update();
    EXPECT_FLOAT_EQ(strip->mButtonAlpha, 1.0f);
    EXPECT_EQ(strip->mFadeRate, 0.0f);
    EXPECT_TRUE(strip->mVisible);
    strip->FadeOut();
    for (int i = 0; i < 51; ++i) strip->Update();
    EXPECT_EQ(strip->mButtonAlpha, 0.0f);
    EXPECT_FALSE(strip->mVisible);
    EXPECT_TRUE(strip->mDisabled);
    // The point lies inside the strip and the touch goes through the manager, so only the strip
    // being hidden and disabled keeps the press away.
    Touch touch = widgettest::MakeTouch(strip->mX + 20, strip->mY + 20, 1);
    manager()->TouchBegan(&touch);
    manager()->TouchEnded(&touch);
    EXPECT_TRUE(presses.depressed.empty());
    // Faded in again it answers a tap anywhere on it, its children included.
    strip->FadeIn();
    for (int i = 0; i < 60; ++i) strip->Update();
    for (Widget* child : {static_cast<Widget*>(strip->mName), static_cast<Widget*>(strip->mPicture)}) {
        // Absolute position, because the manager takes screen coordinates while a child is placed
        // within its parent.
        const TPoint<int> at = child->GetAbsPos();
        touch = widgettest::MakeTouch(at.x + 1, at.y + 1, 2);
        manager()->TouchBegan(&touch);
        manager()->TouchEnded(&touch);
    }
    EXPECT_EQ(presses.depressed, (std::vector<int>{1, 1}));
}

TEST_F(MainMenuProfileTest, OnlyTheCurrentPicturesGroupStaysLoadedAndAStoredIdOutsideTheTableReadsAsPicture0) {
    BindImage(IMAGE_PP0, CelImage(64, 64, 1, 1, Argb(0, 0, 255)));
    BindImage(IMAGE_PP5, CelImage(64, 64, 1, 1, Argb(0, 255, 0)));
    // Groups are unloaded only in the main menu, so the state must be set before the picture
    // changes.
    app->mInterfaceState = 1;
    Qv3App::mLoadedGroups = {"ProfilePic_3"};
    profile.SetProfilePictureId(5);
    strip->SetUpPlayerImage();
    EXPECT_FALSE(Listed("ProfilePic_3"));
    EXPECT_TRUE(Listed("ProfilePic_5"));
    EXPECT_EQ(strip->mPicture->GetImage(), IMAGE_PP5);
    // Two ids above the table and one below it; each must fall back to picture 0 both in the
    // lookup and in the image shown.
    for (int stored : {45, -2, 30}) {
        profile.SetProfilePictureId(stored);
        EXPECT_EQ(MainMenuProfile::PictureId(), 0) << stored;
        strip->SetUpPlayerImage();
        EXPECT_EQ(strip->mPicture->GetImage(), IMAGE_PP0) << stored;
    }
    // The picture is drawn to fit inside the strip.
    EXPECT_LE(static_cast<int>(64 * strip->mPicture->mScale), MAIN_MENU_PROFILE_H);
    // Outside the main menu nothing is unloaded.
    app->mInterfaceState = 8;
    Qv3App::mLoadedGroups = {"ProfilePic_3"};
    strip->UnloadPlayerImages(-1);
    EXPECT_TRUE(Listed("ProfilePic_3"));
    // The list is static, so the made-up group would otherwise carry over into later tests.
    Qv3App::mLoadedGroups.clear();
}

} // namespace
} // namespace gametest
