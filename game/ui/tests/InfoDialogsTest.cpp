/*
 * Builds the quest help, Zen information and usage sharing dialogs and checks their texts, layout
 * and buttons. The fixture lends the application a board and a profile, and the dialogs read their
 * content from these and from the language tables while they are constructed, so each test sets
 * its parameters first. Some tests also draw a dialog into an image, to look for the quest clock
 * or to catch the lines of text. Button presses are followed into the profile, the pending address
 * and the dialog's killed mark.
 */
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/QuestHelpDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/UsageSharingDialog.h"
#include "game/ui/ZenInfoDialog.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

// Lets a test choose the time limit; 0 stands for a quest without a clock.
class QuestBoard : public Board {
public:
    int GetTimeLimit() override { return timeLimit; }
    int timeLimit = 0;
};

class InfoDialogsTest : public GameAppTest {
protected:
    InfoDialogsTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        app->mBoard = &board;
        app->mProfile = &profile;
    }
    // Both members are destroyed before the base fixture, so the application may not keep pointers
    // to them.
    ~InfoDialogsTest() override {
        app->mBoard = nullptr;
        app->mProfile = nullptr;
    }

    QuestBoard board;
    Profile profile;
};

TEST_F(InfoDialogsTest, QuestHelpStandsOverTheBoardAndShowsItsTexts) {
    board.mParams["TitleText"] = L"Gem Rush";
    auto* dialog = new QuestHelpDialog();
    // The constructor has registered the dialog under id 40 by itself; no AddDialog call is
    // needed, unlike for the Zen and usage sharing dialogs.
    EXPECT_EQ(app->GetDialog(40), dialog);
    EXPECT_EQ(dialog->mHeaderLabel->mText, L"Gem Rush");
    // With neither QuestHelp nor HelpText set, the dialog falls back to this text.
    EXPECT_EQ(dialog->mMessageLabel->mText,
              L"This Quest needs help text. Insert a HelpText parameter in the appropriate quest .XML file");
    // Lengths are given in 1200ths of the art resolution. Multiplying before dividing matters in
    // whole numbers: 600 * 1000 / 1200 is 500, while 600 / 1200 would already be 0.
    const int A = app->mArtRes;
    EXPECT_EQ(dialog->mWidth, A * 1000 / 1200);
    EXPECT_EQ(dialog->mX, A * board.GetBoardCenterX() / 1200 - dialog->mWidth / 2);
    EXPECT_EQ(dialog->mY, board.mHeight / 2 - dialog->mHeight / 2 - A / 12);
    EXPECT_EQ(dialog->mZoomCenterX, A * board.GetUICenterX() / 1200);
    EXPECT_EQ(dialog->mZoomCenterY, A * 820 / 1200);
    ASSERT_EQ(dialog->mButtons.size(), 1u);
    EXPECT_EQ(dialog->mButtons[0]->mLabel, L"OK");
}

TEST_F(InfoDialogsTest, QuestHelpShowsAQuestsHelpElseAMainModesHelpText) {
    // The last case sets both texts and shows that QuestHelp wins.
    const struct {
        const wchar_t* questHelp;
        const wchar_t* helpText;
        const wchar_t* shown;
    } cases[] = {{L"Clear 40 raze", L"", L"Clear 40 raze"},
                 {L"", L"Deal a card with every match", L"Deal a card with every match"},
                 {L"Clear 40 raze", L"Deal a card with every match", L"Clear 40 raze"}};
    for (const auto& c : cases) {
        // Parameters stay on the board between rounds, so a text from the last case would
        // otherwise show through.
        board.mParams.clear();
        // An empty entry leaves the key out altogether instead of storing an empty text.
        if (*c.questHelp != 0) board.mParams["QuestHelp"] = c.questHelp;
        if (*c.helpText != 0) board.mParams["HelpText"] = c.helpText;
        auto dialog = std::make_unique<QuestHelpDialog>();
        EXPECT_EQ(dialog->mMessageLabel->mText, c.shown);
        // The unique_ptr destroys the dialog at the end of the round, so the application has to
        // let go of it before that.
        app->KillDialog(40, true, false);
    }
}

