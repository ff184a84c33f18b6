#include "game/menus/OptionsHelpContainer.h"

#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/ui/HelpDialog.h"

namespace Vilo {

namespace {

// What a help page shows: its animation, caption, extra and title.
struct PageContent {
    int helpId;
    int page;
    KelAnim** anim;
    int captionId;
    const wchar_t* caption;
    HELP_EXTRA extra;
    int titleId;
    const wchar_t* title;
};

const PageContent kPages[] = {
    {10, 1, &KELANIM_HELP_LIGHTNING_MATCH, 3684, L"Match Time Raze to earn extra time.", 0, 0, nullptr},
    {10, 2, &KELANIM_HELP_LIGHTNING_TIME, 3685,
     L"Extra time is added to your next round, where point values increase!", 0, 0, nullptr},
    {10, 3, &KELANIM_HELP_LIGHTNING_SPEED, 3686,
     L"Make matches quickly for a Speed Bonus. Max it out for Blazing Speed!", 1, 0, nullptr},
    {17, 1, &KELANIM_HELP_BFLY_MATCH, 3687, L"Match butterfly raze with like colored raze to release them.", 0, 0,
     nullptr},
    {17, 2, &KELANIM_HELP_BFLY_SPIDER, 3688, L"Don't let any of the butterflies reach the spider!", 0, 0, nullptr},
    {18, 1, &KELANIM_HELP_POKER_MATCH, 3689, L"Make poker hands with gem matches.", 0, 0, nullptr},
    {18, 2, &KELANIM_HELP_POKER_SKULLHAND, 3690, L"When Skulls appear, try to avoid the hands that they occupy.", 2, 0,
     nullptr},
    {18, 3, &KELANIM_HELP_POKER_SKULL_CLEAR, 3691,
     L"Remove Skulls by filling the Eliminator bar.  Better hands fill it faster.", 3, 0, nullptr},
    {20, 1, &KELANIM_HELP_ICESTORM_HORIZ, 3693, L"Make matches to push down the rising ice columns.", 0, 3692,
     L"Score as many points as you can before the ice reaches the top!"},
    {20, 2, &KELANIM_HELP_ICESTORM_VERT, 3694, L"Make vertical matches to smash ice columns and earn mega bonus points.",
     0, 0, nullptr},
    {20, 3, &KELANIM_HELP_ICESTORM_METER, 3695,
     L"Clearing ice fills the blue meter and increases your score multiplier.", 0, 0, nullptr},
    {21, 1, &KELANIM_HELP_SWAP3, 3681, L"Swap adjacent raze to make rows of three.", 0, 3680,
     L"Score as many points as possible until there are no more moves."},
    {0, 1, &KELANIM_HELP_SWAP3, 3681, L"Swap adjacent raze to make rows of three.", 0, 0, nullptr},
    {0, 2, &KELANIM_HELP_MATCH4, 3682, L"Match 4 or more raze to create Special Raze.", 0, 0, nullptr},
    {21, 2, &KELANIM_HELP_MATCH4, 3682, L"Match 4 or more raze to create Special Raze.", 0, 0, nullptr},
    {0, 3, &KELANIM_HELP_STARGEM, 3683, L"Make an L or T match to create a Star Gem!", 0, 0, nullptr},
    {21, 3, &KELANIM_HELP_STARGEM, 3683, L"Make an L or T match to create a Star Gem!", 0, 0, nullptr},
    {22, 1, &KELANIM_HELP_DIAMOND_MATCH, 3696, L"Make matches directly next to the ground to dig down.", 0, 0, nullptr},
    {22, 2, &KELANIM_HELP_DIAMOND_ADVANCE, 3697, L"Clear all ground tiles down to the white line to advance.", 0, 0,
     nullptr},
    {22, 3, &KELANIM_HELP_DIAMOND_GOLD, 3698, L"Make matches next to gold, raze and artifacts to earn points.", 0, 0,
     nullptr},
};

} // namespace

int OptionsHelpContainer::mTutorialFlag = 21;

OptionsHelpContainer::OptionsHelpContainer(int x, int y, int width) : Qv3Widget(8, false, 17) {
    Resize(x, y, width, 0);
    mRestX = mTargetX = x;
    mIsSlidingMenu = false;
    mAdvanceCurve = true;
}

OptionsHelpContainer::~OptionsHelpContainer() { FreePages(); }

void OptionsHelpContainer::SetMode(int helpId) {
    if (mPageHolder == nullptr) mTutorialFlag = helpId;
}

void OptionsHelpContainer::Show() {
    Qv3Widget::Show();
    mAdvanceCurve = true;
    if (mPageHolder == nullptr) BuildPages();
}

void OptionsHelpContainer::Update() {
    Qv3Widget::Update();
    // Visible once the pages exist.
    if (mPageHolder != nullptr && !mVisible && mWidgetState != STATE_HIDDEN && mWidgetState != STATE_HIDING)
        Widget::SetVisible(true);
}

void OptionsHelpContainer::HideCompleted() {
    Qv3Widget::HideCompleted();
    FreePages();
}

void OptionsHelpContainer::SetVisible(bool visible) {
    Qv3Widget::SetVisible(visible);
    if (mPageHolder != nullptr) mPageHolder->SetVisible(visible);
}

void OptionsHelpContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    if (mPageHolder != nullptr) mPageHolder->LinkUpAssets();
}

