/*
 * A dialog for typing in a code, built on the general dialog with one edit field added. The field
 * reports to the dialog, which filters each typed character and treats the field's text event as a
 * press of button 1000. Size and vertical place come from layout constants, not from the caller.
 */
#include "game/services/RedeemCodeDialog.h"

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

RedeemCodeDialog::RedeemCodeDialog()
    : Qv3Dialog(kId, true, Localised(5017, L"Enter Code"), L"", L"", 2, 3, 3, 19),
      mTextboxYOffset(WELCOME_DIALOG_TEXTBOX_Y_OFFSET), mEditWidget(new Qv3EditWidget(1, this)) {
    if (FONT_SUBHEADER != nullptr) mEditWidget->SetFont(FONT_SUBHEADER);
    mEditWidget->SetColor(0, Color(0, 0, 0, 0));
    mEditWidget->SetColor(1, Color(0, 0, 0, 0));
    mEditWidget->SetColor(2, Color::White);
    mEditWidget->SetColor(3, Color::White);
    mEditWidget->SetColor(4, Color::Black);
    mEditWidget->mCharLimit = kMaxChars;
    mEditWidget->mSelectionOffsetX = -5;
    mEditWidget->SetText(L"", true);
    AddWidget(mEditWidget);
    LinkUpAssets();
    Qv3Widget::DisableWidget(mCloseButton, true);
}

int RedeemCodeDialog::GetPreferredHeight(int) { return NEWUSERDIALOG_HEIGHT; }

void RedeemCodeDialog::Resize(int x, int y, int, int height) {
    Qv3Dialog::Resize(x, y, NEWUSERDIALOG_WIDTH, height);
    // The base call lays out the dialog's own parts at the fixed width; this second call then
    // moves the dialog to its fixed top, whatever y was asked for.
    Widget::Resize(mX, NEWUSERDIALOG_Y, mWidth, mHeight);
    // The field is centred: in a dialog 400 wide, a field of 300 starts at x 50. Its top is
    // measured up from the bottom edge, 2.5 offsets high.
    mEditWidget->Resize((mWidth - NEWUSERDIALOG_TEXTBOX_WIDTH) / 2, static_cast<int>(mHeight - 2.5 * mTextboxYOffset),
                        NEWUSERDIALOG_TEXTBOX_WIDTH, EDITWIDGET_HEIGHT);
    mHeaderLabel->Resize(mWidth / 2, NEWUSERDIALOG_HEADING_Y, 0, 0);
}

void RedeemCodeDialog::LinkUpAssets() {
    Qv3Dialog::LinkUpAssets();
    mMessageLabel->SetTextBlock(TRect<int>(DIALOGBOX_MESSAGE_PADDING_X, WELCOME_DIALOG_MESSAGE_Y,
                                           mWidth - 2 * DIALOGBOX_MESSAGE_PADDING_X, mHeight - WELCOME_DIALOG_MESSAGE_Y),
                                false);
}

void RedeemCodeDialog::Draw(Graphics* g) {
    Qv3Widget::DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 0, 0, nullptr);
    Qv3Widget::DrawDividerCentered(g, mWidth / 2, NEWUSERDIALOG_DIVIDER_Y, false);
}

void RedeemCodeDialog::SlideInFinished() {
    // Focus waits until the slide has ended, and is skipped if the dialog no longer has a manager.
    if (mManager != nullptr) mManager->SetFocus(mEditWidget);
    Qv3Dialog::SlideInFinished();
}

void RedeemCodeDialog::Kill() {
    Qv3Dialog::Kill();
    mEditWidget->LostFocus(); // hides the on-screen keyboard
}

bool RedeemCodeDialog::AllowChar(int, wchar_t c) {
    const bool listed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == 8;
    // A listed character also needs a width in the field's font; without a font nothing is
    // accepted.
    return listed && mEditWidget->mFont != nullptr && mEditWidget->mFont->CharWidth(c) != 0;
}

void RedeemCodeDialog::EditWidgetText(int, const std::wstring&) { ButtonDepress(1000); }

} // namespace Vilo
