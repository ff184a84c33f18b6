/*
 * Runs the help panel of a game mode and draws the animated pages inside it. The panel builds its
 * labels, page strip and close button once; SetMode then picks the pages, and SetHelpDialogState
 * picks the texts and what closing does: state 0 goes on to the game, other states return to the
 * main menu. A button press starts the slide-out, and HideCompleted afterwards records the help as
 * seen and writes the profile. While a page is active, Update counts its tick, and the speed
 * demonstration derives its texts, scales and fades from that tick.
 */
#include "game/ui/HelpDialog.h"

#include <algorithm>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// The cast gives null both for a null font and for a font of another class, so SetFontLayerColor
// receives a null pointer in those cases.
ImageFont* AsImageFont(Font* font) { return dynamic_cast<ImageFont*>(font); }

} // namespace

// One curve serves all pages: each page that updates steps it, and Draw turns its value into an
// alpha, so 0.5 gives 127.
CurvedVal HelpWindow::mHelpAlpha;

// ---------------------------------------------------------------- page

void HelpWindow::PageReset() {
    // Puts the speed demonstration back to its start. The constant 0 pulse scales both bonus texts
    // to nothing, so they stay unseen until the first timeline step loads a curve. Level 6 and
    // chain 7 are the values that the steps count up from.
    mTick = 0;
    mSpeedTarget = mSpeedShown = 0;
    mSpeedLevel = 6;
    mPulse.SetConstant(0);
    mChainCount = 7;
}

void HelpWindow::SetHelpExtra(HELP_EXTRA extra) {
    // The timeline restarts with the new kind, so a tick left over from the previous kind cannot
    // land in the middle of it.
    mHelpExtra = extra;
    PageReset();
}

void HelpWindow::ResetAnimation(bool restart) {
    for (KelAnim* anim : mAnims) {
        // Play comes before the flag is cleared, so the loop report is unset when the method ends,
        // whatever Play did to it.
        if (restart) anim->Play(0, true);
        anim->mDidLoopNotified = false;
    }
    PageReset();
}

void HelpWindow::PlayAnimation() {
    for (KelAnim* anim : mAnims) {
        // Unlike ResetAnimation(true), this also calls ResetAnim on each animation before playing
        // it, and it leaves the loop reports alone.
        anim->ResetAnim();
        anim->Play(0, true);
    }
    PageReset();
}

void HelpWindow::SetVisible(bool visible) {
    Widget::SetVisible(visible);
    // Runs for hiding as well as for showing, so a page that comes back starts its timeline at
    // tick 0.
    for (KelAnim* anim : mAnims) anim->mDidLoopNotified = false;
    PageReset();
}

void HelpWindow::Update() {
    Widget::Update();
    // Animations advance only on the active page; the shared alpha below moves on inactive pages
    // too, so they can fade along.
    if (mActive)
        for (KelAnim* anim : mAnims) anim->Update();
    if (mHelpAlpha.mInIncrement != 0) mHelpAlpha.IncInVal(mHelpAlpha.mInIncrement);
    MarkDirty();
    // A delay of n lets n updates pass and restarts on the next one. From 2, three calls see 2, 1
    // and 0; the third stops the page and rewinds its animations, and the decrement below leaves
    // -1, which means no restart is pending.
    if (mRestartDelay == 0) {
        mActive = false;
        ResetAnimation(true);
    }
    if (mRestartDelay >= 0) --mRestartDelay;
    if (!mActive) return;
    // The tick counts active updates, not time, so all the tick thresholds in the timeline and in
    // DrawSpeedBonus depend on the update rate.
    ++mTick;
    if (mHelpExtra == 1) RunSpeedTimeline();
}

