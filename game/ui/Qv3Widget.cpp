/*
 * Runs the life of a sliding panel: Show and Hide copy a curve and set a state, Update steps the
 * curve and completes the state, and DrawAll turns the curve's output into the alpha of the panel
 * and its children. Children are disabled when a show or hide begins and enabled again only when
 * the show completes. A sliding menu's curve is held after Show until AllowSlideIn releases it.
 * The static mCurrentSlidingMenu links dialogs to the menu shown last, while a locked list of live
 * panels lets a vanishing dialog be dropped by all of them.
 */
#include "game/ui/Qv3Widget.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

// Not an owning pointer: Show sets it, and both the end of a hide and the destructor clear it if
// it still names that panel.
Qv3Widget* Qv3Widget::mCurrentSlidingMenu = nullptr;
bool Qv3Widget::mLeaveFrame = false;
bool Qv3Widget::mLeaveSwipeArrow = false;
TRect<int>* Qv3Widget::mBorderInlayClipRect = nullptr;
int Qv3Widget::mDialogBoxDrawnThisFrame = 0;
OVERLAY_TYPE Qv3Widget::mOverlayType = 0;

// The stroke round the white letters of the in-game announcements: a blue
// deep enough that the letters stand out from it.
const Color Qv3Widget::COLOR_INGAME_ANNOUNCEMENT(0, 112, 204);
const Color Qv3Widget::COLOR_SCORE(24, 32, 99);
const Color Qv3Widget::COLOR_DIGBOARD_SCORE_GLOW(182, 0, 209);
const Color Qv3Widget::COLOR_DIGBOARD_SCORE_STROKE(255, 255, 255);
const Color Qv3Widget::COLOR_TRANSPARENT(0, 0, 0, 0);
const Color Qv3Widget::COLOR_FORCE_WHITE(50000, 50000, 50000, 255);
const Color Qv3Widget::COLOR_HYPERLINK_FILL(81, 239, 245);
const Color Qv3Widget::COLOR_HEADING_GLOW_1(214, 23, 120);
const Color Qv3Widget::COLOR_CRYSTALBALL_FONT(120, 40, 170);
const Color Qv3Widget::COLOR_SWIPE_AREA_STROKE(98, 43, 41);
const Color Qv3Widget::COLOR_SUBHEADING_1_FILL(155, 16, 98);
const Color Qv3Widget::COLOR_SUBHEADING_1_STROKE(255, 255, 255);
const Color Qv3Widget::COLOR_SUBHEADING_4_FILL(255, 255, 255);
const Color Qv3Widget::COLOR_SUBHEADING_4_STROKE(18, 40, 120);
const Color Qv3Widget::COLOR_SUBHEADING_4_STROKE_HIGHLIGHTED(10, 125, 228);
const Color Qv3Widget::COLOR_SUBHEADING_5_FILL(255, 255, 255);
const Color Qv3Widget::COLOR_SUBHEADING_5_STROKE(59, 9, 82);
const Color Qv3Widget::COLOR_SUBHEADING_5_STROKE_HIGHLIGHTED(154, 15, 223);
const Color Qv3Widget::COLOR_SUBHEADING_6_FILL(255, 255, 255);
const Color Qv3Widget::COLOR_SUBHEADING_6_STROKE(4, 113, 14);
const Color Qv3Widget::COLOR_SUBHEADING_6_STROKE_HIGHLIGHTED(10, 228, 163);
const Color Qv3Widget::COLOR_TOOLTIP_FILL(155, 16, 98);
const Color Qv3Widget::COLOR_SUBHEADING_HYPERLINK_FILL(0, 0, 255);
const Color Qv3Widget::COLOR_SUBHEADING_HYPERLINK_STROKE(255, 255, 255);
const Color Qv3Widget::COLOR_DIALOG_WHITE(255, 255, 255);
const Color Qv3Widget::COLOR_DIALOG_1_FILL(112, 4, 67);
const Color Qv3Widget::COLOR_DIALOG_4_FILL(118, 20, 187);
const Color Qv3Widget::COLOR_DIALOG_HYPERLINK(255, 255, 255);

