/*
 * Runs the Zen options panel: a heading, a strip of three tabs that can be tapped or swiped, the
 * options page under it and the bottom buttons. A tap reaches ButtonDepress and then SelectPage,
 * which switches the page, moves the highlight and scrolls the strip. A swipe ends in the same
 * place, because Update finds the tab nearest the middle and presses it. Show loads the art before
 * LinkUpAssets hands it to the tabs, and HideCompleted unloads it. Expand and Collapse open and
 * close the panel over a game.
 */
#include "game/menus/ZenOptionsMenu.h"

#include <cstdlib>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/ZenOptionsContainer.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3ZenOptionsButton.h"

namespace Vilo {

namespace {

// Tab ids are this plus the page number: 18, 19 and 20 for pages 0, 1 and 2. ButtonDepress lists
// the same three ids.
constexpr int kFirstTabId = 18;

} // namespace

// ---------------------------------------------------------------- tab strip

ZenOptionsButtonContainer::ZenOptionsButtonContainer(ZenOptionsMenu* menu) : Qv3Widget(21, false, 0), mMenu(menu) {
    mIsSlidingMenu = false;
    Resize(0, 0, ZENOPTIONS_TOP_SCROLLER_CONTAINER_W, ZENOPTIONS_TOP_SCROLLER_H);
    static const struct {
        int id;
        const wchar_t* text;
    } kTabs[3] = {{3626, L"Ambient\nSounds"}, {3627, L"Mantras"}, {3628, L"Breathing\nModulation"}};
    for (int k = 0; k < 3; ++k) {
        // The menu is the listener, not the strip, so taps arrive in
        // ZenOptionsMenu::ButtonDepress.
        auto* tab = new Qv3ZenOptionsButton(kFirstTabId + k, menu, 24, Localised(kTabs[k].id, kTabs[k].text), k == 0,
                                            false, TEXT_POSITION_CENTER, true);
        tab->SetFont(FONT_SUBHEADER);
        // ZENOPTIONS_BUTTON_GAP is the distance from one tab to the next, not the space between
        // them. The first tab sits in the middle of the panel when the strip is unscrolled, and
        // tab k does so after scrolling by k times that distance.
        tab->Resize(ZENOPTIONS_WIDTH / 2 - ZENOPTIONS_TABS_WIDTH / 2 + k * ZENOPTIONS_BUTTON_GAP,
                    ZENOPTIONS_TOP_SCROLLER_BTN_Y, ZENOPTIONS_TABS_WIDTH, ZENOPTIONS_TOP_SCROLLER_H);
        AddWidget(tab);
        mTabs[k] = tab;
    }
    mAmbientTab = mTabs[0];
    mMantrasTab = mTabs[1];
    mBreathingTab = mTabs[2];
}

ZenOptionsButtonContainer::~ZenOptionsButtonContainer() { RemoveAllWidgets(true, true); }

void ZenOptionsButtonContainer::Show() {
    Qv3Widget::Show();
    mCurve.SetConstant(1);
    if (mMenu->mCurrentMode == 0) mMenu->mDescriptionLabel->FadeIn(1.0f);
}

// ---------------------------------------------------------------- panel

ZenOptionsMenu::ZenOptionsMenu() : Qv3Widget(21, true, 17) {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    mDescriptionLabel = new Label(FONT_SCROLL_AREA, Localised(3720, L"Customise your\nZen experience"), 0, 0);
    mDescriptionLabel->SetTextBlock(TRect<int>(ZENOPTIONS_TOP_SCROLLER_CONTAINER_DESCRIPTION_X,
                                               ZENOPTIONS_TOP_SCROLLER_CONTAINER_DESCRIPTION_Y,
                                               ZENOPTIONS_TOP_SCROLLER_CONTAINER_DESCRIPTION_W,
                                               ZENOPTIONS_TOP_SCROLLER_CONTAINER_DESCRIPTION_H),
                                    false);
    mDescriptionLabel->SetTextBlockEnabled(true);
    mDescriptionLabel->SetTextBlockAlignment(-1);
    mDescriptionLabel->SetClippingEnabled(false);
    AddWidget(mDescriptionLabel);
    mHeadingLabel = new Label(FONT_HUGE, Localised(3721, L"ZEN EFFECTS"), 1, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(DIALOG_HEADING_X, DIALOG_HEADING_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeadingLabel);
    // The options and the tab strip must both exist before this panel's own Resize further down,
    // which calls LinkUpAssets and reaches into them.
    mOptions = new ZenOptionsContainer();
    // The options fill the panel under the tabs (not the screen below it).
    mOptions->Resize(0, ZENOPTIONS_CONTAINER_Y, 2 * ZENOPTIONS_CENTER_X, ZENOPTIONS_HEIGHT - ZENOPTIONS_CONTAINER_Y);
    AddWidget(mOptions);
    mTabStrip = new ZenOptionsButtonContainer(this);
    mTabScroller = new Qv3ScrollWidget(mTabStrip, false);
    mTabScroller->Resize(0, ZENOPTIONS_TOP_SCROLLER_Y, ZENOPTIONS_WIDTH, ZENOPTIONS_TOP_SCROLLER_H);
    mTabScroller->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mTabScroller->EnableBounce(true);
    mTabScroller->EnablePaging(false);
    mTabScroller->AddWidget(mTabStrip);
    AddWidget(mTabScroller);
    // Unlike the resume button it isn't added as a child here, which is why the destructor deletes
    // it separately.
    mMainMenuButton = new Qv3Button(21, this, 27, true);
    mMainMenuButton->SetLabel(Localised(3629, L"MAIN MENU"));
    mMainMenuButton->Resize(0, 0, ZENOPTIONS_BUTTON_WIDTH, mMainMenuButton->mHeight);
    CenterWidgetAt(ZENOPTIONS_BTN_LEFT, ZENOPTIONS_BOTTOM_BUTTON_Y, mMainMenuButton, true, true);
    mResumeButton = new Qv3Button(22, this, 26, true);
    mResumeButton->SetLabel(Localised(3630, L"RESUME"));
    mResumeButton->Resize(0, 0, ZENOPTIONS_BUTTON_WIDTH, mResumeButton->mHeight);
    CenterWidgetAt(ZENOPTIONS_BTN_CENTRE, ZENOPTIONS_BOTTOM_BUTTON_Y, mResumeButton, true, true);
    AddWidget(mResumeButton);
    Resize(ZENOPTIONS_X, ZENOPTIONS_Y, ZENOPTIONS_WIDTH, ZENOPTIONS_HEIGHT);
    mRestX = mTargetX = ZENOPTIONS_X;
    // Starts on the first page: mode, options, highlight and scroll position are set to agree, as
    // SelectPage does for later changes.
    mCurrentMode = mRequestedMode = 0;
    mOptions->SetMode(0);
    for (int k = 0; k < 3; ++k) mTabStrip->mTabs[k]->SetHighlighted(k == 0);
    mTabScroller->ScrollToPoint(TPoint<float>(0, 0), true);
    mDrawFrameAsOverlay = true;
}

ZenOptionsMenu::~ZenOptionsMenu() {
    RemoveAllWidgets(true, true);
    delete mMainMenuButton;
}

// Keeps the page, the highlight and the strip's position in step. Both mode fields are set, so
// Update doesn't see an outstanding request afterwards. The mode indexes the tabs and must be 0-2.
void ZenOptionsMenu::SelectPage(int mode) {
    mCurrentMode = mRequestedMode = mode;
    mOptions->SetMode(mode);
    for (int k = 0; k < 3; ++k) mTabStrip->mTabs[k]->SetHighlighted(k == mode);
    // The target is the tab's distance from the first one: with tabs of equal width 300 apart,
    // page 2 scrolls to 600.
    mTabScroller->ScrollToPoint(
        TPoint<float>(static_cast<float>(mTabStrip->mTabs[mode]->mX - mTabStrip->mTabs[0]->mX), 0), true);
}

// Collapse undoes the DisableAllExceptThis call made here, so the two belong together.
void ZenOptionsMenu::Expand() {
    mOptions->SetDisabled(false);
    if (gApp != nullptr) gApp->DoZenOptionsMenu();
    ResetFadedBack(true);
    if (gApp != nullptr) gApp->DisableAllExceptThis(this, true);
    SetTopButtonType(20);
    mCurrentSlidingMenu = this;
}

void ZenOptionsMenu::Collapse(bool, bool) {
    // A track still waiting for its delay is loaded right away. The waiting id and the countdown
    // are cleared first, so that the container's Update doesn't load it again.
    if (mOptions->mPendingAmbientId >= 0) {
        const int id = mOptions->mPendingAmbientId;
        mOptions->mPendingAmbientId = -1;
        mOptions->mAmbientDelay = 0;
        mOptions->LoadAndPlayAmbient(id);
    }
    if (gApp != nullptr) {
        gApp->GoBackToGame();
        gApp->DisableAllExceptThis(this, false);
    }
    // The state is tested before the slide-out below is started.
    if (mWidgetState == STATE_SHOWN) SetTopButtonType(18);
    Transition_SlideOut();
}

void ZenOptionsMenu::ButtonDepress(int id) {
    switch (id) {
    case 18:
    case 19:
    case 20:
        SelectPage(id - kFirstTabId);
        break;
    case 21:
        if (gApp != nullptr) gApp->DoMainMenu(false);
        Transition_SlideOut();
        break;
    case 22:
    case 10001:
    case 10002:
        Collapse(false, false);
        break;
    default:
        break;
    }
}

void ZenOptionsMenu::Update() {
    // A page requested through mRequestedMode waits until IsInOutPosition() holds; SelectPage then
    // makes both fields equal, so this happens once per request.
    if (mRequestedMode != mCurrentMode && IsInOutPosition()) SelectPage(mRequestedMode);
    // The point of the strip under the panel's middle. Scrolling to the right-hand tabs makes
    // mOffset.x negative: with a width of 1000 and an offset of -300 it is 800, the centre of the
    // second tab when the tabs are 300 apart.
    const int centre = -static_cast<int>(mTabScroller->mOffset.x) + mWidth / 2;
    int nearest = 0, offset = 0, distance = 99999;
    for (int k = 0; k < 3; ++k) {
        const Qv3ZenOptionsButton* tab = mTabStrip->mTabs[k];
        const int o = centre - (tab->mX + tab->mWidth / 2);
        // The strict comparison gives a tie to the tab on the left. A positive offset means that
        // the middle lies to the right of the tab.
        if (std::abs(o) < distance) {
            distance = std::abs(o);
            nearest = k;
            offset = o;
        }
    }
    const bool fingerOn = mTabScroller->mIsDown || mTabScroller->mTouchActive;
    // A flick moves on to the neighbour before the halfway point. With a limit of 50, the middle
    // 100 past the first tab and the strip moving left, tab 1 is taken although tab 0 is nearer.
    // The tests on nearest keep it within 0-2.
    if (!fingerOn) {
        const float v = mTabScroller->GetScrollVelocity().x;
        if (offset > ZENOPTIONS_SCROLL_OFFSET_LIMIT && v < 0 && nearest < 2)
            ++nearest;
        else if (v > 0 && offset < -ZENOPTIONS_SCROLL_OFFSET_LIMIT && nearest > 0)
            --nearest;
    }
    // Waits until the strip has stopped scrolling, then selects a new tab or pulls the current one
    // back to the middle once the finger is off. At rest on the current tab the distance is 0 and
    // nothing is pressed; without that test SelectPage would be called at every update.
    if (!mTabScroller->IsScrolling() && (nearest != mCurrentMode || (!fingerOn && distance != 0)))
        ButtonDepress(kFirstTabId + nearest);
    // The description shows only while the strip is at its start or pulled beyond it.
    if (mTabScroller->mOffset.x >= 0)
        mDescriptionLabel->FadeIn(SWIPE_AREA_FADE_SPEED);
    else
        mDescriptionLabel->FadeOut(SWIPE_AREA_FADE_SPEED);
    Qv3Widget::Update();
}

void ZenOptionsMenu::Show() {
    // The art has to be loaded before LinkUpAssets, which copies the image pointers into the tabs
    // and tiles.
    if (gApp != nullptr) Qv3App::LoadContent("ZenOptions", true);
    LinkUpAssets();
    mOptions->Show();
    mTabStrip->Show();
    Qv3Widget::Show();
    Transition_FadeIn();
    ResetFadedBack(true);
}

void ZenOptionsMenu::ShowCompleted() {
    if (mTopButton != nullptr) mTopButton->SetDisabled(false);
    Qv3Widget::ShowCompleted();
}

void ZenOptionsMenu::Hide() {
    Qv3Widget::Hide();
    mOptions->Hide();
    mTabStrip->Hide();
}

// The art is released here and not in Hide, because the panel is still drawn while it goes away.
void ZenOptionsMenu::HideCompleted() {
    Qv3App::UnloadContent("ZenOptions", false);
    Qv3Widget::HideCompleted();
}

void ZenOptionsMenu::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Widget::AllowSlideIn(allow, button);
    // Tested after the base call, so it sees the state that call leaves behind.
    if (mWidgetState == STATE_HIDING) Transition_FadeOut();
}

void ZenOptionsMenu::LinkUpAssets() {
    if (mTabStrip == nullptr) return; // the base's construction
    Image* tabs[3] = {IMAGE_ZEN_OPTIONS_TABS_AMBIENT_SOUNDS, IMAGE_ZEN_OPTIONS_TABS_MANTRAS,
                      IMAGE_ZEN_OPTIONS_TABS_BREATH};
    for (int k = 0; k < 3; ++k) {
        Qv3ZenOptionsButton* tab = mTabStrip->mTabs[k];
        // The picture is set before the tab links itself, and the tab is moved last, because the
        // move uses the width it has by then.
        tab->mBoxImage = tabs[k];
        tab->LinkUpAssets();
        // Centred on its place whatever the tab art's width, so the strip can settle exactly on it.
        tab->Move(ZENOPTIONS_WIDTH / 2 - tab->mWidth / 2 + k * ZENOPTIONS_BUTTON_GAP, tab->mY);
    }
    mOptions->LinkUpAssets();
}

void ZenOptionsMenu::Resize(int x, int y, int width, int height) {
    Qv3Widget::Resize(x, y, width, height);
    LinkUpAssets();
}

void ZenOptionsMenu::Draw(Graphics* g) {
    // Flushes overlays deferred earlier before this panel paints its backdrop, so they don't end
    // up on top of it.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(1);
    DrawFadedBack(g);
    g->SetColor(Color::White);
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawSwipeInlay(g, mTabScroller->mY, mTabScroller->mHeight, mWidth, false);
    // Kept in a member because DrawOverlay runs later and needs the same fade. A curve value of
    // 0.5 gives an alpha of 127, as the cast drops the fraction.
    mOverlayColor = Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255));
    DrawSwipeArrow(g, mWidth / 2, mTabScroller->mY + mTabScroller->mHeight, true);
    // Schedules DrawOverlay, which draws the swipe arrow's second pass above the content.
    DeferOverlay(0);
}

void ZenOptionsMenu::DrawOverlay(Graphics* g, int priority) {
    TranslateToPanel(g);
    g->SetColor(mOverlayColor);
    g->SetColorizeImages(true);
    DrawSwipeArrow(g, mWidth / 2, mTabScroller->mY + mTabScroller->mHeight, false);
    Qv3Widget::DrawOverlay(g, priority);
}

// Works out the alpha from the curve itself and doesn't depend on Draw having set mOverlayColor.
void ZenOptionsMenu::DrawFrame(Graphics* g) {
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, 1, mTopButton);
}

} // namespace Vilo
