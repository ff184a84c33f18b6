/*
 * Tests the profile panel: what a save stores, which names it refuses, and how the name field and
 * picture grid behave while typing. The fixture's player is Ann with picture 7, beside another
 * player Bob. Tests open the panel and press by id, where 0 saves and 100000 + n picks picture n.
 * An accepted save moves the interface from state 8 to state 1, while a refused one leaves it at 8
 * and opens dialog 0.
 */
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/events/Events.h"

namespace gametest {
namespace {

class EditProfileDialogTest : public GameAppTest {
protected:
    EditProfileDialogTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        profile.mName = L"Ann";
        profile.mProfileNames = {L"Ann", L"Bob"};
        profile.SetProfilePictureId(7);
        // The application is given a pointer to the fixture's own member, so the destructor clears
        // it before the profile goes.
        app->mProfile = &profile;
        app->mInterfaceState = 8;
        panel = Add(std::make_unique<EditProfileDialog>());
        app->mEditProfileDialog = panel;
    }
    ~EditProfileDialogTest() override {
        app->mProfile = nullptr;
        // The keyboard state is not part of the fixture, so it is put back here lest the next test
        // start with the keyboard shown.
        hostkit::events::SetKeyboardShown(false);
    }

    // The setup comes before Show because it decides the texts for a first or a later visit; the
    // steps then let the panel settle before it is drawn.
    void Open(bool firstTime) {
        panel->SetupForFirstShow(firstTime);
        panel->Show();
        Step(200);
        DrawScreen();
    }
    // The dialog the panel opened, if any.
    Qv3Dialog* Refusal() { return dynamic_cast<Qv3Dialog*>(app->GetDialog(0)); }

    Profile profile;
    EditProfileDialog* panel;
};

TEST_F(EditProfileDialogTest, SavingStoresTheTrimmedNameAndThePictureOnShow) {
    Open(false);
    EXPECT_EQ(panel->mNameEdit->mText, L"Ann");
    EXPECT_FALSE(panel->mCancelButton->mVisible);
    // Picture images have consecutive ids, so picture 7 is IMAGE_PP0_ID + 7.
    EXPECT_EQ(panel->mPlayerImage->GetImageId(), IMAGE_PP0_ID + 7);
    EXPECT_TRUE(panel->mImageContainer->mPictureButtons[7]->mSelected);
    panel->mNameEdit->SetText(L"  Anna  ", false);
    ASSERT_TRUE(panel->ButtonsEnabled());
    panel->ButtonDepress(0);
    EXPECT_EQ(profile.mName, L"Anna");
    EXPECT_EQ(profile.GetProfilePictureId(), 7); // the grid was not touched
    EXPECT_EQ(Refusal(), nullptr);
    EXPECT_EQ(app->mInterfaceState, 1);
}

TEST_F(EditProfileDialogTest, APictureChosenInTheGridIsTheOneSaved) {
    Open(false);
    panel->ButtonDepress(100000 + 12);
    EXPECT_EQ(panel->mPlayerImage->GetImageId(), IMAGE_PP0_ID + 12);
    EXPECT_TRUE(panel->mImageContainer->mPictureButtons[12]->mSelected);
    EXPECT_FALSE(panel->mImageContainer->mPictureButtons[7]->mSelected);
    // A second press before the next draw is ignored.
    EXPECT_FALSE(panel->ButtonsEnabled());
    // No Step is made between the two checks, so it is the draw that lets the buttons answer
    // again.
    DrawScreen();
    EXPECT_TRUE(panel->ButtonsEnabled());
    panel->ButtonDepress(0);
    EXPECT_EQ(profile.GetProfilePictureId(), 12);
}

TEST_F(EditProfileDialogTest, BlankAndRefusedNamesStoreNothingAndThePanelStays) {
    Open(false);
    const struct {
        const wchar_t* typed;
        const wchar_t* lines;
    } cases[] = {
        {L"   ", L"You must enter your name!"},
        {L"bob", L"You must enter a valid name!"},  // another player's name
    };
    // The typed "bob" differs from the stored Bob only in case, so the second round also shows
    // that case does not make a name new.
    for (const auto& c : cases) {
        panel->mNameEdit->SetText(c.typed, false);
        // Picks another picture before the save, so that a refusal must be seen to leave the
        // stored picture at 7 instead of 3.
        panel->ButtonDepress(100000 + 3);
        panel->ButtonDepress(0);
        Qv3Dialog* refusal = Refusal();
        ASSERT_NE(refusal, nullptr) << c.typed;
        EXPECT_EQ(refusal->mHeaderLabel->mText, L"ENTER NAME");
        EXPECT_EQ(refusal->mMessageLabel->mText, c.lines);
        EXPECT_EQ(profile.mName, L"Ann");
        EXPECT_EQ(profile.GetProfilePictureId(), 7);
        EXPECT_EQ(app->mInterfaceState, 8);
        // Removed so that the next round's Refusal finds its own dialog and not this one.
        app->KillDialog(0);
    }
}

TEST_F(EditProfileDialogTest, TheFirstTimeTheFieldStartsAsPlayerAndTheFirstLetterIsCapitalisedOnce) {
    Open(true);
    EXPECT_EQ(panel->mNameEdit->mText, L"Player");
    EXPECT_EQ(panel->mHeadingLabel->mText, L"WELCOME TO QUORVIN HD!");
    EXPECT_EQ(panel->mSaveButton->mLabel, L"CONTINUE");
    EXPECT_FALSE(panel->mCancelButton->mVisible);
    manager()->SetFocus(panel->mNameEdit);
    // The typed text replaces the suggested name, giving "Zed" and not "PlayerZed".
    Play(R"([{"t": 0, "text": "zed"}])");
    RunFor(50);
    EXPECT_EQ(panel->mNameEdit->mText, L"Zed");
    // Emptying the field does not bring the capitalising back, so "amy" stays as typed.
    panel->mNameEdit->SetText(L"", false);
    Play(R"([{"t": 0, "text": "amy"}])");
    RunFor(50);
    EXPECT_EQ(panel->mNameEdit->mText, L"amy");
}

// Typing the name leaves the picture grid on the screen and answering; a
// picture chosen ends the typing.
TEST_F(EditProfileDialogTest, TheGridStaysAndAnswersWhileTheNameIsTyped) {
    // Both rounds use the same panel, hence the Hide and the steps at the end of each before it is
    // opened again.
    for (bool firstTime : {true, false}) {
        Open(firstTime);
        manager()->SetFocus(panel->mNameEdit);
        hostkit::events::SetKeyboardShown(true);
        Step(5);
        EXPECT_TRUE(panel->mImageContainer->mVisible) << firstTime;
        EXPECT_FALSE(panel->mImageContainer->mDisabled) << firstTime;
        DrawScreen();
        panel->ButtonDepress(100000 + 12);
        EXPECT_TRUE(panel->mImageContainer->mPictureButtons[12]->mSelected) << firstTime;
        // The pick must take the focus from the name field, although the keyboard was shown when
        // it was made.
        EXPECT_NE(manager()->mFocusWidget, panel->mNameEdit) << firstTime;
        panel->Hide();
        Step(100);
    }
}

} // namespace
} // namespace gametest
