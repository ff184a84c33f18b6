/*
 * Builds a fixed-size dialog in the middle of the screen with five text rows of equal height, and
 * draws a gem beside the middle three. The constructor places the labels; Draw reads their blocks
 * back to find the gems' positions, so moving a bullet's block moves its gem too.
 */
#include "game/ui/ZenInfoDialog.h"

#include "framework/app/DialogButton.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

Label* AddLabel(Qv3Dialog* dialog, Font* font, const std::wstring& text, const TRect<int>& block, int alignment) {
    auto* label = new Label(font, text, 0, 0);
    label->SetClippingEnabled(false);
    label->SetTextBlockEnabled(true);
    label->SetTextBlock(block, false);
    label->SetTextBlockAlignment(alignment);
    dialog->AddWidget(label);
    return label;
}

} // namespace

ZenInfoDialog::ZenInfoDialog()
    : Qv3Dialog(44, true, Localised(3443, L"ZEN"), L"", Localised(3444, L"CONTINUE"), 3, 3, 3, 19) {
    LinkUpAssets();
    // Without an application the screen counts as 0 by 0, which puts the dialog's corner at minus
    // half its size.
    const int screenW = gViloAppBase != nullptr ? gViloAppBase->mWidth : 0;
    const int screenH = gViloAppBase != nullptr ? gViloAppBase->mHeight : 0;
    Resize(screenW / 2 - ZENINFODIALOG_WIDTH / 2, screenH / 2 - ZENINFODIALOG_HEIGHT / 2, ZENINFODIALOG_WIDTH,
           ZENINFODIALOG_HEIGHT);
    // Takes over the centred x that Resize was just given, so the target and the position agree.
    mTargetX = mX;
    // Row n starts at y0 + n * h, from the intro at n = 0 to the note at n = 4.
    const int y0 = ZENINFODIALOG_MSG_START_Y, h = ZENINFODIALOG_MSG_HEIGHT, L = ZENINFODIALOG_MSG_LEFT_X;
    const int W = ZENINFODIALOG_MSG_WIDTH, G = ZENINFODIALOG_GEM_BULLET_WIDTH;
    mIntroLabel = AddLabel(this, FONT_SUBHEADER, Localised(3445, L"Relax as you play this endless mode"),
                           TRect<int>(L, y0, W, h), 0);
    // Bullet rows start G further right and are G narrower, so their right edge stays at L + W
    // like that of the other rows; the gem goes into the freed strip.
    mBullet1Label = AddLabel(this, FONT_DIALOG, Localised(3446, L"Chill out with soothing ambient sounds"),
                             TRect<int>(L + G, y0 + h, W - G, h), -1);
    mBullet2Label = AddLabel(this, FONT_DIALOG, Localised(3447, L"Boost your brain with positive mantras"),
                             TRect<int>(L + G, y0 + 2 * h, W - G, h), -1);
    mBullet3Label = AddLabel(this, FONT_DIALOG, Localised(3448, L"Release stress with breathing modulation"),
                             TRect<int>(L + G, y0 + 3 * h, W - G, h), -1);
    mNoteLabel = AddLabel(this, FONT_SUBHEADER, Localised(3449, L"Headphones are recommended"),
                          TRect<int>(L, y0 + 4 * h, W, h), 0);
    SetTopButtonType(19);
    // The type changes only if a first button exists and is a Qv3Button.
    if (!mButtons.empty())
        if (auto* button = dynamic_cast<Qv3Button*>(mButtons.front())) button->SetType(5);
}

void ZenInfoDialog::Draw(Graphics* g) {
    Qv3Dialog::Draw(g);
    // Without the gem image the rows are still shown, merely without bullets.
    if (!RES_PRESENT(IMAGE_DIALOG_DIVIDER_GEM)) return;
    for (Label* label : {mBullet1Label, mBullet2Label, mBullet3Label}) {
        const TRect<int> block = label->GetTextBlock();
        g->DrawImage(IMAGE_DIALOG_DIVIDER_GEM, block.x - ZENINFODIALOG_GEM_BULLET_WIDTH,
                     block.y + ZENINFODIALOG_GEM_BULLET_Y_OFFSET);
    }
}

} // namespace Vilo