void HelpWindow::RunSpeedTimeline() {
    // The demonstration restarts with its first animation's main sprite.
    if (!mAnims.empty() && mAnims.front()->mMainSpriteInst != nullptr &&
        mAnims.front()->mMainSpriteInst->mDef != nullptr) {
        const KASpriteInst& main = *mAnims.front()->mMainSpriteInst;
        // Frames still to play: with 900 frames, frame number 899 leaves 0 and resets the
        // timeline. This ties the tick to the animation's loop, so the texts start over together
        // with the sprite.
        const float left = static_cast<float>(main.mDef->mFrames.size()) - 1 - main.mFrameNum;
        if (left <= 0) PageReset();
    }
    if (mPulse.mInIncrement != 0) mPulse.IncInVal(mPulse.mInIncrement);
    // Each update closes a third of the remaining gap, so the bar eases towards its target: from 0
    // to a target of 0.9 it shows 0.3, then 0.5, then about 0.63.
    mSpeedShown += (mSpeedTarget - mSpeedShown) / 3;
    // Each step fires on exactly one tick. The first three raise the speed level, the other six
    // raise the bar's target. Targets are held as pointers, so a layout value is read when its
    // step fires and not when this static table is built.
    static const struct {
        int tick;
        int level; // 0: keeps the level
        const float* target;
    } steps[] = {{150, 7, nullptr},
                 {223, 8, nullptr},
                 {303, 9, nullptr},
                 {377, 0, &HELPWINDOW_SPEED_BONUS_1},
                 {450, 0, &HELPWINDOW_SPEED_BONUS_2},
                 {526, 0, &HELPWINDOW_SPEED_BONUS_3},
                 {612, 0, &HELPWINDOW_SPEED_BONUS_4},
                 {692, 0, &HELPWINDOW_SPEED_BONUS_5},
                 {782, 0, &HELPWINDOW_SPEED_BONUS_6}};
    for (const auto& step : steps) {
        if (mTick != step.tick) continue;
        // Without the application or the curve entry the pulse keeps its old value, but the level,
        // target and chain below still advance.
        if (gApp != nullptr && PreCalculatedCurvedValManager::IsEntry(52)) {
            mPulse = gApp->mCurveTable->mCurvedVals[52];
            // Stamps the copied curve with the present update count, so that the pulse runs from
            // this step and not from whenever the table's curve was started.
            if (mPulse.mUpdateCounter != nullptr) mPulse.mStartUpdate = *mPulse.mUpdateCounter;
        }
        if (step.level != 0) mSpeedLevel = step.level;
        if (step.target != nullptr) mSpeedTarget = *step.target;
        // The first step sets 7 outright and each later one adds 1: tick 223 shows 8, tick 377
        // shows 10 and tick 782 ends at 15.
        mChainCount = step.tick == 150 ? 7 : mChainCount + 1;
    }
}

