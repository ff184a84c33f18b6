/*
 * Drives a NewUserDialog inside the test application and checks which characters its name field
 * takes, how capitals and length are handled, and how Return answers the form. The fixture has to
 * bind the fonts before a dialog is built. Open registers the dialog and focuses its field, Type
 * and Play feed in scripted input, and RunFor gives the application time to handle it before the
 * assertions read the dialog's state.
 */
#include <climits>

#include "game/board/LayoutConstants.h"
#include "game/ui/Label.h"
#include "game/ui/NewUserDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

// The test font, without a glyph for 'Q'.
class NoQFont : public TestFont {
public:
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        // A width of 0 stands for a missing glyph, so "AQB" measures 20, not 30.
        for (wchar_t c : text) width += c == 1 || c == L'Q' ? 0 : 10;
        return width;
    }
    // Measuring through StringWidth keeps both calls agreed on which characters have no width.
    int CharWidth(wchar_t c) override { return StringWidth(std::wstring(1, c)); }
    // A copy has to keep these overrides, or it would measure 'Q' by the base class's rule.
    Font* Duplicate() override { return new NoQFont(*this); }
};

class NewUserDialogTest : public GameAppTest {
protected:
    NewUserDialogTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_SUBHEADER);
        FONT_DIALOG = &noQ;
    }
    // The global points at a member of this fixture, so it is cleared before noQ is destroyed.
    ~NewUserDialogTest() override { FONT_DIALOG = nullptr; }

    NewUserDialog* Open(bool rename, bool withButtons) {
        auto* dialog = new NewUserDialog(rename, withButtons);
        app->AddDialog(dialog->mId, dialog);
        manager()->SetFocus(dialog->mNameEdit);
        return dialog;
    }
    // The text is pasted into the JSON script unescaped, so it must not hold a quote or a
    // backslash.
    void Type(const std::string& text) {
        Play((R"([{"t": 0, "text": ")" + text + R"("}])").c_str());
        RunFor(50);
    }

    NoQFont noQ;
};

TEST_F(NewUserDialogTest, OnlyTheNameCharactersTheFontCanDrawAreTaken) {
    NewUserDialog* dialog = Open(false, true);
    const struct {
        wchar_t c;
        bool allowed;
    } cases[] = {{L'A', true},  {L'z', true},  {L'7', true},  {L' ', true},  {L'!', true},  {L'?', true},
                 {L'@', true},  {L'#', true},  {L'(', true},  {L'\u00e9', false}, {L'-', false}, {L'.', false},
                 {L'_', false}, {L'\'', false}, {L'"', false}, {L'Q', false}}; // 'Q': no glyph in this font
    for (const auto& c : cases) EXPECT_EQ(dialog->AllowChar(1, c.c), c.allowed) << static_cast<int>(c.c);
    int count = 0;
    // The count over 12288 code points notices a character added to or dropped from the set even
    // if the table above does not name it.
    for (wchar_t c = 0; c < 0x3000; ++c) count += NewUserDialog::IsNameChar(c);
    EXPECT_EQ(count, 72);
}

TEST_F(NewUserDialogTest, TheFirstLetterIsCapitalisedOnceAndTheFieldHoldsTwelve) {
    NewUserDialog* dialog = Open(false, true);
    EXPECT_EQ(dialog->GetName(), L"Player"); // selected whole: typing replaces it
    // The '-', '.' and '_' are dropped on the way in, and only the leading 'j' is changed.
    Type("j-o.h_n");
    EXPECT_EQ(dialog->GetName(), L"John");
    dialog->mNameEdit->SetText(L"", false);
    Type("kim");
    EXPECT_EQ(dialog->GetName(), L"kim"); // used up
    dialog->mNameEdit->SetText(L"", false);
    // Thirteen letters are typed, so the 'm' finds the field full.
    Type("abcdefghijklm");
    EXPECT_EQ(dialog->GetName(), L"abcdefghijkl");
    // The form keeps its y and width whatever a resize asks.
    dialog->Resize(5, 5, 10, 250);
    EXPECT_EQ(dialog->mY, NEWUSERDIALOG_Y);
    EXPECT_EQ(dialog->mWidth, NEWUSERDIALOG_WIDTH);
    // The field's y is counted up from the bottom edge, so it moves with the height.
    EXPECT_EQ(dialog->mNameEdit->mY, dialog->mHeight - WELCOME_DIALOG_TEXTBOX_Y_OFFSET);
}

TEST_F(NewUserDialogTest, ReturnInTheRenameFormSubmitsAndABlankNameKeepsTheDialogOpen) {
    NewUserDialog* rename = Open(true, false);
    EXPECT_TRUE(rename->mButtons.empty());
    EXPECT_TRUE(rename->mCloseButton->mDisabled);
    // A space is an allowed character, so it is the submit that has to refuse this name.
    Type("   ");
    Play(R"([{"t": 0, "key": 13}])");
    RunFor(50);
    EXPECT_EQ(rename->mAnswer, INT_MAX); // refused, may be answered again
    EXPECT_FALSE(rename->mKilled);
    EXPECT_EQ(rename->mMessageLabel->mText, L"You must enter a valid name!");
    Type("Bo");
    Play(R"([{"t": 0, "key": 13}])");
    RunFor(50);
    EXPECT_EQ(rename->mAnswer, 1000);
    EXPECT_TRUE(rename->mKilled);
    EXPECT_NE(manager()->mFocusWidget, rename->mNameEdit);
}

} // namespace
} // namespace gametest
