/*
 * Draws a rank progress bar and animates it by letting a private copy of the points chase the
 * profile's. Shown copies the profile's rank and points, so the count-up covers the points the
 * profile gains after that call. Update then raises the copy step by step, stops it at each rank
 * threshold for a hold, and notifies the dialog or menu it was given. Draw turns the copy into a
 * fill fraction, and reads the profile directly when there is no board. Nothing moves until Shown
 * has run.
 */
#include "game/ui/RankBarWidget.h"

#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/RankUpDialog.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

int64_t RankPoints(int rank) {
    Profile* profile = boardapp::CurrentProfile();
    // A negative rank or a missing profile gives 0, so Draw can ask for the rank below rank 0 and
    // get a valid lower end for the bar.
    return profile != nullptr && rank >= 0 ? profile->GetRankPoints(static_cast<unsigned>(rank)) : 0;
}

// The difference of two images' authored offsets, in screen units.
int OffsetX(int a, int b) { return Qv3Widget::ArtOffsetX(a, b); }
int OffsetY(int a, int b) { return Qv3Widget::ArtOffsetY(a, b); }

int WidthOf(Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int HeightOf(Image* image) { return image != nullptr ? image->GetHeight() : 0; }

} // namespace

RankBarWidget::RankBarWidget(int width, Board* board, RankUpDialog* dialog, EndGameMenu* menu, bool showText,
                             bool nameAtRight)
    : mShowText(showText), mNameAtRight(nameAtRight), mBoard(board), mRankUpDialog(dialog), mEndGameMenu(menu) {
    TakeProfileValues();
    // The height passed here is ignored: Resize works it out from the background image.
    Resize(0, 0, width, 0);
}

// Defined here because the header only forward-declares PIEffect, and unique_ptr needs the
// complete type to delete it.
RankBarWidget::~RankBarWidget() = default;

void RankBarWidget::TakeProfileValues() {
    Profile* profile = boardapp::CurrentProfile();
    mRank = profile != nullptr ? profile->mRank : 0;
    mPoints = profile != nullptr ? profile->mRankPoints : 0;
}

void RankBarWidget::Resize(int x, int y, int width, int) {
    // The fourth argument is dropped, so callers set only position and width. The extra offset
    // leaves room at the top, and Draw moves the bar and the crown down by the same amount.
    Widget::Resize(x, y, width, HeightOf(IMAGE_DIALOG_PROGRESS_BAR_BG) + RANKBARWIDGET_BG_CROWN_Y_OFFSET);
}

void RankBarWidget::Shown(Board* board) {
    mBoard = board;
    mTicks = 0;
    mStarted = true;
    TakeProfileValues();
    mHoldTicks = 0;
    mEffect.reset();
    // Without the effect the widget still counts and plays sounds, but Draw shows no fill, as the
    // fill is drawn only when mEffect is set.
    if (!RES_PRESENT(PIEFFECT_LEVELBAR_PINK)) return;
    // The widget owns this duplicate, so the transform, clipping and emitter changes below leave
    // the shared resource as it was.
    mEffect.reset(PIEFFECT_LEVELBAR_PINK->Duplicate());
    mEffect->mEmitAfterTimeline = true;
    // The sparkles keep to the filled part of the bar, drawn particle by
    // particle inside the clip: a batch to the 3D device would ignore the
    // clip and spray them over the screen around the bar.
    mEffect->mClipToGraphics = true;
    // The diagonal holds the scale and the third column the translation.
    ViloMatrix3 matrix = IdentityMatrix3();
    matrix.m[0][0] = matrix.m[1][1] = RANKBARWIDGET_EFFECT_SCALE;
    matrix.m[0][2] = static_cast<float>(RANKBARWIDGET_EFFECT_OFFSET_X);
    matrix.m[1][2] = static_cast<float>(RANKBARWIDGET_EFFECT_OFFSET_Y);
    mEffect->mEffectTransform = matrix;
    // The sparkles run along the whole bar.
    const float w = static_cast<float>(mWidth + RANKBARWIDGET_EFFECT_OFFSET_W);
    const float h = static_cast<float>(mHeight + RANKBARWIDGET_EFFECT_OFFSET_H);
    Utils::FitEmitterShapes(*mEffect, w, h);
}