void HelpWindow::Draw(Graphics* g) {
    Utils::SetFontLayerColor(AsImageFont(FONT_DIALOG), 0, Qv3Widget::COLOR_DIALOG_WHITE);
    const int alpha = static_cast<int>(mHelpAlpha.GetOutVal() * 255);
    g->SetColor(Color(255, 255, 255, alpha));
    g->SetColorizeImages(true);
    if (RES_PRESENT(IMAGE_DIALOG_HELP_BOX)) g->DrawImageBox(TRect<int>(0, 0, mWidth, mHeight), IMAGE_DIALOG_HELP_BOX);
    // The loop indexes mBackgroundOffsets with the animation's index, so that vector must hold at
    // least as many entries as mAnims.
    for (size_t i = 0; i < mAnims.size(); ++i) {
        KelAnim* anim = mAnims[i];
        // Clip and translation below belong to one animation; the matching PopState keeps them
        // from adding up over the loop.
        g->PushState();
        const float w = anim->mAnimRect.width * HELPDIALOG_KELANIM_SCALE;
        const float h = anim->mAnimRect.height * HELPDIALOG_KELANIM_SCALE;
        const float centreY = HELPDIALOG_WINDOW_ANIMATION_Y_OFFSET + mHeight / 2.0f;
        // Within the clip the page is drawn through: a page the strip has
        // scrolled out of its view stays hidden.
        g->ClipRect(HELPDIALOG_GLOW_CLIP_X, HELPDIALOG_GLOW_CLIP_Y_TOP, mWidth - 2 * HELPDIALOG_GLOW_CLIP_X,
                    mHeight - HELPDIALOG_GLOW_CLIP_Y_TOP - HELPDIALOG_GLOW_CLIP_Y_BOTTOM);
        // The glow reaches the extra size beyond the animation on both sides, hence the factor 2.
        // Dividing by the background scale turns the wanted size into a scale factor for the
        // image.
        const float extra = 2.0f * HELPDIALOG_WINDOW_BACKGROUND_EXTRA_SIZE;
        Utils::DrawImageCentered(g, IMAGE_DIALOG_HELP_GLOW,
                                 mBackgroundOffsets[i] + mWidth / 2.0f + HELPDIALOG_WINDOW_BACKGROUND_OFFSET, centreY,
                                 (w + extra) / HELPDIALOG_WINDOW_BACKGROUND_SCALE,
                                 (h + extra) / HELPDIALOG_WINDOW_BACKGROUND_SCALE);
        const int ax = static_cast<int>(mWidth / 2.0f - w / 2), ay = static_cast<int>(centreY - h / 2);
        g->Translate(ax, ay);
        const TRect<int> clip = anim->mAnimRect;
        // The clip uses its own scale, separate from the one that sizes and centres the animation,
        // so the two constants have to be tuned together. The width is capped at the container's
        // width.
        g->ClipRect(static_cast<int>(clip.x * HELPDIALOG_KELANIM_CLIP_SCALE),
                    static_cast<int>(clip.y * HELPDIALOG_KELANIM_CLIP_SCALE),
                    std::min(static_cast<int>(clip.width * HELPDIALOG_KELANIM_CLIP_SCALE), HELPDIALOG_CONTAINER_WIDTH),
                    static_cast<int>(clip.height * HELPDIALOG_KELANIM_CLIP_SCALE));
        // The animation takes its alpha from its own colour, so the shared page fade has to be
        // handed to it before it draws.
        anim->mColor = Color(255, 255, 255, alpha);
        anim->Draw(g);
        g->PopState();
    }
    if (mHelpExtra == 2 || mHelpExtra == 3) DrawPokerHands(g);
    if (mHelpExtra == 1) DrawSpeedBonus(g);
}

void HelpWindow::DrawPokerHands(Graphics* g) {
    if (!RES_PRESENT(FONT_SUBHEADER)) return;
    // The names at half the font's size (12 points of the 1024x768 screen,
    // the least that reads well), scaled from the window's corner by the
    // context or carried by the font (the positions then scale here). The
    // line step is a step of the scaled space: the lines open up with the
    // names' size.
    constexpr double kScale = 0.5;
    float scale = static_cast<float>(kScale);
    Font* font = FontAtScale(g, FONT_SUBHEADER, &scale);
    // Turns positions of the half-size space into those of the space actually drawn in. If
    // FontAtScale leaves scale at 0.5, this is 1 and the context shrinks everything; if it sets
    // scale to 1, this is 0.5 and the positions shrink here.
    const double carried = kScale / scale;
    g->PushState();
    if (scale != 1.0f) g->SetScale(scale, scale, 0, 0);
    g->SetFont(font);
    g->SetColor(Color::White);
    Utils::SetFontLayerColor(AsImageFont(FONT_SUBHEADER), 0, Color::Black);
    Utils::SetFontLayerColor(AsImageFont(FONT_SUBHEADER), 1, Color::White);
    // The board-height unit: screen pixels per 1200 board units.
    const double H = gViloAppBase != nullptr ? gViloAppBase->mHeight : 768;
    // Dividing by kScale cancels the later halving, so x and base are true window positions while
    // step is not. At a height of 768 and kind 2, step is 33.8, which is about 16.9 pixels between
    // lines on screen.
    const double x = (mWidth / 2.0 - 23 * H / 1200) / kScale;
    const double step = H * (mHelpExtra == 3 ? 178 : 176) / 1200 * 0.3;
    const double base = (mHeight / 2.0 + 59 * H / 1200 + (mHelpExtra == 3 ? 6 * H / 1200 : 0)) / kScale;
    static const struct {
        int id;
        const wchar_t* text;
    } hands[] = {{588, L"Pair"},        {589, L"Spectrum"},    {590, L"2 Pair"}, {591, L"3 of a Kind"},
                 {592, L"Full House"}, {593, L"4 of a Kind"}, {594, L"Flush"}};
    // Rows are placed from the bottom up: row 0, Pair, sits at base, and each further hand is one
    // step higher, with Flush on top.
    for (int i = 0; i < 7; ++i)
        g->WriteString(Localised(hands[i].id, hands[i].text), static_cast<int>(carried * x),
                       static_cast<int>(carried * (base - i * step)));
    g->PopState();
}

