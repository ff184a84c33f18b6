#include <climits>

#include "game/app/tests/ShellTestKit.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/NewUserDialog.h"

namespace gametest {
namespace {

using Qv3AppDialogsTest = ShellTest;

TEST_F(Qv3AppDialogsTest, TheFactoryBuildsGameDialogsWithTheirFontsAndLooksAndFocusesTheNewest) {
    Dialog* plain = app->DoDialog(69, true, L"H", L"L", L"", 2);
    auto* dialog = dynamic_cast<Qv3Dialog*>(plain);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mHeaderLabel->GetFont(), FONT_HUGE);
    EXPECT_EQ(dialog->mMessageLabel->GetFont(), FONT_DIALOG);
    EXPECT_EQ(Button(dialog->mFirstButton)->GetType(), 3);
    EXPECT_EQ(Button(dialog->mSecondButton)->GetType(), 3);
    EXPECT_EQ(manager()->mFocusWidget, dialog); // ModalOpen: the dialog just added
    Qv3Dialog* looks = app->DoDialog(78, true, L"H", L"L", L"", 2, 4, 6);
    EXPECT_EQ(Button(looks->mFirstButton)->GetType(), 4);
    EXPECT_EQ(Button(looks->mSecondButton)->GetType(), 6);
    EXPECT_EQ(manager()->mFocusWidget, looks);
}

TEST_F(Qv3AppDialogsTest, PlainNoticesOnlyClose) {
    for (int id : {0, 27, 69, 72, 78}) {
        Qv3Dialog* dialog = app->DoDialog(id, true, L"H", L"L", L"", 2, 3, 3);
        const int state = app->mInterfaceState;
        app->DialogButtonDepress(id, 1000);
        EXPECT_TRUE(dialog->mKilled) << id;
        EXPECT_EQ(app->mInterfaceState, state) << id;
        EXPECT_EQ(app->mQuitCountdown, 0) << id;
    }
}

TEST_F(Qv3AppDialogsTest, QuitAsksOnceAndYesCountsDown125StepsOnce) {
    Qv3Dialog* ask = app->AskQuit();
    EXPECT_EQ(ask->mId, 33);
    EXPECT_EQ(ask->mY, app->mHeight / 2 - 768 * 250 / 1200); // 224 at the 768 layout
    app->DialogButtonDepress(33, 1001);
    EXPECT_TRUE(ask->mKilled);
    EXPECT_EQ(app->mQuitCountdown, 0);

    app->mSoundsSuppressed = true; // a silent quit still quits
    app->AskQuit();
    app->DialogButtonDepress(33, 1000);
    EXPECT_EQ(app->mQuitCountdown, 125);
    app->mQuitCountdown = 60;
    app->QueueQuit(); // already queued: nothing restarts
    EXPECT_EQ(app->mQuitCountdown, 60);
    EXPECT_EQ(app->mQueuedVoice, nullptr);
    app->mSoundsSuppressed = false;
}

TEST_F(Qv3AppDialogsTest, Dialog44MarksTheZenTutorialWhicheverButtonClosesIt) {
    for (int button : {1000, 1001, 1002}) {
        profile.mTutorialFlags = 0;
        app->DoDialog(44, true, L"ZEN", L"", L"", 3);
        app->DialogButtonDepress(44, button);
        EXPECT_TRUE(profile.HasClearedTutorial(23)) << button;
    }
}

TEST_F(Qv3AppDialogsTest, RenamingRefusesBlankNamesAndOtherPlayersNamesAndKeepsTheDialogOpen) {
    EditProfileDialog panel;
    app->mInterfaceWidgets[17] = &panel;
    struct Case {
        std::wstring typed;
        bool accepted;
        std::wstring message; // the prompt after a refusal
    };
    const Case cases[] = {
        {L"   ", false, L"You must enter a valid name!"},
        {L"bOB", false, L"There is already a user named Bob"},
        {L"ADA", true, L""},  // the player's own name in other letters
        {L"  Cy", true, L""}, // kept as typed, spaces included
    };
    for (const Case& c : cases) {
        panel.SetDisplayedName(L"Ada");
        app->DoRenameUserDialog();
        auto* dialog = dynamic_cast<NewUserDialog*>(app->GetDialog(2));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mPreviousName, L"Ada");
        EXPECT_EQ(dialog->GetName(), L"Ada");
        dialog->mNameEdit->SetText(c.typed, true);
        dialog->ButtonDepress(1000);
        EXPECT_EQ(dialog->mKilled, c.accepted) << c.typed.size();
        if (!c.accepted) {
            EXPECT_EQ(dialog->mMessageLabel->mText, c.message);
            EXPECT_EQ(dialog->mAnswer, INT_MAX); // the next press counts
            dialog->mNameEdit->SetText(L"Dee", true);
            dialog->ButtonDepress(1000);
            EXPECT_TRUE(dialog->mKilled);
            EXPECT_EQ(panel.mDisplayedName, L"Dee");
        } else {
            EXPECT_EQ(panel.mDisplayedName, c.typed);
        }
        app->KillDialog(2);
    }
    app->mInterfaceWidgets[17] = nullptr;
}