int RankBarWidget::GetRank() {
    // With a board this is the displayed rank, which can lag behind the profile's while the count
    // runs.
    if (mBoard != nullptr) return mRank;
    Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr ? profile->mRank : 0;
}

std::wstring RankBarWidget::GetRankName(int rank, bool withNumber) {
    std::wstring name;
    if (gApp != nullptr && !gApp->mRankNames.empty()) {
        // Ranks outside the list are clamped: with 5 names, rank 7 takes index 4 and rank -1 takes
        // index 0. The empty check above keeps the upper bound from falling below 0.
        const size_t index = static_cast<size_t>(std::clamp(rank, 0, static_cast<int>(gApp->mRankNames.size()) - 1));
        name = gApp->mRankNames[index]; // shown as it stands: a name is never a format
    }
    if (!withNumber) return name;
    // Ranks are stored from 0 and shown from 1, so rank 0 reads as 1.
    return StrFormat(LocalisedFormat(3615, L"Rank %d:: %s").c_str(), rank + 1, name.c_str());
}

bool RankBarWidget::FinishedRankUp() {
    Profile* profile = boardapp::CurrentProfile();
    // Compares points only. The last hold may still be running when this turns true, since a count
    // that ends exactly on a threshold has no points left to add.
    return profile == nullptr || mPoints >= profile->mRankPoints;
}

void RankBarWidget::Update() {
    Widget::Update();
    if (!mStarted) return;
    ++mTicks;
    // Runs before the early return below, so the sparkles keep moving while the count is paused.
    if (mEffect) mEffect->Update();
    Profile* profile = boardapp::CurrentProfile();
    // While dialog 39 is open the count, the hold and the pulse stand still, though mTicks goes on
    // rising.
    if ((gApp != nullptr && gApp->GetDialog(39) != nullptr) || mBoard == nullptr || profile == nullptr) return;
    if (mPulse.mInIncrement != 0) mPulse.IncInVal(mPulse.mInIncrement);
    // A hold blocks counting until it has run out. Otherwise counting starts at the 150th update
    // after Shown, which sets mTicks to 0.
    if (mHoldTicks > 0) {
        --mHoldTicks;
    } else if (mPoints < profile->mRankPoints && mTicks >= 150) {
        if (mTicks % 20 == 0 && gApp != nullptr) gApp->PlaySample(SOUND_RANK_COUNTUP, 0, 1.0, 0);
        const int64_t target = profile->mRankPoints;
        // Adds a hundredth of what is left plus a constant, so the count slows as it nears the
        // target: with 10000 to go the first part is 100. Below 100 to go the integer division
        // gives 0 and the constant alone finishes the count. The min stops it from passing the
        // target.
        mPoints = std::min(target, mPoints + (target - mPoints) / 100 + RANKBARWIDGET_UPDATE_SPEED);
        const int reached = profile->GetRankAtPoints(mPoints);
        if (reached > mRank) {
            if (gApp != nullptr) gApp->PlaySample(SOUND_RANKUP, 0, 1.0, 0);
            mRank = reached;
            // Goes back to the exact threshold: if a step lands on 1037 and the rank starts at
            // 1000, the points return to 1000. The bar is then exactly full during the hold and
            // empty after it, and the 37 are counted again.
            mPoints = RankPoints(mRank);
            mHoldTicks = 140;
            if (gApp != nullptr && PreCalculatedCurvedValManager::IsEntry(344)) {
                mPulse = gApp->mCurveTable->mCurvedVals[344];
                // The copied curve must start from the current update count, or it would be read
                // as if it had begun earlier.
                if (mPulse.mUpdateCounter != nullptr) mPulse.mStartUpdate = *mPulse.mUpdateCounter;
            }
            if (mRankUpDialog != nullptr) mRankUpDialog->DoRankUp();
            if (mEndGameMenu != nullptr) mEndGameMenu->DoRankUp();
        }
    }
    MarkDirty();
}