void HelpWindow::DrawSpeedBonus(Graphics* g) {
    if (!RES_PRESENT(FONT_SUBHEADER)) return;
    // Full until tick 1000, then down to 0 at tick 1030; tick 1015 gives 0.5 and alpha 127. The
    // clamp keeps earlier and later ticks within 0 to 1.
    const float fade = std::clamp(1.0f - (mTick - 1000) / 30.0f, 0.0f, 1.0f);
    const int alpha = static_cast<int>(fade * 255);
    g->PushState();
    g->ClipRect(0, 0, mWidth, mHeight);
    g->SetFont(FONT_SUBHEADER);
    ImageFont* font = AsImageFont(FONT_SUBHEADER);
    const std::wstring speed =
        StrFormat(LocalisedFormat(3762, L"SPEED +%d").c_str(), std::min(mSpeedLevel * 20 + 20, 200) * 5);
    const std::wstring chain = StrFormat(
        (mChainCount >= 2 ? LocalisedFormat(3779, L"%d MATCH CHAIN") : LocalisedFormat(3780, L"%d MATCH CHAIN")).c_str(),
        mChainCount);
    const int speedWidth = FONT_SUBHEADER->StringWidth(speed);
    // Writes a shared layout variable: the left edge depends on the width of the current text, so
    // it is worked out anew in each draw before the lambda and the clip below use it.
    HELPWINDOW_SPEED_BONUS_X = HELPWINDOW_SPEED_BONUS_SCALE_CENTER_X - speedWidth / 2;
    const float t = mPulse.GetOutVal() * HELPWINDOW_SPEED_BONUS_SCALE;
    const float chainScale = mPulse.GetOutVal() * HELPWINDOW_SPEED_BONUS_MATCH_CHAIN_SCALE;
    const int chainX = HELPWINDOW_SPEED_BONUS_SCALE_CENTER_X - FONT_SUBHEADER->StringWidth(chain) / 2;
    // Draws both lines in one fill colour. It runs once in white and, when the bar has something
    // to show, again in the bar's colour over the same places, so the second pass must use
    // identical positions and scales.
    auto texts = [&](const Color& fill) {
        Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_TRANSPARENT);
        Utils::SetFontLayerColor(font, 1, fill);
        g->SetColor(Color(255, 255, 255, alpha));
        g->SetScale(t, t, static_cast<float>(HELPWINDOW_SPEED_BONUS_SCALE_CENTER_X),
                    static_cast<float>(HELPWINDOW_SPEED_BONUS_SCALE_CENTER_Y));
        WriteScaledString(g, speed, HELPWINDOW_SPEED_BONUS_X, HELPWINDOW_SPEED_BONUS_Y);
        g->SetScale(chainScale, chainScale, static_cast<float>(HELPWINDOW_SPEED_BONUS_SCALE_CENTER_X),
                    static_cast<float>(HELPWINDOW_SPEED_BONUS_Y2));
        WriteScaledString(g, chain, chainX, HELPWINDOW_SPEED_BONUS_Y2);
    };
    texts(Color::White);
    // The fill width is divided by t, so a pulse of 0 has to be ruled out first. This is also the
    // state right after a page reset.
    if (mSpeedShown > 0 && t != 0) {
        const double fill = (HELPWINDOW_SPEED_BONUS_SCALE_MULT * speedWidth) *
                            (mSpeedShown * SPEEDBOARD_SPEED_BONUS_DISPLAY_FACTOR_1 + SPEEDBOARD_SPEED_BONUS_DISPLAY_FACTOR_2) /
                            t;
        if (fill >= 1) {
            // While the target is below 1, a clip cuts the coloured pass off at the fill width,
            // leaving the rest of the text white. From 1 on there is no such cut and the whole
            // text is coloured.
            if (mSpeedTarget < 1) {
                const double limit = std::min(chainScale != 0 ? chainX / static_cast<double>(chainScale) : 0.0,
                                              (HELPWINDOW_SPEED_BONUS_X + HELPWINDOW_SPEED_BONUS_X_CLIP_OFFSET) / static_cast<double>(t));
                g->ClipRect(0, 0, static_cast<int>(fill + limit), mHeight);
            }
            texts(Color(224, 144, 64));
        }
    }
    // Drops the pulse scale and the bar's clip, which would otherwise cut and distort the headline
    // below.
    g->PopState();
    if (mTick > 800 && RES_PRESENT(FONT_HUGE)) {
        // Fades in over 50 ticks, so tick 825 gives 0.5. Taking the smaller of this and the fade
        // lets the headline leave together with the bonus texts after tick 1000.
        const float in = std::min((mTick - 800) / 50.0f, 1.0f);
        g->PushState();
        g->SetScale(0.3f, 0.3f, 0, 0);
        g->SetFont(FONT_HUGE);
        Utils::SetFontLayerColor(AsImageFont(FONT_HUGE), 0, Qv3Widget::COLOR_CRYSTALBALL_FONT);
        Utils::SetFontLayerColor(AsImageFont(FONT_HUGE), 1, Color::White);
        g->SetColor(Color(255, 255, 255, static_cast<int>(std::min(in, fade) * 255)));
        // Positions are divided by the 0.3 scale to cover the page again: a page 300 wide spans
        // about 1000 units. The offset is subtracted after the division and therefore counts in
        // scaled units.
        const int top = static_cast<int>(mHeight / 2 / 0.3f) - HELPWINDOW_BLAZING_SPEED_OFFSET_Y;
        WriteScaledWordWrapped(g, TRect<int>(0, top, static_cast<int>(mWidth / 0.3f), mHeight),
                               Localised(3758, L"Blazing Speed"), -1, 0);
        g->PopState();
    }
}

