/*
 * Shows the rank a player has reached, with a bar that counts up and a rank name that pops at a
 * promotion. The constructor lets the bar take the old values and then calls UpdateRank, so making
 * the dialog already changes the profile. DoRankUp starts the timeline, the three name curves take
 * it as their input, and Draw reads them to scale the name and lay a glow over it. A button press
 * closes the dialog.
 */
#include "game/menus/RankUpDialog.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/MenuCurves.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/RankBarWidget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

RankUpDialog::RankUpDialog(Board* board)
    : Qv3Dialog(kDialogId, true, Localised(429, L"RANK UP"), L"", L"", 3, 3, 3, 19), mBoard(board) {
    const int screenHeight = gApp != nullptr ? gApp->mHeight : 768;
    // The product comes first, since 17 / 1200 alone would be 0 in whole numbers: a height of 768
    // gives 13056 / 1200 = 10.
    mTextInsets.top = screenHeight * 17 / 1200;
    // The timeline rests at 0 until DoRankUp starts it.
    mRankUpTimeline.SetConstant(0);
    // The pop's scale, glow scale and glow alpha follow the timeline's input.
    mNameScale.SetConstant(1);
    mGlowScale.SetConstant(0);
    mGlowAlpha.SetConstant(0);
    StartTableCurve(mNameScale, 347, &mRankUpTimeline);
    StartTableCurve(mGlowScale, 348, &mRankUpTimeline);
    StartTableCurve(mGlowAlpha, 349, &mRankUpTimeline);
    // This comes before the children are placed, because their centring below reads mWidth.
    Resize(0, 0, RANKUPDIALOG_WIDTH, RANKUPDIALOG_HEIGHT);

    // The continue button keeps its own place: out of the dialog's button layout, still a child.
    mContinueButton = mFirstButton;
    if (auto* button = dynamic_cast<Qv3Button*>(mContinueButton)) {
        button->SetLabel(Localised(3069, L"CONTINUE"));
        button->SetType(5);
    }
    if (mContinueButton != nullptr) {
        mContinueButton->Resize(RANKUPDIALOG_BUTTON_OK_X, RANKUPDIALOG_BUTTON_OK_Y, RANKUPDIALOG_BUTTON_OK_WIDTH,
                                mContinueButton->mHeight);
        mButtons.erase(std::remove(mButtons.begin(), mButtons.end(), mContinueButton), mButtons.end());
    }

    mRankBar = new RankBarWidget(RANKUPDIALOG_RANKBAR_WIDTH, board, this, nullptr, true, true);
    mRankBar->Move((mWidth - RANKUPDIALOG_RANKBAR_WIDTH) / 2, RANKUPDIALOG_RANKBAR_Y);
    mRankBar->mShowCrown = true;
    mRankBar->mNameAtRight = false;
    AddWidget(mRankBar);
    mRankBar->Shown(board);

    mMessageLabel->SetTextBlock(TRect<int>((mWidth - RANKUPDIALOG_MSG_1_WIDTH) / 2, RANKUPDIALOG_MSG_1_Y,
                                           RANKUPDIALOG_MSG_1_WIDTH, RANKUPDIALOG_MSG_1_HEIGHT),
                                false);
    mMessageLabel->SetTextBlockEnabled(true);

    mPromotedLabel = new Label(FONT_SUBHEADER, Localised(431, L"You have been promoted to:"), 0, 0);
    mPromotedLabel->SetLayerColor(0, Qv3Widget::COLOR_SCORE);
    mPromotedLabel->SetLayerColor(1, Color::White);
    mPromotedLabel->Resize(mWidth / 2, RANKUPDIALOG_MSG_2_Y, 0, 0);
    AddWidget(mPromotedLabel);

    // The bar started from the old values; the game's points now raise the profile's.
    if (board != nullptr && gApp != nullptr && gApp->mProfile != nullptr) gApp->mProfile->UpdateRank(board, false);
}

RankUpDialog::~RankUpDialog() = default;

void RankUpDialog::Resize(int, int, int width, int height) { Qv3Dialog::Resize(0, 0, width, height); }

// Starting the timeline is enough, since the constructor tied the three name curves to it; a
// further promotion starts it again.
void RankUpDialog::DoRankUp() { StartTableCurve(mRankUpTimeline, 346); }

void RankUpDialog::ButtonDepress(int id) {
    Qv3Dialog::ButtonDepress(id);
    Kill();
}

void RankUpDialog::Draw(Graphics* g) {
    Qv3Dialog::Draw(g);
    if (FONT_SUBHEADER == nullptr) return;
    // The name follows the bar's rank, not the profile's, which the constructor has already
    // brought up to date.
    const std::wstring name = RankBarWidget::GetRankName(mRankBar->GetRank(), false);
    const int x = mWidth / 2, y = RANKUPDIALOG_MSG_5_Y;
    const float pivotY = static_cast<float>(y - RANKUPDIALOG_FONT_SCALE_OFFSET);
    auto* font = dynamic_cast<ImageFont*>(FONT_SUBHEADER);
    g->SetFont(FONT_SUBHEADER);
    if (font != nullptr) {
        // The font object is shared with other text, so its layer colours are set again on every
        // draw.
        Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
        Utils::SetFontLayerColor(font, 1, Qv3Widget::COLOR_SUBHEADING_1_FILL);
    }
    g->SetColor(Color::White);
    g->PushState();
    const float s = mNameScale.GetOutVal();
    // Scaling about the text's centre x and pivotY makes the name grow in place instead of
    // drifting away from the origin.
    g->SetScale(s, s, static_cast<float>(x), pivotY);
    WriteScaledString(g, name, x, y, -1, 0);
    g->PopState();
    const float glow = mGlowScale.GetOutVal();
    if (glow > 0) {
        g->PushState();
        g->SetScale(glow, glow, static_cast<float>(x), pivotY);
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        // The clamp keeps alpha within 0-255 should the curve leave 0-1: 0.5 gives 127 and 1.2
        // gives 255.
        g->SetColor(Color(255, 255, 255, static_cast<int>(std::clamp(mGlowAlpha.GetOutVal(), 0.0f, 1.0f) * 255)));
        WriteScaledString(g, name, x, y, -1, 0);
        g->PopState();
    }
}

} // namespace Vilo
