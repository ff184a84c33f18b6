/*
 * Builds a name form around a single edit field and polices what goes into it. AllowChar filters
 * characters against the font and the permitted set, AllowText raises the first letter, and
 * EditWidgetText turns a confirmed field into a press of button 1000, so the keyboard and the
 * buttons share one path. Focus goes to the field once the slide-in has finished and is given up
 * in Kill.
 */
#include "game/ui/NewUserDialog.h"

#include <cwctype>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

NewUserDialog::NewUserDialog(bool rename, bool withButtons)
    : Qv3Dialog(rename ? 2 : 1, true, rename ? Localised(3414, L"EDIT NAME") : Localised(303, L"WELCOME!"), L"", L"",
                withButtons ? 2 : 0, 3, 3, 19),
      mNameEdit(new Qv3EditWidget(1, this)), mTextboxYOffset(WELCOME_DIALOG_TEXTBOX_Y_OFFSET) {
    if (FONT_DIALOG != nullptr) mNameEdit->SetFont(FONT_DIALOG);
    mNameEdit->SetColor(0, Color(0, 0, 0, 0));
    mNameEdit->SetColor(1, Color(0, 0, 0, 0));
    mNameEdit->SetColor(2, Color::White);
    mNameEdit->SetColor(3, Color::White);
    mNameEdit->SetColor(4, Color::Black);
    mNameEdit->mCharLimit = Profile::MAX_CHARS;
    mNameEdit->mTextX -= 5;
    mNameEdit->SetText(L"Player", true);
    AddWidget(mNameEdit);
    mMessageLabel->SetFont(FONT_SUBHEADER);
    mMessageLabel->SetText(Localised(305, L"Enter your name:"));
    LinkUpAssets();
    Qv3Widget::DisableWidget(mCloseButton, true);
    Resize(0, 0, NEWUSERDIALOG_WIDTH, NEWUSERDIALOG_HEIGHT);
}

int NewUserDialog::GetPreferredHeight(int) { return NEWUSERDIALOG_HEIGHT; }

// Only the height is taken from the caller; the position and width are fixed by the layout
// constants. The base call lays the dialog out first, then Widget::Resize moves the result to its
// fixed y without a second layout.
void NewUserDialog::Resize(int, int, int, int height) {
    Qv3Dialog::Resize(0, 0, NEWUSERDIALOG_WIDTH, height);
    Widget::Resize(mX, NEWUSERDIALOG_Y, mWidth, mHeight);
    // The offset counts up from the bottom edge: with a height of 300 and an offset of 100 the
    // field starts at y 200.
    mNameEdit->Resize((mWidth - NEWUSERDIALOG_TEXTBOX_WIDTH) / 2, mHeight - mTextboxYOffset, NEWUSERDIALOG_TEXTBOX_WIDTH,
                      EDITWIDGET_HEIGHT);
    mHeaderLabel->Resize(mWidth / 2, NEWUSERDIALOG_HEADING_Y, 0, 0);
}

void NewUserDialog::LinkUpAssets() {
    Qv3Dialog::LinkUpAssets();
    mMessageLabel->SetTextBlock(TRect<int>(DIALOGBOX_MESSAGE_PADDING_X, WELCOME_DIALOG_MESSAGE_Y,
                                           mWidth - 2 * DIALOGBOX_MESSAGE_PADDING_X, mHeight - WELCOME_DIALOG_MESSAGE_Y),
                                false);
}

void NewUserDialog::Draw(Graphics* g) {
    Qv3Widget::DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 0, 0, nullptr);
    Qv3Widget::DrawDividerCentered(g, mWidth / 2, NEWUSERDIALOG_DIVIDER_Y, false);
}

void NewUserDialog::SlideInFinished() {
    if (mManager != nullptr) mManager->SetFocus(mNameEdit);
}

void NewUserDialog::Kill() {
    Qv3Dialog::Kill();
    // Focus is dropped only if this field still holds it, so a widget that has taken it meanwhile
    // keeps it.
    if (mManager != nullptr && mManager->mFocusWidget == mNameEdit) mManager->SetFocus(nullptr);
}

void NewUserDialog::EditWidgetText(int, const std::wstring&) { ButtonDepress(1000); }

bool NewUserDialog::IsNameChar(wchar_t c) {
    // Plain ASCII ranges: 26 + 26 letters, 10 digits and the space, with the nine signs below
    // making 72. An accented letter such as é is refused.
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L' ') return true;
    for (wchar_t sign : {L'!', L'@', L'#', L'$', L'%', L'&', L'(', L')', L'?'})
        if (c == sign) return true;
    return false;
}

bool NewUserDialog::AllowChar(int, wchar_t c) {
    // The font test comes first because the width test needs a font; without one no character is
    // accepted. A character with no width in the font is refused too, since it could not be seen
    // in the name.
    return mNameEdit->mFont != nullptr && mNameEdit->mFont->CharWidth(c) > 0 && IsNameChar(c);
}

bool NewUserDialog::AllowText(int, const std::wstring& text) {
    // Works once per dialog: "b" becomes "B", but if that is deleted and "c" typed, it stays "c".
    // A digit first also uses up the one chance. Text that arrives longer than one character is
    // left as it is.
    if (text.size() == 1 && !mFirstCharCapitalised) {
        mNameEdit->mText[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[0])));
        mFirstCharCapitalised = true;
    }
    return true;
}

} // namespace Vilo