// ---------------------------------------------------------------- page holder

HelpDialogContainer::HelpDialogContainer() : Qv3Widget(8, false, 17) {
    mIsSlidingMenu = false;
    // A starting size only; SetNumberOfWindows replaces the width once the number of pages is
    // known.
    Resize(0, 0,
           HELPDIALOG_CONTAINER_TAB_OFFSET_SMALL +
               5 * (HELPDIALOG_CONTAINER_TAB_PADDING_SMALL + HELPDIALOG_CONTAINER_TAB_WIDTH),
           HELPDIALOG_CONTAINER_HEIGHT);
}

void HelpDialogContainer::SetNumberOfWindows(int count, bool wide) {
    mWindowCount = count;
    const int offset = wide ? HELPDIALOG_CONTAINER_TAB_OFFSET : HELPDIALOG_CONTAINER_TAB_OFFSET_SMALL;
    const int gap = wide ? HELPDIALOG_CONTAINER_TAB_PADDING : HELPDIALOG_CONTAINER_TAB_PADDING_SMALL;
    // Must agree with GetWindowRect. Three pages give three tab widths, four gaps and two offsets:
    // the last page ends after three tabs, three gaps and one offset, which leaves a gap and an
    // offset on the right as on the left.
    Resize(mX, mY,
           HELPDIALOG_CONTAINER_TAB_WIDTH + 2 * offset + 2 * gap + (count - 1) * (HELPDIALOG_CONTAINER_TAB_WIDTH + gap),
           HELPDIALOG_CONTAINER_HEIGHT);
}

// ---------------------------------------------------------------- panel

int HelpDialog::GetWindowCountForMode(int helpId) {
    // The ids with several pages here are the same seven that GetContentName names; a new help
    // mode needs an entry in both.
    switch (helpId) {
    case 0: case 10: case 18: case 20: case 21: case 22: return 3;
    case 17: return 2;
    default: return 1;
    }
}