void RankBarWidget::Draw(Graphics* g) {
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color::White);
    Profile* profile = boardapp::CurrentProfile();
    const int r = mBoard != nullptr ? mRank : profile != nullptr ? profile->mRank : 0;
    const int64_t p = mBoard != nullptr ? mPoints : profile != nullptr ? profile->mRankPoints : 0;
    const bool holding = mHoldTicks > 0;
    // During a hold the bar still spans the rank just completed, so it shows full. When the hold
    // ends the span moves up one rank and the same points give an empty bar.
    const int64_t next = holding ? RankPoints(r) : RankPoints(r + 1);
    const int64_t base = holding ? RankPoints(r - 1) : RankPoints(r);
    // With base 1000, next 3000 and 1500 points, f is 0.25. Equal thresholds, as when there is no
    // profile, give 0 instead of a division by zero.
    const double f = next == base ? 0.0 : std::min(static_cast<double>(p - base) / static_cast<double>(next - base), 1.0);

    const int nc = mShowCrown ? 0 : RANKBARWIDGET_BG_OFFSET_NO_CROWN;
    Image* bar = IMAGE_DIALOG_PROGRESS_BAR;
    Image* background = IMAGE_DIALOG_PROGRESS_BAR_BG;
    const int L = mWidth + nc + WidthOf(IMAGE_DIALOG_PROGRESS_BAR_GLOW) - WidthOf(background) -
                  2 * RANKBARWIDGET_FILL_OFFSET;
    const TRect<int> box(OffsetX(IMAGE_DIALOG_PROGRESS_BAR_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID) - nc,
                         OffsetY(IMAGE_DIALOG_PROGRESS_BAR_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID) +
                             RANKBARWIDGET_BG_CROWN_Y_OFFSET,
                         nc + mWidth + WidthOf(bar) - WidthOf(background), HeightOf(bar));
    if (bar != nullptr) g->DrawImageBox(box, bar);

    if (mEffect) {
        // The tenth power makes the fill fade much faster than the alpha: 230 gives about 90,
        // while 128 gives less than 1 and skips the fill and its end piece.
        const double a = 255 * std::pow(g->GetColor().mAlpha / 255.0, 10);
        if (a >= 1) {
            const int fillWidth = static_cast<int>(f * L);
            const TRect<int> fill(box.x, RANKBARWIDGET_FILL_OFFSET_Y, fillWidth, mHeight - 2 * RANKBARWIDGET_FILL_OFFSET_Y);
            g->PushState();
            g->ClipRect(fill);
            g->SetColor(Color(155, 52, 130));
            g->FillRect(fill);
            mEffect->mColor = Color(255, 255, 255, static_cast<int>(a));
            g->SetDrawMode(DRAW_MODE_ADDITIVE);
            mEffect->Draw(g);
            // The state is restored before the end piece, which sits at the edge of the fill and
            // would otherwise be clipped and drawn additively.
            g->PopState();
            if (RES_PRESENT(IMAGE_RANKUP_ENDPIECE))
                g->DrawImage(IMAGE_RANKUP_ENDPIECE, box.x + fillWidth + RANKBARWIDGET_ENDPIECE_OFFSET_X,
                             RANKBARWIDGET_ENDPIECE_OFFSET_Y);
        }
    }
    // Drawn over the fill, so the fill shows only where this image is transparent.
    if (background != nullptr) g->DrawImageBox(TRect<int>(0, 0, mWidth, mHeight), background);
    if (mShowCrown && RES_PRESENT(IMAGE_DIALOG_PROGRESS_BAR_CROWN))
        g->DrawImage(IMAGE_DIALOG_PROGRESS_BAR_CROWN,
                     OffsetX(IMAGE_DIALOG_PROGRESS_BAR_CROWN_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID),
                     OffsetY(IMAGE_DIALOG_PROGRESS_BAR_CROWN_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID) +
                         RANKBARWIDGET_BG_CROWN_Y_OFFSET);
    const float pulse = mPulse.GetOutVal();
    if (pulse != 0 && RES_PRESENT(IMAGE_DIALOG_PROGRESS_BAR_GLOW)) {
        g->PushState();
        // The glow may reach beyond the widget's own area, so the clip is lifted until PopState.
        g->ClearClipRect();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(pulse * 255)));
        g->DrawImageBox(TRect<int>(OffsetX(IMAGE_DIALOG_PROGRESS_BAR_GLOW_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID) - nc,
                                   OffsetY(IMAGE_DIALOG_PROGRESS_BAR_GLOW_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID) +
                                       RANKBARWIDGET_BG_CROWN_Y_OFFSET,
                                   L + 2 * RANKBARWIDGET_FILL_OFFSET, HeightOf(IMAGE_DIALOG_PROGRESS_BAR_GLOW)),
                        IMAGE_DIALOG_PROGRESS_BAR_GLOW);
        g->PopState();
    }
    if (mShowText && RES_PRESENT(FONT_DIALOG)) DrawTexts(g, r, nc);
}