namespace {

// Every panel alive, so that a dialog going away can be forgotten by all of
// them. Panels are also built on the loading thread, hence the lock.
std::mutex gLivePanelsMutex;
// Built on first use, so it is ready however early a panel is constructed. Callers hold
// gLivePanelsMutex while they use the result.
std::vector<Qv3Widget*>& LivePanels() {
    static std::vector<Qv3Widget*> panels;
    return panels;
}

} // namespace

Qv3Widget::Qv3Widget(Menu_Type menuType, bool withTopButton, Qv3ButtonType) : mMenuType(menuType) {
    {
        std::lock_guard lock(gLivePanelsMutex);
        LivePanels().push_back(this);
    }
    // The button is made before the Resize below, which places it at the panel's right.
    if (withTopButton) {
        mTopButton = new Qv3Button(10002, this, 23, false);
        AddWidget(mTopButton);
    }
    Resize(0, 0, MENU_DEFAULT_WIDTH, gApp != nullptr ? gApp->mHeight : 0);
    mCurve.SetConstant(0);
    SetVisible(false);
}

Qv3Widget::~Qv3Widget() {
    {
        // Leaving the list first keeps ForgetDialog on another thread from reaching a panel that
        // is being torn down.
        std::lock_guard lock(gLivePanelsMutex);
        std::erase(LivePanels(), this);
    }
    if (mCurrentSlidingMenu == this) mCurrentSlidingMenu = nullptr;
    RemoveAllWidgets(true, true);
}

// An invalid entry or a missing application leaves the running curve untouched. The input is saved
// before the table's copy overwrites it, and a curve tied to an update counter is restarted from
// the counter's present value.
void Qv3Widget::CopyCurve(int entry, bool keepInput) {
    if (gApp == nullptr || !PreCalculatedCurvedValManager::IsEntry(entry)) return;
    const float input = mCurve.mInVal;
    mCurve = gApp->mCurveTable->mCurvedVals[entry];
    if (keepInput) mCurve.mInVal = input;
    if (mCurve.mUpdateCounter != nullptr) mCurve.mStartUpdate = *mCurve.mUpdateCounter;
}

// The input is compared exactly with its maximum, so a curve one step short of the end still
// counts as running.
bool Qv3Widget::CurveFinished() { return mCurve.mCurveType == 0 || mCurve.GetInVal() == mCurve.mInMax; }

bool Qv3Widget::IsTransitioning() { return !CurveFinished(); }

void Qv3Widget::PlaceTopButton() {
    if (mTopButton != nullptr) mTopButton->Resize(mWidth - MENU_CLOSE_BUTTON_X, MENU_CLOSE_BUTTON_Y, 0, 0);
}

void Qv3Widget::LinkUpAssets() {
    if (mTopButton == nullptr) return;
    BringToFront(mTopButton);
    PlaceTopButton();
}

void Qv3Widget::Resize(int x, int y, int width, int height) {
    // Both positions must follow the new x, because Update writes mTargetX into mX each time and
    // would otherwise move the panel back.
    mRestX = mTargetX = x;
    Qv3WidgetBase::Resize(x, y, width, height);
    PlaceTopButton();
}

void Qv3Widget::SetDisabled(bool disabled) {
    Qv3WidgetBase::SetDisabled(disabled);
    for (Widget* child : mChildren) child->SetDisabled(disabled);
}

void Qv3Widget::SetTopButtonType(Qv3ButtonType style) {
    if (mLinkedTopButton != nullptr) mLinkedTopButton->SetType(style);
}

void Qv3Widget::InterfaceStateChanged(InterfaceState state) {
    // Stored before LinkUpAssets, so that an override of it can read the new state.
    mInterfaceState = state;
    LinkUpAssets();
}

void Qv3Widget::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(1, true, -1, -1);
}