std::string HelpDialog::GetContentName(int helpId) {
    switch (helpId) {
    case 0: case 21: return "Help_Basic";
    case 22: return "Help_DiamondMine";
    case 17: return "Help_Bfly";
    case 10: return "Help_Lightning";
    case 20: return "Help_IceStorm";
    case 18: return "Help_Poker";
    default: return "";
    }
}

TRect<int> HelpDialog::GetWindowRect(int n, bool wide) {
    const int offset = wide ? HELPDIALOG_CONTAINER_TAB_OFFSET : HELPDIALOG_CONTAINER_TAB_OFFSET_SMALL;
    const int gap = wide ? HELPDIALOG_CONTAINER_TAB_PADDING : HELPDIALOG_CONTAINER_TAB_PADDING_SMALL;
    return TRect<int>(offset + gap + n * (HELPDIALOG_CONTAINER_TAB_WIDTH + gap), HELPDIALOG_WINDOW_Y,
                      HELPDIALOG_CONTAINER_TAB_WIDTH, HELPDIALOG_WINDOW_HEIGHT);
}

HelpDialog::HelpDialog() : Qv3Widget(8, false, 20) {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    Resize(HELPDIALOG_X, HELPDIALOG_Y, HELPDIALOG_WIDTH, HELPDIALOG_HEIGHT);
    // Rest and target position are both set to the panel's own x, so they match the Resize above.
    mRestX = mTargetX = HELPDIALOG_X;
    mDrawFrameAsOverlay = true;
    mHeadingLabel = new Label(FONT_HUGE, L"", 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(HELPDIALOG_HEADING_X, DIALOG_HEADING_LABEL_Y, 0, 0);
    AddWidget(mHeadingLabel);
    mModeHintLabel = new Label(FONT_DIALOG, L"", 0, 0);
    mModeHintLabel->SetTextBlock(
        TRect<int>(HELPDIALOG_MODE_HINT_X, HELPDIALOG_MODE_HINT_Y, HELPDIALOG_MODE_HINT_W, HELPDIALOG_MODE_HINT_H), true);
    mModeHintLabel->SetTextBlockEnabled(true);
    AddWidget(mModeHintLabel);
    mHelpContainer = new OptionsHelpContainer(0, HELPDIALOG_CONTAINER_Y, HELPDIALOG_WIDTH);
    mHelpContainer->mWideTabs = false;
    // The pages span the panel; the strip behind them keeps the menus' margin.
    mHelpContainer->SetStripInset(MENU_INSIDE_CLIPPING_OFFSET_LEFT);
    AddWidget(mHelpContainer);
    mCloseButton = new Qv3Button(3, this, 3, true);
    mCloseButton->SetType(26);
    CenterWidgetAt(mWidth / 2, HELPDIALOG_CLOSE_Y, mCloseButton, true, true);
    AddWidget(mCloseButton);
}

HelpDialog::~HelpDialog() { RemoveAllWidgets(true, true); }

// The second argument is ignored; the container alone decides how the pages change.
void HelpDialog::SetMode(int helpId, bool) { mHelpContainer->SetMode(helpId); }

void HelpDialog::SetHelpDialogState(HELPDIALOG_STATE state) {
    mState = state;
    if (state == 0) {
        mCloseButton->SetLabel(Localised(3341, L"PLAY"));
        mCloseButton->SetType(26);
        mCloseButton->LinkUpAssets();
    } else {
        mCloseButton->SetLabel(Localised(3342, L"BACK"));
        mCloseButton->SetType(4);
    }
    // Centred again because the label and type have just changed, and the position is derived from
    // the button's size.
    CenterWidgetAt(mWidth / 2, HELPDIALOG_CLOSE_Y, mCloseButton, true, true);
    const int mode = gApp != nullptr ? gApp->mGameMode : 0;
    if (gApp != nullptr) {
        // Both texts follow the application's current game mode, not the id given to SetMode, so
        // the game mode has to be set before this call.
        mModeHintLabel->SetText(gApp->GetModeHint(mode));
        mHeadingLabel->SetText(gApp->GetModeHeading(mode));
    }
}

void HelpDialog::Show() {
    mHelpContainer->Show();
    Qv3Widget::Show();
    // The qualified call runs the base version and skips any override. It follows both Show calls,
    // so neither can turn the flag back on after it.
    mHelpContainer->Widget::SetVisible(false);
    if (mState == 0) SetTopButtonType(20);
    Transition_FadeIn();
}

void HelpDialog::Hide() {
    Qv3Widget::Hide();
    mHelpContainer->Hide();
}

void HelpDialog::SetVisible(bool visible) {
    Qv3Widget::SetVisible(visible);
    mHelpContainer->SetVisible(visible);
}

void HelpDialog::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Widget::AllowSlideIn(allow, button);
    // Show gives the top button type 20 in this state; it becomes 19 once sliding in is allowed.
    if (mState == 0 && allow) SetTopButtonType(19);
}