void RankBarWidget::DrawTexts(Graphics* g, int rank, int) {
    const std::wstring text = StrFormat(LocalisedFormat(427, L"Rank: %d").c_str(), rank + 1);
    ImageFont* font = dynamic_cast<ImageFont*>(FONT_DIALOG);
    Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_DIALOG_WHITE);
    // The dialog font has a light outline and glow of its own: round the
    // black shadow copies they would blur the white letters into the bar,
    // so the rank texts take a dark outline and no glow.
    Utils::SetFontLayerColor(font, 1, Color::Black);
    Utils::SetFontLayerColor(font, 2, Color(0, 0, 0, 0));
    const int textWidth = FONT_DIALOG->StringWidth(text);
    // Centred on the bar as drawn, stretched to the widget's width.
    int x = mNameAtRight ? RANKBARWIDGET_TEXT_POS_1_X : (mWidth - textWidth) / 2;
    // Centres the text in the space beside the crown by moving it half the crown's width.
    if (!mNameAtRight && mShowCrown) x += WidthOf(IMAGE_DIALOG_PROGRESS_BAR_CROWN) / 2;
    if (mShowCrown && gApp != nullptr && gApp->mGameMode == 1) x += RANK_TEXT_ZEN_IPHONE_5_OFFSET_X;
    const int y = RANKBARWIDGET_TEXT_POS_Y, d = RANKBARWIDGET_TEXT_SHADOW_OFFSET;
    g->SetColor(Color::Black);
    // Four black copies, one towards each corner, form the shadow. They must come before the white
    // text, which covers their middle.
    for (const auto& [dx, dy] : {std::pair{-d, -d}, std::pair{d, -d}, std::pair{-d, d}, std::pair{d, d}})
        g->DrawString(text, x + dx, y + dy);
    g->SetColor(Color::White);
    g->DrawString(text, x, y + RANKBARWIDGET_BG_CROWN_Y_OFFSET);
    if (mNameAtRight) {
        const std::wstring name = GetRankName(rank, false);
        g->DrawString(name, mWidth - RANKBARWIDGET_TEXT_POS_4_X - FONT_DIALOG->StringWidth(name),
                      y + RANKBARWIDGET_BG_CROWN_Y_OFFSET);
    }
    // The font is shared with other screens, so the dark outline and hidden glow must not outlast
    // this call.
    for (int layer : {1, 2}) Utils::SetFontLayerColor(font, layer, Color::White);
}

} // namespace Vilo