TEST_F(InfoDialogsTest, ATimedQuestShowsItsClock) {
    BindImage(IMAGE_CLOCK_ICON, CelImage(20, 20, 1, 1, Argb(0, 200, 0)));
    board.mParams["HelpText"] = L"Match them all";
    for (int limit : {0, 90}) {
        board.timeLimit = limit;
        auto dialog = std::make_unique<QuestHelpDialog>();
        EXPECT_EQ(dialog->mMessageLabel->mText, L"Match them all");
        Step(200); // fully open
        MemoryImage target;
        target.Create(dialog->mWidth, dialog->mHeight);
        Graphics g(&target);
        dialog->Draw(&g);
        // The clock's middle lies 170 units in from the right edge. The icon is 20 pixels high, so
        // a point 8 above the dialog's middle still falls on it.
        const int x = dialog->mWidth - app->mArtRes * 170 / 1200, y = dialog->mHeight / 2;
        // Comparing with the condition tests both ways: green with a limit of 90, and no green
        // with 0.
        EXPECT_EQ(widgettest::ColorNear(target.GetBits()[(y - 8) * target.GetWidth() + x], Argb(0, 200, 0)), limit > 0)
            << limit;
        app->KillDialog(40, true, false);
    }
}

// The lines of text drawn on a target, with where each lies.
class DrawnLines : public TextObserver {
public:
    // Listens from construction to destruction, so where it is declared decides which drawing it
    // sees.
    explicit DrawnLines(MemoryImage* target) : mTarget(target) { Graphics::SetTextObserver(this); }
    ~DrawnLines() { Graphics::SetTextObserver(nullptr); }
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& line,
                   const Color&) override {
        // Text drawn to another image is left out.
        if (g.mDestination == mTarget) lines.push_back({text, line});
    }
    std::vector<std::pair<std::wstring, TRect<int>>> lines;
    MemoryImage* mTarget;
};

// A timed quest's help wraps left of its clock: no line runs under its picture.
TEST_F(InfoDialogsTest, ATimedQuestsHelpKeepsLeftOfItsClock) {
    // At 100 pixels wide the clock takes real room from the text, and half of it is the 50
    // subtracted below.
    BindImage(IMAGE_CLOCK_ICON, CelImage(100, 100, 1, 1, Argb(0, 200, 0)));
    board.mParams["HelpText"] =
        L"Dig down through the mine by matching gems next to the dirt, and bring up gold and treasure before the "
        L"time runs out.";
    board.timeLimit = 90;
    auto dialog = std::make_unique<QuestHelpDialog>();
    Step(200); // fully open
    MemoryImage target;
    target.Create(dialog->mWidth, dialog->mHeight);
    Graphics g(&target);
    dialog->Draw(&g);
    // The help as its label draws it, where it lies on the dialog.
    Label* help = dialog->mMessageLabel;
    // Declared after the dialog has drawn itself, so it catches just the label's own lines and not
    // the heading or the button.
    DrawnLines drawn(&target);
    // Moves the origin to the label, so that its lines can be compared with the clock's edge in
    // the dialog's coordinates.
    g.Translate(help->mX, help->mY);
    help->Draw(&g);
    const int clockLeft = dialog->mWidth - app->mArtRes * 170 / 1200 - 50;
    // More than one line proves that the text did wrap; a single short line would pass the check
    // below without testing it.
    EXPECT_GT(drawn.lines.size(), 1u);
    for (const auto& [text, line] : drawn.lines)
        EXPECT_LE(line.x + line.width, clockLeft) << std::string(text.begin(), text.end());
    app->KillDialog(40, true, false);
}

TEST_F(InfoDialogsTest, LocalisedFormatsAreUsedOnlyWhenTheirArgumentsMatch) {
    // A translation may change the punctuation or use fewer arguments, but each conversion must
    // suit the argument it receives: %s where a number is passed would read it as a pointer. The
    // %n case is refused as well, and a refused text gives way to the built-in format.
    const struct {
        const wchar_t* localised;
        const wchar_t* used;
    } cases[] = {{L"%d.%02d", L"%d.%02d"}, {L"%s:%d", L"%d:%02d"}, {L"%n", L"%d:%02d"}, {L"%d", L"%d"}};
    for (const auto& c : cases) {
        app->mLocalisedStrings.SetString(419, c.localised, true);
        EXPECT_EQ(LocalisedFormat(419, L"%d:%02d"), c.used) << c.localised;
    }
}