void HelpDialog::MarkHelpSeen(int helpId) {
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    // Without a profile there is nowhere to record the flag. The change is made in memory here;
    // HideCompleted writes it out.
    if (profile == nullptr) return;
    profile->SetTutorialCleared(helpId, true);
    // Classic and Zen share their pages.
    if (helpId == 21) profile->SetTutorialCleared(0, true);
    if (helpId == 0) profile->SetTutorialCleared(21, true);
}

void HelpDialog::ButtonDepress(int id) {
    // 3 and 10002 both close the panel the normal way, while 10001 leaves for the main menu even
    // in state 0, without starting the game.
    if (id == 3 || id == 10002) {
        HandleCloseButton();
    } else if (id == 10001) {
        if (mState == 0) MarkHelpSeen(OptionsHelpContainer::mTutorialFlag);
        if (gApp != nullptr) gApp->DoMainMenu(false);
        Transition_SlideOut();
    }
}

void HelpDialog::HandleCloseButton() {
    if (mState == 0) {
        // The flag is set before StartSetupGame is called, so the setup already finds this help
        // marked as seen.
        MarkHelpSeen(OptionsHelpContainer::mTutorialFlag);
        if (gApp != nullptr) gApp->StartSetupGame(true);
    } else if (gApp != nullptr) {
        gApp->DoMainMenu(true);
    }
    Transition_SlideOut();
}

void HelpDialog::HideCompleted() {
    Qv3Widget::HideCompleted();
    // Read before the container's HideCompleted runs, so that a change it makes to this static
    // cannot alter which help gets marked.
    const int helpId = OptionsHelpContainer::mTutorialFlag;
    mHelpContainer->HideCompleted();
    if (gApp == nullptr) return;
    if (mState == 0) gApp->UnloadContent("MainMenu", false);
    // The BACK path has not marked anything until now. In state 0 the button handlers already did,
    // and setting the flag again changes nothing.
    MarkHelpSeen(helpId);
    // A failed write is only logged; the flags stay set in the loaded profile.
    if (gApp->mProfile != nullptr && !gApp->mProfile->WriteProfile())
        hostkit::log::Write(hostkit::log::Stream::Err, "Could not write the profile " + gApp->mProfile->GetProfilePath());
}

void HelpDialog::CheckboxChecked(int id, bool checked) {
    // Checkbox 0 stores its state, on or off, under tutorial flag 19. It reaches the disk with the
    // profile write in HideCompleted.
    if (id == 0 && gApp != nullptr && gApp->mProfile != nullptr) gApp->mProfile->SetTutorialCleared(19, checked);
    LinkUpAssets();
}

void HelpDialog::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mHelpContainer->LinkUpAssets();
}

void HelpDialog::Draw(Graphics* g) {
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(1);
    // Only the box, divider and inlay are drawn here; DrawFrame draws the border separately. The
    // inlay takes its place from the container, so it follows if the container is moved or
    // resized.
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawDividerLine(g, mWidth, 0, false);
    DrawSwipeInlay(g, mHelpContainer->mY, mHelpContainer->mHeight, mWidth, false);
}

void HelpDialog::DrawFrame(Graphics* g) {
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, 1, mTopButton);
}

} // namespace Vilo