void OptionsHelpContainer::BuildPages() {
    if (gApp != nullptr) {
        const std::string group = HelpDialog::GetContentName(mTutorialFlag);
        if (!group.empty()) gApp->LoadContent(group, false);
    }
    const int count = HelpDialog::GetWindowCountForMode(mTutorialFlag);
    mPageHolder = new HelpDialogContainer();
    mPageHolder->SetNumberOfWindows(count, mWideTabs);
    for (int n = 0; n < count; ++n) {
        auto* window = new HelpWindow();
        window->Resize(HelpDialog::GetWindowRect(n, mWideTabs));
        for (const PageContent& content : kPages) {
            if (content.helpId != mTutorialFlag || content.page != n + 1) continue;
            if (*content.anim != nullptr) {
                window->mAnims.push_back(*content.anim);
                window->mBackgroundOffsets.push_back(0);
            }
            window->mCaptions.push_back(Localised(content.captionId, content.caption));
            window->mCaptionScales.push_back(1.0f);
            if (content.title != nullptr) window->mTitle = Localised(content.titleId, content.title);
            window->SetHelpExtra(content.extra);
        }
        mPageHolder->AddWidget(window);
        mWindows.push_back(window);
    }
    HelpWindow::mHelpAlpha.SetConstant(1.0f);
    AddWidget(mPageHolder);
    Resize(mX, mY, mWidth, mPageHolder->mHeight);
    SelectPage(0);
}

void OptionsHelpContainer::SelectPage(int index) {
    for (int n = 0; n < static_cast<int>(mWindows.size()); ++n) {
        HelpWindow* window = mWindows[static_cast<size_t>(n)];
        if (n == index) {
            window->mActive = true;
            window->PlayAnimation();
        } else if (window->mActive) {
            window->mActive = false;
            window->ResetAnimation(true);
        }
    }
}

void OptionsHelpContainer::FreePages() {
    // A page holder that is no longer our child was taken (and deleted) by a
    // recursive removal of the tree above us: only forget it then.
    if (mPageHolder != nullptr && std::find(mChildren.begin(), mChildren.end(), mPageHolder) == mChildren.end()) {
        mPageHolder = nullptr;
        mWindows.clear();
    }
    if (mPageHolder == nullptr) return;
    RemoveWidget(mPageHolder);
    mPageHolder->RemoveAllWidgets(true, true);
    delete mPageHolder;
    mPageHolder = nullptr;
    mWindows.clear();
}

} // namespace Vilo
