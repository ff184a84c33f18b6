/*
 * Runs a swipeable row of animated help pages with a caption for the page in play. Show only
 * starts the transition; the next Update loads the content group and lets SetupHelp build the
 * pages, and HideCompleted takes them down again, so mLoaded separates the two phases.
 * SelectHelpItem moves to another page, whether Update finds the animation nearly over, Snap
 * settles a swipe or a touch picks a page. The help id in mTutorialFlag and the group counts are
 * shared by the strips, so SetMode must come before the pages are built.
 */
#include "game/menus/OptionsHelpContainer.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MenuCurves.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Label.h"

namespace Vilo {

namespace {

// A caption's scale by the preferred language.
enum class CaptionScale { Always1, SmallerUnlessEnglish, SmallerInGerman };

// What a help page shows: its animation, glow offset, caption, extra and title.
struct PageContent {
    int helpId;
    int page;
    // A pointer to the resource variable, read when the pages are built; its value at start-up
    // would be too early, as the group is loaded only then.
    KelAnim** anim;
    const int* glowOffset;
    int captionId;
    const wchar_t* caption;
    CaptionScale scale;
    HELP_EXTRA extra;
    int titleId;
    const wchar_t* title;
};

// The order of the rows does not matter, but each pair of help id and page appears once, since a
// second row would add a second animation and caption to the page. Ids 0 and 21 show the same
// three pages; 21 adds a title to the first.
const PageContent kPages[] = {
    {10, 1, &KELANIM_HELP_LIGHTNING_MATCH, nullptr, 3684, L"Match Time Raze to earn extra time.", CaptionScale::Always1,
     0, 0, nullptr},
    {10, 2, &KELANIM_HELP_LIGHTNING_TIME, nullptr, 3685,
     L"Extra time is added to your next round, where point values increase!", CaptionScale::Always1, 0, 0, nullptr},
    {10, 3, &KELANIM_HELP_LIGHTNING_SPEED, nullptr, 3686,
     L"Make matches quickly for a Speed Bonus. Max it out for Blazing Speed!", CaptionScale::Always1, 1, 0, nullptr},
    {17, 1, &KELANIM_HELP_BFLY_MATCH, nullptr, 3687, L"Match butterfly raze with like colored raze to release them.",
     CaptionScale::Always1, 0, 0, nullptr},
    {17, 2, &KELANIM_HELP_BFLY_SPIDER, nullptr, 3688, L"Don't let any of the butterflies reach the spider!",
     CaptionScale::Always1, 0, 0, nullptr},
    {18, 1, &KELANIM_HELP_POKER_MATCH, nullptr, 3689, L"Make poker hands with gem matches.", CaptionScale::Always1, 0,
     0, nullptr},
    {18, 2, &KELANIM_HELP_POKER_SKULLHAND, nullptr, 3690,
     L"When Skulls appear, try to avoid the hands that they occupy.", CaptionScale::Always1, 2, 0, nullptr},
    {18, 3, &KELANIM_HELP_POKER_SKULL_CLEAR, nullptr, 3691,
     L"Remove Skulls by filling the Eliminator bar.  Better hands fill it faster.", CaptionScale::SmallerUnlessEnglish,
     3, 0, nullptr},
    {20, 1, &KELANIM_HELP_ICESTORM_HORIZ, nullptr, 3693, L"Make matches to push down the rising ice columns.",
     CaptionScale::Always1, 0, 3692, L"Score as many points as you can before the ice reaches the top!"},
    {20, 2, &KELANIM_HELP_ICESTORM_VERT, nullptr, 3694,
     L"Make vertical matches to smash ice columns and earn mega bonus points.", CaptionScale::Always1, 0, 0, nullptr},
    {20, 3, &KELANIM_HELP_ICESTORM_METER, nullptr, 3695,
     L"Clearing ice fills the blue meter and increases your score multiplier.", CaptionScale::Always1, 0, 0, nullptr},
    {21, 1, &KELANIM_HELP_SWAP3, &HELPDIALOG_OFFSET_BASICS_1, 3681, L"Swap adjacent raze to make rows of three.",
     CaptionScale::Always1, 0, 3680, L"Score as many points as possible until there are no more moves."},
    {0, 1, &KELANIM_HELP_SWAP3, &HELPDIALOG_OFFSET_BASICS_1, 3681, L"Swap adjacent raze to make rows of three.",
     CaptionScale::Always1, 0, 0, nullptr},
    {0, 2, &KELANIM_HELP_MATCH4, &HELPDIALOG_OFFSET_BASICS_2, 3682, L"Match 4 or more raze to create Special Raze.",
     CaptionScale::Always1, 0, 0, nullptr},
    {21, 2, &KELANIM_HELP_MATCH4, &HELPDIALOG_OFFSET_BASICS_2, 3682, L"Match 4 or more raze to create Special Raze.",
     CaptionScale::Always1, 0, 0, nullptr},
    {0, 3, &KELANIM_HELP_STARGEM, &HELPDIALOG_OFFSET_BASICS_3, 3683, L"Make an L or T match to create a Star Gem!",
     CaptionScale::Always1, 0, 0, nullptr},
    {21, 3, &KELANIM_HELP_STARGEM, &HELPDIALOG_OFFSET_BASICS_3, 3683, L"Make an L or T match to create a Star Gem!",
     CaptionScale::Always1, 0, 0, nullptr},
    {22, 1, &KELANIM_HELP_DIAMOND_MATCH, &HELPDIALOG_OFFSET_DIAMOND_1, 3696,
     L"Make matches directly next to the ground to dig down.", CaptionScale::Always1, 0, 0, nullptr},
    {22, 2, &KELANIM_HELP_DIAMOND_ADVANCE, &HELPDIALOG_OFFSET_DIAMOND_2, 3697,
     L"Clear all ground tiles down to the white line to advance.", CaptionScale::Always1, 0, 0, nullptr},
    {22, 3, &KELANIM_HELP_DIAMOND_GOLD, &HELPDIALOG_OFFSET_DIAMOND_3, 3698,
     L"Make matches next to gold, raze and artifacts to earn points.", CaptionScale::SmallerInGerman, 0, 0, nullptr},
};

float ScaleFor(CaptionScale rule) {
    const std::string language = GetPreferredOSLang();
    switch (rule) {
    case CaptionScale::SmallerUnlessEnglish: return language == "en" ? 1.0f : 0.8f;
    case CaptionScale::SmallerInGerman: return language == "de" ? 0.7f : 1.0f;
    default: return 1.0f;
    }
}

// Well above the largest advance threshold of 100, so a page that cannot be measured is not left
// on its time.
constexpr int kNoTimeMeasured = 1 << 20;

} // namespace

int OptionsHelpContainer::mTutorialFlag = 21;

namespace {

// How many help strips hold pages built from each help group: a mode's intro
// and the pause menu show the same pages, and a group goes only with the last
// strip that draws from it.
std::map<std::string, int>& GroupUsers() {
    static std::map<std::string, int> users;
    return users;
}

} // namespace

OptionsHelpContainer::OptionsHelpContainer(int x, int y, int width) : Qv3Widget(9, false, 17) {
    mIsSlidingMenu = false;
    Resize(x, y, width, OPTIONSMENU_HELPSCROLLER_HEIGHT);
    mRestX = mTargetX = x;
    mPageContainer = new HelpDialogContainer();
    mScroller = new Qv3ScrollWidget(this, false);
    mScroller->Resize(0, 0, mWidth, mHeight);
    mScroller->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mScroller->EnableBounce(true);
    mScroller->AddWidget(mPageContainer);
    mScroller->SetClickListener(this);
    AddWidget(mScroller);
    // The captions share one spot and cross-fade when the page changes. They are children of the
    // strip, not of the scroller, so they stay put while the pages move.
    for (Label*& caption : mCaptions) {
        caption = new Label(FONT_SUBHEADER, L"", 0, 0);
        caption->Resize(mWidth / 2, mHeight + OPTIONSMENU_HELP_CAPTIONS_Y, 0, 0);
        caption->SetClippingEnabled(false);
        AddWidget(caption);
    }
    mHeading = new Label(FONT_SCROLL_AREA, Localised(3679, L"HOW TO PLAY"), 0, 0);
    mHeading->SetTextBlockEnabled(true);
    mHeading->SetTextBlockAlignment(-1);
    mHeading->SetClippingEnabled(false);
    // Lets a swipe that starts on the heading reach the scroller below it.
    mHeading->mHitTestable = false;
    AddWidget(mHeading);
    SetStripInset(0);
}

// The inset is taken off both sides: a strip 1000 wide with inset 50 allows captions of 810
// pixels. Both the captions and the heading must exist, so the constructor calls this last.
void OptionsHelpContainer::SetStripInset(int inset) {
    // A long caption is made smaller to stay within the strip.
    for (Label* caption : mCaptions) caption->SetMaximumWidth((mWidth - 2 * inset) * 9 / 10, 0);
    mHeading->SetTextBlock(TRect<int>(inset + OPTIONSMENU_HELP_HOW_TO_PLAY_X, OPTIONSMENU_HELP_HOW_TO_PLAY_Y,
                                      OPTIONSMENU_HELP_HOW_TO_PLAY_W, OPTIONSMENU_HELP_HOW_TO_PLAY_H),
                           true);
}

OptionsHelpContainer::~OptionsHelpContainer() {
    // HideCompleted clears mLoaded, so a strip gives up its group once, either there or here.
    // Without this the count would stay too high and the group would not be unloaded by the
    // remaining strips.
    if (mLoaded && !mLoadedGroup.empty()) --GroupUsers()[mLoadedGroup];
    RemoveAllWidgets(true, true);
}

void OptionsHelpContainer::SetMode(int helpId) {
    // A loaded strip keeps its id: the thresholds and TimeLeft read it along with the pages
    // already built from it.
    if (!mLoaded) mTutorialFlag = helpId;
}

void OptionsHelpContainer::Show() {
    if (mWidgetState == STATE_SHOWING || mWidgetState == STATE_SHOWN) return;
    mPageContainer->Show();
    Qv3Widget::Show();
    Transition_FadeIn();
    mHeading->FadeIn(1.0f);
}

void OptionsHelpContainer::Hide() {
    mPageContainer->Hide();
    Qv3Widget::Hide();
}

void OptionsHelpContainer::SetVisible(bool visible) {
    Qv3Widget::SetVisible(visible);
    mPageContainer->SetVisible(visible);
}

void OptionsHelpContainer::HideCompleted() {
    Qv3Widget::HideCompleted();
    for (HelpWindow* page : mWindows) {
        // Detached first, so the container holds no pointer to a page about to be deleted.
        if (page->mParent != nullptr) page->mParent->RemoveWidget(page);
        if (gApp != nullptr)
            gApp->SafeDeleteWidget(page);
        else
            delete page;
    }
    mWindows.clear();
    // With the intro and the pause strip both open on a group the count is 2; the first to close
    // brings it to 1 and the group stays, the second reaches 0 and unloads it. The pages that use
    // it have already been given up.
    if (mLoaded && !mLoadedGroup.empty() && --GroupUsers()[mLoadedGroup] == 0)
        Qv3App::UnloadContent(mLoadedGroup, false);
    mLoadedGroup.clear();
    mPageContainer->SetNumberOfWindows(0, mWideTabs);
    mLoaded = false;
    mSelected = -1;
}

void OptionsHelpContainer::SetupHelp() {
    StartTableCurve(HelpWindow::mHelpAlpha, 194);
    mSelected = -1;
    mPageCount = HelpDialog::GetWindowCountForMode(mTutorialFlag);
    const int shift = PageRowShift();
    for (int i = 0; i < mPageCount; ++i) {
        auto* page = new HelpWindow();
        page->SetVisible(true);
        TRect<int> place = HelpDialog::GetWindowRect(i, mWideTabs);
        place.x += shift;
        page->Resize(place);
        page->mActive = false;
        page->SetHelpExtra(0);
        mWindows.push_back(page);
        mPageContainer->AddWidget(page);
    }
    mPageContainer->SetNumberOfWindows(mPageCount, mWideTabs);
    // The row keeps as much room after its last page as before its first.
    mPageContainer->Resize(mPageContainer->mX, mPageContainer->mY, mPageContainer->mWidth + 2 * shift,
                           mPageContainer->mHeight);
    mScroller->ClientSizeChanged();
    for (const PageContent& content : kPages) {
        if (content.helpId != mTutorialFlag || content.page < 1 || content.page > mPageCount) continue;
        HelpWindow* page = mWindows[static_cast<size_t>(content.page - 1)];
        // A page without its animation resource still shows its caption.
        if (*content.anim != nullptr) page->mAnims.push_back(*content.anim);
        page->mBackgroundOffsets.push_back(content.glowOffset != nullptr ? *content.glowOffset : 0);
        page->mCaptionScales.push_back(ScaleFor(content.scale));
        page->mCaptions.push_back(Localised(content.captionId, content.caption));
        if (content.title != nullptr) page->mTitle = Localised(content.titleId, content.title);
        page->SetHelpExtra(content.extra);
    }
    for (HelpWindow* page : mWindows)
        for (KelAnim* anim : page->mAnims) anim->mListener = this;
    for (int i = 0; i < 4; ++i) {
        Label* caption = mCaptions[i];
        if (i < mPageCount && !mWindows[static_cast<size_t>(i)]->mCaptions.empty()) {
            caption->SetText(mWindows[static_cast<size_t>(i)]->mCaptions.front());
            caption->SetScale(mWindows[static_cast<size_t>(i)]->mCaptionScales.front());
            caption->SetAlignment(0, 0);
        }
        // Captions start invisible. One beyond the page count may hold old text, but
        // SelectHelpItem does not fade it in.
        caption->mFadeAmount = 0;
        caption->Fade(-0.01f);
    }
    LinkUpAssets();
}

// The shift may be negative: a strip 800 wide against 1000 for the options menu moves the pages
// 100 to the left, and SetupHelp narrows the row by 200.
int OptionsHelpContainer::PageRowShift() const {
    // The wide page row is measured for the options menu's strip. A strip of
    // another width (the pause menu's is narrower) keeps the row about its
    // own middle, so that its pages stand where the options menu shows them,
    // each whole inside the strip; the help panel's row has its own spacing.
    return mWideTabs ? (mWidth - OPTIONSMENU_HELPSCROLLER_WIDTH) / 2 : 0;
}

// Counted in updates; at 10 ms each, 100 updates are one second. The same number delays the
// restart of the page left behind, so that it can play out the end that was still to come.
int OptionsHelpContainer::AdvanceThreshold() const {
    if (mTutorialFlag == 22) return 70;
    if (mTutorialFlag == 10) return 50;
    return 100;
}

int OptionsHelpContainer::TimeLeft(int index) {
    if (index < 0 || index >= static_cast<int>(mWindows.size())) return kNoTimeMeasured;
    HelpWindow* page = mWindows[static_cast<size_t>(index)];
    if (page->mAnims.empty() || page->mAnims.front() == nullptr) return kNoTimeMeasured;
    KASpriteInst* root = page->mAnims.front()->mMainSpriteInst.get();
    if (root == nullptr || root->mChildren.empty()) return kNoTimeMeasured;
    const std::vector<KAObjectInst>& objects = root->mChildren;
    // The second child is timed if there are two or more, otherwise the first. The third page of
    // help 10 always asks for the second, so with a single child its time is not measured. A
    // chosen child without a sprite gives way to the third.
    size_t which = objects.size() >= 2 || (mTutorialFlag == 10 && index == 2) ? 1 : 0;
    if (which < objects.size() && objects[which].mSpriteInst == nullptr) which = 2;
    if (which >= objects.size() || objects[which].mSpriteInst == nullptr) return kNoTimeMeasured;
    const KASpriteInst* sprite = objects[which].mSpriteInst.get();
    if (sprite->mDef == nullptr) return kNoTimeMeasured;
    const float framesLeft = static_cast<float>(sprite->mDef->mFrames.size()) - sprite->mFrameNum;
    // The picture plays its frames at its own rate, the strip counts the
    // application's updates (as the page it leaves lingers): a picture
    // slower than the updates has that many more updates left.
    const float updateMs = gViloAppBase != nullptr ? gViloAppBase->mFrameTime : 10.0f;
    // A sprite of 100 frames at frame 40 with a rate of 50 a second and 10 ms updates advances 0.5
    // frames an update, so the 60 frames left take 120 updates. Without a positive rate the frame
    // count stands in.
    const float framesPerUpdate = sprite->mDef->mAnimRate * updateMs / 1000.0f;
    return static_cast<int>(framesPerUpdate > 0 ? framesLeft / framesPerUpdate : framesLeft);
}

// With reset the page left stops at once, as when the user moves on; without it the page stays
// active and restarts after a delay. With instant the fades take one step and the scroller jumps.
// An index out of range changes nothing.
void OptionsHelpContainer::SelectHelpItem(int index, bool reset, bool instant) {
    if (index < 0 || index >= static_cast<int>(mWindows.size())) return;
    const float speed = instant ? 1.0f : 0.02f;
    if (mSelected >= 0 && mSelected < static_cast<int>(mWindows.size())) {
        if (mSelected < 4) mCaptions[mSelected]->FadeOut(speed);
        HelpWindow* old = mWindows[static_cast<size_t>(mSelected)];
        if (reset) {
            old->mActive = false;
            old->ResetAnimation(true);
        } else {
            old->mRestartDelay = AdvanceThreshold();
        }
    }
    // The old page is dealt with first, so choosing the page already selected restarts it and
    // fades its caption back in.
    mSelected = index;
    if (index < 4) mCaptions[index]->FadeIn(speed);
    HelpWindow* page = mWindows[static_cast<size_t>(index)];
    page->mActive = true;
    // Cancels a restart still pending from when the page was last left.
    page->mRestartDelay = -1;
    page->PlayAnimation();
    mScroller->ScrollToPoint(TPoint<float>(static_cast<float>(page->mX - mWindows.front()->mX), 0), !instant);
}

void OptionsHelpContainer::Update() {
    Qv3Widget::Update();
    if (HelpWindow::mHelpAlpha.mInIncrement != 0) HelpWindow::mHelpAlpha.IncInVal(HelpWindow::mHelpAlpha.mInIncrement);
    // Moves on before the animation ends and wraps round: of three pages, index 2 is followed by
    // 0.
    if (mLoaded && mWidgetState == STATE_SHOWN && mSelected >= 0 && mPageCount > 0 &&
        TimeLeft(mSelected) < AdvanceThreshold())
        SelectHelpItem((mSelected + 1) % mPageCount, false, false);
    if ((mWidgetState == STATE_SHOWING || mWidgetState == STATE_SHOWN) && !mLoaded) {
        mLoadedGroup = HelpDialog::GetContentName(mTutorialFlag);
        if (!mLoadedGroup.empty()) {
            Qv3App::LoadContent(mLoadedGroup, true);
            ++GroupUsers()[mLoadedGroup];
        }
        SetupHelp();
        if (!mWindows.empty()) {
            mSelected = 0;
            mCaptions[0]->FadeIn(1.0f);
            HelpWindow* first = mWindows.front();
            first->mActive = true;
            first->mRestartDelay = -1;
            first->PlayAnimation();
            mScroller->ScrollToPoint(TPoint<float>(0, 0), false);
        }
        // Set even if no page was built, or each update would load again and raise the count.
        mLoaded = true;
        mPageContainer->SetVisible(true);
        // The pages show once built (a panel may have hidden the strip until then).
        Widget::SetVisible(true);
        if (gApp != nullptr) gApp->ClearUpdateBacklog(false);
    }
    if (mLoaded) Snap();
    // The offset goes negative as the row moves left, so the heading fades out once the row has
    // left its start.
    if (static_cast<int>(mScroller->mOffset.x) >= 0)
        mHeading->FadeIn(SWIPE_AREA_FADE_SPEED);
    else
        mHeading->FadeOut(SWIPE_AREA_FADE_SPEED);
}

void OptionsHelpContainer::Snap() {
    if (mScroller->mIsDown || mScroller->mTouchActive) mWasScrolling = true;
    const bool touchDown = mScroller->mIsDown || mScroller->mTouchActive;
    const bool animationDone = mSelected >= 0 && mSelected < static_cast<int>(mWindows.size()) &&
                               !mWindows[static_cast<size_t>(mSelected)]->mAnims.empty() &&
                               !mWindows[static_cast<size_t>(mSelected)]->mAnims.front()->IsActive();
    if (!animationDone && !(mWasScrolling && !touchDown && !mScroller->IsScrolling())) return;
    mWasScrolling = false;
    if (mWindows.empty() || mSelected < 0) return;
    const int s = static_cast<int>(-mScroller->mOffset.x);
    const int firstX = mWindows.front()->mX;
    const int p = mWindows[static_cast<size_t>(mSelected)]->mX - firstX;
    if (s == p && !animationDone) return;
    int nearest = 0, best = 99999, nearestD = 0;
    for (int i = 0; i < static_cast<int>(mWindows.size()); ++i) {
        const HelpWindow* page = mWindows[static_cast<size_t>(i)];
        // The distance from the page's middle to the middle of the view: with strip and pages 600
        // wide and pages 700 apart, scroll 400 gives 400 for page 0 and -300 for page 1, so page 1
        // is nearest.
        const int d = s + mWidth / 2 - (page->mX - firstX) - page->mWidth / 2;
        if (std::abs(d) < best) {
            best = std::abs(d);
            nearest = i;
            nearestD = d;
        }
    }
    const float v = mScroller->GetScrollVelocity().x;
    const int limit = OPTIONSMENU_HELP_SCROLL_OFFSET_LIMIT;
    int target = nearest;
    // A flick past the limit goes one page further in its direction: negative velocity moves the
    // row left, towards later pages. The first and last page hold.
    if (nearestD > limit && v < 0)
        target = std::min(nearest + 1, static_cast<int>(mWindows.size()) - 1);
    else if (nearestD < -limit && v > 0 && nearest > 0)
        target = nearest - 1;
    // An ended animation is selected again even on the same page, which restarts it; otherwise the
    // row glides back to where the selected page rests.
    if (target != mSelected || animationDone)
        SelectHelpItem(target, true, false);
    else
        mScroller->ScrollToPoint(TPoint<float>(static_cast<float>(p), 0), true);
}

void OptionsHelpContainer::TouchBegan(Touch* touch) {
    Qv3Widget::TouchBegan(touch);
    // Turns the touch into a place in the page row: with scroller and container at 0, a touch at x
    // 500 with offset -700 falls on row x 1200.
    const int x = touch->mX - mScroller->mX - static_cast<int>(mScroller->mOffset.x) - mPageContainer->mX;
    const int y = touch->mY - mScroller->mY - static_cast<int>(mScroller->mOffset.y) - mPageContainer->mY;
    for (int i = 0; i < static_cast<int>(mWindows.size()); ++i) {
        const HelpWindow* page = mWindows[static_cast<size_t>(i)];
        if (TRect<int>(page->mX, page->mY, page->mWidth, page->mHeight).Contains(x, y)) {
            SelectHelpItem(i, true, false);
            return;
        }
    }
}

void OptionsHelpContainer::ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) {
    // The height of the tap is replaced by the scroller's middle, in the caller's touch itself, so
    // only its horizontal place counts in the lookup.
    touch->mY = scroll->mHeight / 2;
    Widget* child = scroll->GetDirectChildAt(touch);
    const auto it = std::find(mWindows.begin(), mWindows.end(), child);
    if (it != mWindows.end()) SelectHelpItem(static_cast<int>(it - mWindows.begin()), true, false);
}

void OptionsHelpContainer::Draw(Graphics* g) {
    g->ClearClipRect();
    g->SetColorizeImages(true);
    // Kept because DrawOverlay runs later, after DeferOverlay has queued it, when the colour of
    // this pass may be gone.
    mOverlayColor = g->GetFinalColor();
    DrawSwipeArrow(g, mWidth / 2, mHeight, true);
    DeferOverlay(0);
}

void OptionsHelpContainer::DrawOverlay(Graphics* g, int priority) {
    DrawSwipeArrowOverlay(g, *this, mOverlayColor);
    Qv3Widget::DrawOverlay(g, priority);
}

} // namespace Vilo
