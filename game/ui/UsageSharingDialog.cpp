#include "game/ui/UsageSharingDialog.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// The dialog's texts, from the application's text table of the player's language.
std::wstring Text(const char* key) { return gApp != nullptr ? gApp->GetDefaultText(key) : L""; }

Label* BodyLabel(Qv3Dialog* dialog, const std::wstring& text) {
    auto* label = new Label(FONT_DIALOG, text, 0, 0);
    label->SetTextBlockEnabled(true);
    dialog->AddWidget(label);
    return label;
}

} // namespace

void UsageSharingListener::ButtonDepress(int id) {
    if (id != 0 || gApp == nullptr) return;
    // The privacy page's address: the localised text, by default the configured one.
    const std::wstring fallback = gApp->GetString("PrivacyPolicyURL", L"https://legal.qorvin.example/privacy");
    gApp->OpenURLWithWarning(WStringToString(Localised(3582, fallback.c_str())));
}

UsageSharingDialog::UsageSharingDialog()
    : Qv3Dialog(52, true, L"", L"", L"", 1, 3, 4, 19), mLinkListener(std::make_unique<UsageSharingListener>()) {
    mHeaderLabel->SetText(Text("UsageSharingHeaderText"));
    mBodyTopLabel = BodyLabel(this, Text("UsageSharingBodyTextTop"));
    mLink = new Qv3HyperlinkWidget(0, mLinkListener.get());
    mLink->SetFont(FONT_DIALOG);
    mLink->SetLayerColor(0, Qv3Widget::COLOR_HYPERLINK_FILL);
    mLink->mUnderlineRows = 0;
    mLink->mLabel.clear();
    mLink->mLinkHoverColor = Color(0xDDDDFF);
    AddWidget(mLink);
    mBodyLinkLabel = BodyLabel(this, Text("UsageSharingBodyTextLink"));
    mBodyLinkLabel->SetFillWithOutline(Qv3Widget::COLOR_HYPERLINK_FILL);
    mBodyBottomLabel = BodyLabel(this, Text("UsageSharingBodyTextBottom"));
    if (mButtons.size() == 2) {
        mButton1 = dynamic_cast<Qv3Button*>(mButtons[0]);
        mButton2 = dynamic_cast<Qv3Button*>(mButtons[1]);
    }
    if (mButton1 != nullptr && mButton2 != nullptr) {
        mButton1->SetLabel(Text("UsageSharingButton1Text"));
        mButton2->SetLabel(Text("UsageSharingButton2Text"));
        mButton2->SetType(4);
        // The answer already in force cannot be given again.
        const bool sharing = gApp != nullptr && gApp->mProfile != nullptr && gApp->mProfile->mUsageSharing;
        (sharing ? mButton1 : mButton2)->ShowAsChosen();
    }
    mCloseButton->mId = 1002;
    LinkUpAssets();
    SizeToContent();
    // Wide enough for the two answers side by side under the text, apart by
    // the gap of the dialogs' rows of answers; the text wraps to the width.
    if (mButton1 != nullptr && mButton2 != nullptr) {
        const int answers = 2 * (DIALOGBOX_TEXT_INSET_X + CCPA_DIALOG_OBJECT_OFFSET_X) + mButton1->mWidth +
                            2 * DIALOGBOX_BUTTON_DIST_2_BUTTONS_HORIZONTAL + mButton2->mWidth;
        Resize(mX, mY, std::max(mWidth, answers), mHeight);
        SizeToContent();
    }
}

int UsageSharingDialog::BodyWidth(int width) { return std::max(width, DIALOGBOX_MIN_WIDTH) - 2 * DIALOGBOX_TEXT_INSET_X; }

int UsageSharingDialog::GetPreferredHeight(int width) {
    // The height the dialog is designed with, or more where the body and the
    // answers under it need it: the answers stand inside the background's
    // inner border, as far above the bottom as the menus' insides reach in.
    if (mBodyBottomLabel == nullptr || mButton1 == nullptr) return USAGE_SHARING_DIALOG_HEIGHT;
    const int tw = BodyWidth(width);
    const int answersY = DIALOGBOX_MESSAGE_PADDING_TOP + mBodyTopLabel->GetVisibleHeight(tw) +
                         mBodyLinkLabel->GetVisibleHeight(tw) + mBodyBottomLabel->GetVisibleHeight(tw) +
                         CCPA_DIALOG_OBJECT_OFFSET_Y;
    return std::max(USAGE_SHARING_DIALOG_HEIGHT, answersY + mButton1->mHeight + MENU_INSIDE_CLIPPING_OFFSET_LEFT);
}

void UsageSharingDialog::Resize(int x, int y, int width, int height) {
    Qv3Dialog::Resize(x, y, width, height);
    if (mBodyBottomLabel == nullptr) return;
    // The three parts of the body stack without gaps, wrapped inside the
    // background's inner border as every dialog's message is.
    const int tx = DIALOGBOX_TEXT_INSET_X, tw = BodyWidth(mWidth);
    const int topHeight = mBodyTopLabel->GetVisibleHeight(tw);
    mBodyTopLabel->SetTextBlock(TRect<int>(tx, DIALOGBOX_MESSAGE_PADDING_TOP, tw, topHeight), false);
    const int linkY = DIALOGBOX_MESSAGE_PADDING_TOP + topHeight, linkHeight = mBodyLinkLabel->GetVisibleHeight(tw);
    mBodyLinkLabel->SetTextBlock(TRect<int>(tx, linkY, tw, linkHeight), false);
    mLink->Resize(tx, linkY, tw, linkHeight);
    const int bottomY = linkY + linkHeight, bottomHeight = mBodyBottomLabel->GetVisibleHeight(tw);
    mBodyBottomLabel->SetTextBlock(TRect<int>(tx, bottomY, tw, bottomHeight), false);
    if (mButton1 == nullptr || mButton2 == nullptr) return;
    // The two answers stand side by side under the text, flush with its
    // edges less an offset.
    const int buttonY = bottomY + bottomHeight + CCPA_DIALOG_OBJECT_OFFSET_Y;
    mButton1->Resize(tx + CCPA_DIALOG_OBJECT_OFFSET_X, buttonY, 0, 0);
    mButton2->Resize(tx + tw - (CCPA_DIALOG_OBJECT_OFFSET_X + mButton1->mWidth), buttonY, 0, 0);
}

void UsageSharingDialog::ButtonDepress(int id) {
    Qv3Dialog::ButtonDepress(id);
    if (id != 1000 && mListener != nullptr) mListener->DialogButtonDepress(mId, id);
}

} // namespace Vilo
