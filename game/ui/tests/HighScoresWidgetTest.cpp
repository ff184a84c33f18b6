/*
 * Fills a score table, opens the widget on it and checks the rows' labels, pictures and scroll
 * position. The fixture's profile is the current player, and a row counts as that player's when it
 * is marked as a player entry and bears the same profile id. Opening the list can also write back:
 * such rows take the profile's present name and picture, and the scores are then saved.
 */
#include <climits>

#include "game/board/LayoutConstants.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Label.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class HighScoresWidgetTest : public GameAppTest {
protected:
    HighScoresWidgetTest() {
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        profile.mName = L"Zoe";
        profile.mProfileId = 4;
        profile.SetProfilePictureId(3);
        app->mProfile = &profile;
        app->mHighScoreMgr = &scores;
        // The table is found by the heading of mode 0, and Open selects mode 0, so the widget
        // shows the rows filled here. Scores fall by 10 a row: row 3 has 970.
        table = scores.GetOrCreateTable(app->GetModeHeading(0));
        for (int i = 0; i < HighScoreTable::kEntries; ++i) {
            table->mEntries[i].mName = L"P" + std::to_wstring(i);
            table->mEntries[i].mScore = 1000 - i * 10;
        }
    }
    ~HighScoresWidgetTest() override {
        // The profile and the scores die with this fixture, before its base, so the application
        // must let go of both.
        app->mProfile = nullptr;
        app->mHighScoreMgr = nullptr;
    }

    HighScoresWidget* Open() {
        HighScoresWidget* widget =
            Add(std::make_unique<HighScoresWidget>(TRect<int>(10, 10, 400, 300), false, 0), 10, 10, 400, 300);
        widget->SetMode(0);
        return widget;
    }

    Profile profile;
    HighScoreMgr scores;
    HighScoreTable* table;
};

TEST_F(HighScoresWidgetTest, TheCurrentPlayersRowsTakeTheNewNameAndAreSavedOnce) {
    for (int row : {2, 6}) {
        table->mEntries[row].mPlayerEntry = true;
        table->mEntries[row].mProfileId = 4;
        table->mEntries[row].mName = L"Zed";
    }
    HighScoresWidget* widget = Open();
    // Two rows changed, yet one save covers them.
    EXPECT_EQ(app->highscoreSaves, 1);
    EXPECT_EQ(table->mEntries[6].mName, L"Zoe");
    EXPECT_EQ(table->mEntries[2].mPicture, 3);
    EXPECT_EQ(widget->mContainer->mNameLabels[2]->mText, L"Zoe");
    // Of the player's rows 2 and 6, the first one found from the top is the one kept.
    EXPECT_EQ(widget->mContainer->mUserRow, 2);
    EXPECT_EQ(widget->mContainer->mPlaceLabels[9]->mText, L"10.");
    EXPECT_EQ(widget->mContainer->mScoreLabels[0]->mText, L"1,000");
    widget->LinkUpAssets(); // nothing changed since: no second save
    EXPECT_EQ(app->highscoreSaves, 1);
    DrawScreen();
}

TEST_F(HighScoresWidgetTest, HostileStoredValuesAreShownSafely) {
    // This entry has the player's id but does not set mPlayerEntry, and the checks below find its
    // own name still in place.
    table->mEntries[0] = {.mName = L"%n%s^FF0000^ and a name far too long to fit",
                          .mScore = INT_MAX,
                          .mNew = true,
                          .mProfileId = 4,
                          .mPicture = 77};
    table->mEntries[1] = {.mName = L"", .mScore = -5, .mProfileId = -1, .mPicture = -3};
    HighScoresWidget* widget = Open();
    HighScoresContainer* rows = widget->mContainer;
    // Name and score fit the width: the name is cut with an ellipsis.
    const std::wstring name = rows->mNameLabels[0]->mText;
    // The percent signs and the caret come through as plain characters, neither formatted nor
    // taken as a colour code.
    EXPECT_EQ(name.substr(0, 5), L"%n%s^");
    EXPECT_EQ(name.substr(name.size() - 3), L"...");
    EXPECT_LE(font.StringWidth(name) + font.StringWidth(rows->mScoreLabels[0]->mText), rows->mMaxNameWidth);
    // Picture indexes outside the 30 pictures show none.
    EXPECT_EQ(rows->mPictures[0]->GetImage(), nullptr);
    EXPECT_FALSE(rows->mPictures[0]->mVisible);
    EXPECT_FALSE(rows->mPictures[1]->mVisible);
    EXPECT_EQ(rows->mNewRow, 0);
    // Clears the mark in both places, the list's row number and the stored entry.
    widget->UnNewScore();
    EXPECT_EQ(rows->mNewRow, -1);
    EXPECT_FALSE(table->mEntries[0].mNew);
    DrawScreen();
}

TEST_F(HighScoresWidgetTest, WithoutThePlayerTheListCentresOnTheFirstRow) {
    HighScoresWidget* widget = Open();
    EXPECT_EQ(widget->mContainer->mUserRow, 0);
    widget->CenterOnUser();
    EXPECT_EQ(widget->mContainer->mY, 0); // (0 + 1) * item - height / 2 is below 0
    // The row is marked after the list was opened, so the assets must be linked again before
    // centring can find it.
    table->mEntries[9].mPlayerEntry = true;
    table->mEntries[9].mProfileId = 4;
    widget->LinkUpAssets();
    widget->CenterOnUser();
    // The bottom of row 9 less half the height of 300, plus the offset, but no further than the
    // end of the list. The container moves up, so its position is the negative.
    const int y = std::min(10 * HIGHSCORESWIDGET_ITEM_HEIGHT - 300 / 2 + HIGHSCORESWIDGET_SCROLL_TO_OFFSET,
                           widget->mContainer->mHeight - widget->mScrollWidget->mHeight);
    EXPECT_EQ(widget->mContainer->mY, -y);
}

} // namespace
} // namespace gametest