void Qv3Widget::KeyDown(KeyCode key) {
    constexpr KeyCode kEnterKey = 13, kEscapeKey = 27;
    // A key without a button goes to the base class; a key whose button cannot be pressed now is
    // swallowed below.
    Qv3Button* button = key == kEscapeKey ? EscapeButton() : key == kEnterKey ? EnterButton() : nullptr;
    if (button == nullptr) {
        Qv3WidgetBase::KeyDown(key);
        return;
    }
    // Only a button a touch could press now: shown, not disabled, on a panel that has come in.
    if (!button->mVisible || button->mDisabled || !ButtonsEnabled()) return;
    ButtonPress(button->mId);
    ButtonDepress(button->mId);
}

bool Qv3Widget::ButtonsEnabled() { return mWidgetState == STATE_SHOWN && !mHideRequested; }

// Releases or holds the curve that Show left waiting; the button is not used here.
void Qv3Widget::AllowSlideIn(bool allow, Qv3Button*) {
    mAdvanceCurve = allow;
    mSlideAllowed = allow;
}

void Qv3Widget::Show() {
    // Cleared even when the call returns early below, so a shown panel's buttons answer again. A
    // panel in the middle of hiding passes the check and starts a new show.
    mHideRequested = false;
    if ((mWidgetState == STATE_SHOWING || mWidgetState == STATE_SHOWN) && !NeedsShowTransition()) return;
    // Keeps the children from taking input during the fade; Update enables them on reaching
    // STATE_SHOWN.
    SetDisabled(true);
    SetVisible(true);
    CopyCurve(GetShowCurve(), false);
    mWidgetState = STATE_SHOWING;
    PlayMenuMusic();
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    mTargetX = mRestX;
    mSlideAllowed = false;
    // A sliding menu waits for AllowSlideIn, any other panel starts at once.
    mAdvanceCurve = !mIsSlidingMenu;
    if (mIsSlidingMenu) {
        // The previous menu must no longer let its dialog in once another menu has taken over.
        if (mCurrentSlidingMenu != nullptr) mCurrentSlidingMenu->mSlideDialog = nullptr;
        mCurrentSlidingMenu = this;
    }
    Qv3App::mIdleTicksForButton = 0;
}

void Qv3Widget::Hide() {
    mHideRequested = true;
    // A hide under way runs on to its end: the shell stops the curve of every
    // panel a state change leaves out, and a panel caught half hidden would
    // stay on the screen, disabled, over the next one.
    if (mWidgetState == STATE_HIDING) mAdvanceCurve = true;
    if (mWidgetState == STATE_HIDING || mWidgetState == STATE_HIDDEN) return;
    SetDisabled(true);
    // The hide curve starts at its own beginning, even if the panel was only partly shown.
    CopyCurve(27, false);
    mWidgetState = STATE_HIDING;
    mAdvanceCurve = true;
}

// Keeps the input already reached, and leaves mWidgetState alone: the panel makes way without
// counting as hidden.
void Qv3Widget::Transition_SlideOut() {
    CopyCurve(30, true);
    mTransition = TRANSITION_OUT;
    mAdvanceCurve = true;
    mSlideAllowed = false;
}

void Qv3Widget::Transition_FadeOut() { Transition_SlideOut(); }

void Qv3Widget::Transition_FadeIn() {
    mX = mTargetX;
    CopyCurve(29, true);
    mTransition = TRANSITION_FADE_IN;
    mAdvanceCurve = true;
    mSlideAllowed = false;
    SetVisible(true);
}

void Qv3Widget::Transition_SlideThenFadeIn() {
    CopyCurve(23, false);
    // This transition makes Update keep the curve going and hold back completion until the output
    // is exactly 1.
    mTransition = TRANSITION_SLIDE_BACK_IN;
    mAdvanceCurve = true;
    mSlideAllowed = true;
    SetVisible(true);
}