TEST_F(InfoDialogsTest, ZenInfoHasItsLinesAndAContinueButtonOfLook5) {
    auto* dialog = new ZenInfoDialog();
    app->AddDialog(44, dialog);
    EXPECT_EQ(dialog->mHeaderLabel->mText, L"ZEN");
    ASSERT_EQ(dialog->mButtons.size(), 1u);
    // The list holds the buttons by a base type, and the look can be read only from the derived
    // one. A failed cast gives null, which the assertion stops before it is used.
    auto* button = dynamic_cast<Qv3Button*>(dialog->mButtons[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mLabel, L"CONTINUE");
    EXPECT_EQ(button->GetType(), 5);
    // The third line of the message, two line heights down. Its left edge moves right by the
    // bullet's width and its width shrinks by as much, so the right edge stays in line.
    EXPECT_EQ(dialog->mBullet2Label->GetTextBlock(),
              TRect<int>(ZENINFODIALOG_MSG_LEFT_X + ZENINFODIALOG_GEM_BULLET_WIDTH,
                         ZENINFODIALOG_MSG_START_Y + 2 * ZENINFODIALOG_MSG_HEIGHT,
                         ZENINFODIALOG_MSG_WIDTH - ZENINFODIALOG_GEM_BULLET_WIDTH, ZENINFODIALOG_MSG_HEIGHT));
    EXPECT_EQ(dialog->mNoteLabel->mText, L"Headphones are recommended");
    EXPECT_EQ(dialog->mX, app->mWidth / 2 - dialog->mWidth / 2);
}

TEST_F(InfoDialogsTest, UsageSharingGreysTheChoiceInForceAndItsLinkAsksBeforeLeaving) {
    for (bool sharing : {false, true}) {
        // Set before the dialog is built, since the constructor decides which answer is greyed: ON
        // while sharing, OFF while not.
        profile.mUsageSharing = sharing;
        UsageSharingDialog dialog;
        EXPECT_EQ(dialog.mButton1->mDisabled, sharing);
        EXPECT_EQ(dialog.mButton2->mDisabled, !sharing);
        EXPECT_EQ((sharing ? dialog.mButton1 : dialog.mButton2)->GetType(), 6);
    }
    profile.mUsageSharing = false;
    {
        // The texts of the player's language; missing keys give empty texts.
        UsageSharingDialog english;
        EXPECT_EQ(english.mHeaderLabel->mText, L"USAGE SHARING");
        EXPECT_EQ(english.mBodyLinkLabel->mText, L"Privacy and Cookie Policy ");
        EXPECT_EQ(english.mButton1->mLabel, L"ON");
        EXPECT_EQ(english.mButton2->mLabel, L"OFF");
        // An empty table local to this block; the application's pointer is set back to the English
        // one before the block ends.
        Qv3App::TextMap none;
        app->mDefaultTexts = &none;
        UsageSharingDialog missing;
        EXPECT_EQ(missing.mHeaderLabel->mText, L"");
        EXPECT_EQ(missing.mButton1->mLabel, L"");
        app->mDefaultTexts = &Qv3App::englishInfo_map;
    }
    app->mLocalisedStrings.SetString(3582, L"https://privacy.test/policy", true);
    auto* dialog = new UsageSharingDialog();
    app->AddDialog(52, dialog);
    // The three body parts stacked without gaps.
    const TRect<int> top = dialog->mBodyTopLabel->GetTextBlock(), link = dialog->mBodyLinkLabel->GetTextBlock(),
                     bottom = dialog->mBodyBottomLabel->GetTextBlock();
    // Each part must begin on the exact row where the one before it ends, and the link's touch
    // area must start level with the words it covers.
    EXPECT_EQ(link.y, top.y + top.height);
    EXPECT_EQ(bottom.y, link.y + link.height);
    EXPECT_EQ(dialog->mLink->GetRect().y, link.y);

    dialog->mLink->mListener->ButtonDepress(0);
    EXPECT_EQ(app->mPendingURL, "https://privacy.test/policy");
    // Following the link only stores the address and opens dialog 51 to ask; the sharing dialog
    // stays open behind it.
    EXPECT_NE(app->GetDialog(51), nullptr);
    EXPECT_FALSE(dialog->mKilled);
    // The close button closes without changing the choice.
    dialog->ButtonDepress(1002);
    EXPECT_TRUE(dialog->mKilled);
    EXPECT_FALSE(profile.mUsageSharing);
}

// In every language the game speaks, and with a body longer than any, the
// two answers stand side by side under the text, inside the inner border of
// the background (as far in from its sides and bottom as the menus'
// insides reach), the dialog growing taller than its designed height only
// when the body needs it.
TEST_F(InfoDialogsTest, UsageSharingAnswersStandUnderTheBodyInsideTheBorder) {
    // A copy, so that lengthening the body leaves the shared English table as it was for other
    // tests.
    Qv3App::TextMap longer = Qv3App::englishInfo_map;
    longer["UsageSharingBodyTextTop"] = longer["UsageSharingBodyTextTop"] + " " + longer["UsageSharingBodyTextTop"] +
                                        " " + longer["UsageSharingBodyTextTop"];
    const struct {
        const char* name;
        Qv3App::TextMap* texts;
    } cases[] = {{"English", &Qv3App::englishInfo_map}, {"French", &Qv3App::frenchInfo_map},
                 {"German", &Qv3App::germanInfo_map},   {"Italian", &Qv3App::italicInfo_map},
                 {"Spanish", &Qv3App::spanishInfo_map}, {"a body three times as long", &longer}};
    // Filled in the English round and compared in the last one, so English has to stand before the
    // longer text in the table.
    int designedHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->mDefaultTexts = c.texts;
        UsageSharingDialog dialog;
        // The dialog is never added to the application or drawn: its layout is complete once it is
        // constructed.
        const TRect<int> yes = dialog.mButton1->GetRect(), no = dialog.mButton2->GetRect();
        const TRect<int> body = dialog.mBodyBottomLabel->GetTextBlock();
        EXPECT_EQ(yes.y, no.y);
        EXPECT_GT(yes.y, body.y + body.height) << "under the text";
        EXPECT_LT(yes.x + yes.width, no.x) << "apart";
        // The left inset serves as the margin on the right and at the bottom as well.
        EXPECT_GE(yes.x, MENU_INSIDE_CLIPPING_OFFSET_LEFT);
        EXPECT_LE(no.x + no.width, dialog.mWidth - MENU_INSIDE_CLIPPING_OFFSET_LEFT);
        EXPECT_LE(yes.y + yes.height, dialog.mHeight - MENU_INSIDE_CLIPPING_OFFSET_LEFT);
        EXPECT_GE(dialog.mHeight, USAGE_SHARING_DIALOG_HEIGHT);
        if (c.texts == &Qv3App::englishInfo_map) designedHeight = dialog.mHeight;
        if (c.texts == &longer) {
            EXPECT_GT(dialog.mHeight, designedHeight) << "grown for the body";
        }
    }
    EXPECT_EQ(designedHeight, USAGE_SHARING_DIALOG_HEIGHT);
    // The pointer still leads to the local longer table, which ends with this test.
    app->mDefaultTexts = &Qv3App::englishInfo_map;
}

TEST_F(InfoDialogsTest, SharingOnIsStoredInTheProfile) {
    auto* dialog = new UsageSharingDialog();
    app->AddDialog(52, dialog);
    // Set after the dialog is built, so that the true found below can come only from the button.
    profile.mUsageSharing = false;
    // Button 1000 stores the choice and closes the dialog, where 1002 closes it and leaves the
    // choice alone.
    dialog->ButtonDepress(1000);
    EXPECT_TRUE(profile.mUsageSharing);
    EXPECT_TRUE(dialog->mKilled);
}

} // namespace
} // namespace gametest