TEST_F(Qv3AppDialogsTest, ThePrivacyChoicesSetTheProfileTheWrapperAndTheTelemetryClient) {
    app->mTelemetryManager->AddClient(std::make_unique<HalvorTelemetryClient>(app->mTelemetryManager.get(),
                                                                              app->mMetrics.get(),
                                                                              app->mMetricsManager.get()));
    auto* halvor = static_cast<HalvorTelemetryClient*>(app->mTelemetryManager->GetClient("Halvor"));
    halvor->SetMetricsEnabled(true);
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();

    app->DoUsageShareDialog();
    app->DialogButtonDepress(52, 1001);
    EXPECT_FALSE(profile.mUsageSharing);
    EXPECT_FALSE(app->mMetricsEnabled);
    EXPECT_FALSE(wrapper->mUsageSharing);
    EXPECT_FALSE(halvor->mMetricsEnabled);
    app->DoUsageShareDialog();
    app->DialogButtonDepress(52, 1000);
    EXPECT_TRUE(profile.mUsageSharing);
    EXPECT_TRUE(app->mMoreGamesManager->mUsageSharing);
    EXPECT_TRUE(wrapper->mUsageSharing);
    EXPECT_FALSE(halvor->mMetricsEnabled); // back on only at the next start

    profile.mPublisherMarketing = true;
    Qv3Dialog* marketing = app->DoQoPlayerMarketingDialog();
    EXPECT_TRUE(marketing->mFirstButton->mDisabled); // ON is in force
    EXPECT_EQ(Button(marketing->mFirstButton)->GetType(), 6);
    EXPECT_FALSE(marketing->mSecondButton->mDisabled);
    EXPECT_EQ(marketing->mCloseButton->mId, 1002);
    app->DialogButtonDepress(79, 1001);
    EXPECT_FALSE(profile.mPublisherMarketing);
    EXPECT_FALSE(wrapper->mInternalTargetedAds);
    app->DoQoPlayerMarketingDialog();
    app->DialogButtonDepress(79, 1002); // the top button: no change
    EXPECT_FALSE(profile.mPublisherMarketing);
}

// A board whose game ends on its own saved-game file.
class EndingBoard : public Board {
public:
    void _GameOver(bool, bool) override {
        ++gameOvers;
        mGameOver = true;
    }
    int gameOvers = 0;
};

TEST_F(Qv3AppDialogsTest, DecliningTheContinueReportsAndEndsTheGamePerMode) {
    struct Case {
        int mode;
        const char* source; // nullptr: no report
        bool ends;
    };
    const Case cases[] = {{0, "ClassicContinue", true},   {2, "DMContinue", true},   {3, "ButterflyContinue", true},
                          {4, "LightningContinue", true}, {5, nullptr, true},        {6, nullptr, false}};
    for (const Case& c : cases) {
        auto* board = new EndingBoard();
        StartBoard(c.mode, board);
        board->mPaused = true;
        app->mRewardedVideoController->ResetContinues();
        TakeReports();
        app->DoDigBoardGameOverIAPDialog(0);
        EXPECT_TRUE(app->mContinueOffered);
        app->DialogButtonDepress(53, 1001);
        const auto reports = TakeReports();
        if (c.source != nullptr) {
            ASSERT_EQ(reports.size(), 1u) << c.mode;
            EXPECT_EQ(Field(reports[0], "Source"), c.source);
            EXPECT_EQ(Field(reports[0], "Subtype"), "Cancel");
            EXPECT_EQ(Field(reports[0], "Subtype2"), "1");
        } else {
            EXPECT_TRUE(reports.empty()) << c.mode;
        }
        EXPECT_EQ(board->gameOvers, c.ends ? 1 : 0) << c.mode;
        EXPECT_EQ(board->mTimeUp, c.ends) << c.mode;
        EXPECT_FALSE(board->mPaused);
        EXPECT_FALSE(app->mRewardedVideoController->ContinuesAvailable());
        EXPECT_EQ(app->mContinueRounds, 1);
        EXPECT_FALSE(app->mContinueOffered);
        app->RemoveBoard();
    }
    // Without a board (gone while the dialog was open) nothing else happens,
    // and another mode's board is left alone.
    app->DoDigBoardGameOverIAPDialog(0);
    app->DialogButtonDepress(53, 1001);
    EXPECT_FALSE(app->mContinueOffered);
    auto* other = new EndingBoard();
    StartBoard(3, other);
    app->mGameMode = 0;
    app->DoDigBoardGameOverIAPDialog(0);
    app->DialogButtonDepress(53, 1001);
    EXPECT_EQ(other->gameOvers, 0);
}