bool Qv3Widget::SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType) {
    if (slideAway) {
        CopyCurve(30, true);
        mTransition = TRANSITION_OUT;
        // Update lets this dialog slide in and then hides the panel. The pointer is not owned, so
        // ForgetDialog must run before the dialog is gone.
        mSlideDialog = dialog;
        mAdvanceCurve = true;
        mSlideAllowed = false;
    } else {
        CopyCurve(23, false);
        mTransition = TRANSITION_SLIDE_BACK_IN;
        mAdvanceCurve = true;
        mSlideAllowed = true;
        SetVisible(true);
        mSlideDialog = nullptr;
        if (mLinkedTopButton != nullptr) {
            // Setting the button's own type again applies its style anew. It is enabled only if
            // the panel is showing or shown, not while it hides.
            mLinkedTopButton->SetType(mLinkedTopButton->GetType());
            if (mWidgetState == STATE_SHOWING || mWidgetState == STATE_SHOWN) mLinkedTopButton->SetDisabled(false);
        }
    }
    return mCurve.GetOutVal() != 0;
}

void Qv3Widget::ResetFadedBack(bool on) {
    // A hidden panel keeps its old setting.
    if (mWidgetState == STATE_HIDDEN) return;
    mFadedBack = on;
}

void Qv3Widget::MoveUnderFadeWidget() {
    Widget* fade = gApp != nullptr ? gApp->mInterfaceWidgets[Qv3App::kUnderDialogSlot] : nullptr;
    if (fade != nullptr && mManager != nullptr) mManager->PutInfront(fade, this);
    // Update puts the panel back in front once the application's fade level is 0.
    mMoveUnderPending = true;
}

void Qv3Widget::Update() {
    mCurve.GetOutVal();
    mX = mTargetX;
    if (mMoveUnderPending && gApp != nullptr && gApp->mFadeLevel == 0) {
        Widget* fade = gApp->mInterfaceWidgets[Qv3App::kUnderDialogSlot];
        if (fade != nullptr && mManager != nullptr) mManager->PutInfront(this, fade);
        mMoveUnderPending = false;
    }
    // Only a slide back in has to arrive first. For a panel making way this stays true, so the
    // waiting dialog is released on the next Update, without waiting for the curve to end.
    bool arrived = true;
    if (mTransition == TRANSITION_SLIDE_BACK_IN) {
        // Overrides a stop from outside, since a panel coming back must reach full strength.
        mAdvanceCurve = true;
        arrived = mCurve.GetOutVal() == 1.0f;
    }
    if (mAdvanceCurve && mCurve.mInIncrement != 0) mCurve.IncInVal(mCurve.mInIncrement);
    if (mSlideDialog != nullptr && arrived) {
        mSlideDialog->AllowSlideIn(true, mLinkedTopButton);
        // Cleared so that the dialog is told once, not on every update.
        mSlideDialog = nullptr;
        SetVisible(false);
    }
    if (mWidgetState == STATE_HIDING && arrived && CurveFinished()) {
        mX = mTargetX;
        SetVisible(false);
        // The state is final before HideCompleted runs, so an override sees a hidden panel that is
        // no longer the current menu. mTransition is reset only after the hook.
        mWidgetState = STATE_HIDDEN;
        if (mCurrentSlidingMenu == this) mCurrentSlidingMenu = nullptr;
        HideCompleted();
        mTransition = TRANSITION_NONE;
    } else if (mWidgetState == STATE_SHOWING && arrived && CurveFinished()) {
        mX = mTargetX;
        // Enables every child, so a panel that wants some kept disabled can do so in
        // ShowCompleted, which runs later.
        SetDisabled(false);
        mWidgetState = STATE_SHOWN;
        ShowCompleted();
        mTransition = TRANSITION_NONE;
    }
    Qv3WidgetBase::Update();
}

void Qv3Widget::UpdateAll(ModalFlags* flags) {
    // An invisible panel still updates while it hides or its curve runs; otherwise its state could
    // never complete.
    if (!mAlwaysUpdate && !mVisible && mWidgetState != STATE_HIDING && CurveFinished()) return;
    Qv3WidgetBase::UpdateAll(flags);
}

void Qv3Widget::DrawAll(ModalFlags* flags, Graphics* g) {
    const float alpha = mCurve.GetOutVal();
    // The fraction is cut off: an output of 0.5 gives alpha 127.
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    if (alpha == 1.0f) {
        Qv3WidgetBase::DrawAll(flags, g);
    } else {
        // The multiplier carries the panel's alpha to everything its children draw. At exactly 1
        // it would change nothing and is left out.
        g->PushColorMult();
        Qv3WidgetBase::DrawAll(flags, g);
        g->PopColorMult();
    }
    if (mDrawFrameAsOverlay && mManager != nullptr) {
        auto& deferred = mManager->mDeferredOverlays;
        // The panel may already be in the queue; a second entry would draw its translucent frame
        // twice.
        const bool queued = std::any_of(deferred.begin(), deferred.end(),
                                        [this](const auto& entry) { return entry.first == this; });
        if (!queued) DeferOverlay(0);
    }
}

void Qv3Widget::DrawOverlay(Graphics* g, int priority) {
    Qv3WidgetBase::DrawOverlay(g, priority);
    // Drawn after the base overlay, so the frame lies on top of it.
    if (mDrawFrameAsOverlay) DrawFrame(g);
}

void Qv3Widget::TranslateToPanel(Graphics* g) {
    const int originX = mManager != nullptr ? mManager->mWidgetSpaceRect.x : 0;
    const int originY = mManager != nullptr ? mManager->mWidgetSpaceRect.y : 0;
    // Overlays are drawn in screen space, which begins at the manager's origin: a panel at x 100
    // with an origin of -20 is drawn from 120.
    g->mTransX = static_cast<float>(mX - originX);
    g->mTransY = static_cast<float>(mY - originY);
}

void Qv3Widget::DrawFrame(Graphics* g) {
    TranslateToPanel(g);
    // The overlay pass runs outside DrawAll's multiplier, so the fade is applied here again.
    g->SetColor(Color(255, 255, 255, static_cast<int>(mCurve.GetOutVal() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, 1, mTopButton);
}

void Qv3Widget::NotifyCurrentDialogFinished(Qv3Dialog* dialog, Qv3ButtonType style) {
    if (mCurrentSlidingMenu != nullptr) mCurrentSlidingMenu->DialogFinished(dialog, style);
}

void Qv3Widget::NotifyCurrentDialogFinishedSlidingIn(Qv3Dialog* dialog, Qv3ButtonType style) {
    if (mCurrentSlidingMenu != nullptr) mCurrentSlidingMenu->DialogFinishedSlidingIn(dialog, style);
}

void Qv3Widget::ClearSlide(Qv3Dialog* dialog) {
    // A menu that waits for a different dialog is left as it is.
    if (mCurrentSlidingMenu == nullptr || mCurrentSlidingMenu->mSlideDialog != dialog) return;
    mCurrentSlidingMenu->mSlideDialog = nullptr;
    mCurrentSlidingMenu->mTargetX = mCurrentSlidingMenu->mRestX;
}

void Qv3Widget::ForgetDialog(Qv3Dialog* dialog) {
    // Only pointers are compared, so this also works for a dialog already being destroyed.
    std::lock_guard lock(gLivePanelsMutex);
    for (Qv3Widget* panel : LivePanels())
        if (panel->mSlideDialog == dialog) panel->mSlideDialog = nullptr;
}

void Qv3Widget::CenterWidgetAt(int x, int y, Widget* widget, bool centreX, bool centreY) {
    if (widget == nullptr) return;
    // The size stays the same and halves round down: a widget 51 wide centred on 100 starts at 75.
    widget->Resize(centreX ? x - widget->mWidth / 2 : x, centreY ? y - widget->mHeight / 2 : y, widget->mWidth,
                   widget->mHeight);
}

CritSect& Qv3Widget::AppLock() {
    static CritSect noApp;
    // Before the application exists callers share one stand-by lock, so they always get something
    // to hold.
    return gViloAppBase != nullptr ? gViloAppBase->mCritSect : noApp;
}

void Qv3Widget::DisableWidget(Widget* widget, bool disable) {
    if (widget == nullptr) return;
    // Disabling here also hides the widget and takes it out of hit testing; passing false undoes
    // all three.
    widget->SetDisabled(disable);
    widget->SetVisible(!disable);
    widget->mHitTestable = !disable;
}

} // namespace Vilo