// The offer that the badges' CONTINUE makes (interface state 4) stands away
// from the board, whose game-over count runs only in game: declining it leads
// on to the end-game menu at once. In game the board's count leads there.
TEST_F(Qv3AppDialogsTest, DecliningTheContinueOverTheBadgesLeadsToTheEndGameMenu) {
    for (const int state : {4, 21}) {
        StartBoard(0, new EndingBoard());
        app->mRewardedVideoController->ResetContinues();
        app->mInterfaceState = state;
        app->DoDigBoardGameOverIAPDialog(0);
        app->DialogButtonDepress(53, 1001);
        EXPECT_EQ(app->mInterfaceState, state == 4 ? 3 : 21) << state;
        app->RemoveBoard();
    }
}

TEST_F(Qv3AppDialogsTest, AcceptingTheContinueGrantsOnTheNextControllerUpdate) {
    for (bool owned : {true, false}) {
        gAppNoAdPurchased = owned;
        app->mAdController->mPlacement.clear();
        Board* board = StartBoard(4);
        app->mInterfaceState = 3;
        app->DoDigBoardGameOverIAPDialog(0);
        app->DialogButtonDepress(53, 1000);
        // With no ad to show, the continue is granted all the same.
        EXPECT_EQ(app->mAdController->mPendingReward, 1) << owned;
        EXPECT_EQ(app->mRewardedVideoPlacement, owned ? "" : "GameOver_Boost");
        EXPECT_EQ(app->mAdController->mPlacement, owned ? "" : "GameOver_IronSource");
        app->mAdController->Update();
        EXPECT_EQ(app->mAdController->mPendingReward, -1);
        EXPECT_EQ(app->mInterfaceState, 21); // back in the game
        EXPECT_EQ(app->mBoard, board);
        app->RemoveBoard();
        app->mRewardedVideoPlacement.clear();
    }
    // A grant for a board that has gone is dropped.
    app->mAdController->ResumeSSRewardedVideo(true);
    app->mAdController->Update();
    EXPECT_EQ(app->mBoard, nullptr);
}

TEST_F(Qv3AppDialogsTest, TheContinueOfferShowsItsModesTextPictureAndButtons) {
    Image* time = BindOwned(CelImage(8, 8, 1, 1, 0xFF0000FF));
    Image* butterfly = BindOwned(CelImage(8, 8, 1, 1, 0xFF00FF00));
    Image* shuffle = BindOwned(CelImage(8, 8, 1, 1, 0xFFFF0000));
    IMAGE_DM_BONUS_BTN_TIME_30 = time;
    IMAGE_DM_BONUS_BTN_BUTTERFLY = butterfly;
    IMAGE_DM_BONUS_BTN_SHUFFLE = shuffle;
    struct Case {
        int mode;
        bool owned;
        std::wstring lines;
        Image* picture;
        std::wstring first;
    };
    const Case cases[] = {
        {0, false, L"View an ad to shuffle the board and keep playing.", shuffle, L"WATCH AN AD"},
        {6, true, L"Shuffle the board and keep playing?", shuffle, L"CONTINUE"},
        {5, false, L"View an ad and continue fighting the Ice Storm!", shuffle, L"WATCH AN AD"},
        {3, true, L"Rescue the butterfly and keep playing?", butterfly, L"CONTINUE"},
        {2, false, L"View an ad and earn 30 extra seconds on the game timer.", time, L"WATCH AN AD"},
        {4, true, L"Keep playing for 30 extra seconds?", time, L"CONTINUE"},
        {1, false, L"View an ad and earn 30 extra seconds on the game timer.", nullptr, L"WATCH AN AD"},
    };
    for (const Case& c : cases) {
        app->mGameMode = c.mode;
        gAppNoAdPurchased = c.owned;
        Qv3Dialog* dialog = app->DoDigBoardGameOverIAPDialog(0);
        EXPECT_EQ(dialog->mId, 53);
        EXPECT_EQ(Header(dialog), L"CONTINUE?");
        EXPECT_EQ(Lines(dialog), c.lines) << c.mode;
        EXPECT_EQ(dialog->mDecorCount, c.picture != nullptr ? 1 : 0) << c.mode;
        if (c.picture != nullptr) {
            EXPECT_EQ(dialog->mDecorImages[0], c.picture);
        }
        EXPECT_EQ(Button(dialog->mFirstButton)->mLabel, c.first);
        EXPECT_EQ(Button(dialog->mSecondButton)->mLabel, L"NO THANKS");
        EXPECT_EQ(dialog->mButtons[1], dialog->mFirstButton);
        app->KillDialog(53);
    }
    IMAGE_DM_BONUS_BTN_TIME_30 = IMAGE_DM_BONUS_BTN_BUTTERFLY = IMAGE_DM_BONUS_BTN_SHUFFLE = nullptr;
}

} // namespace
} // namespace gametest
