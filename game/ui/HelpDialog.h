#pragma once

#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/app/Checkbox.h"
#include "framework/foundation/CurvedVal.h"
#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class OptionsHelpContainer;
class Qv3Button;

// What a help page adds to its animations: 0 nothing, 1 the speed-bonus
// demonstration, 2 the poker hand list, 3 the poker hand list raised a little.
using HELP_EXTRA = int;
// 0 before a game (PLAY), 2 from the main menu (BACK).
using HELPDIALOG_STATE = int;

// One help page: its animations over glowing backgrounds in a help box;
// the selected page runs its animations and its timeline.
class HelpWindow : public Widget, public KelAnimListener {
public:
    HelpWindow() = default;
    ~HelpWindow() override = default;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetVisible(bool visible) override;
    void KelAnimDidLoop(int, const std::string&) override {}

    // Clears every animation's end-of-loop report (restart: plays them from frame 0 first).
    void ResetAnimation(bool restart);
    void SetHelpExtra(HELP_EXTRA extra);
    void PlayAnimation();

    std::vector<KelAnim*> mAnims; // the resource manager's, not owned
    std::vector<std::wstring> mCaptions;
    std::vector<int> mBackgroundOffsets;
    std::vector<float> mCaptionScales;
    std::wstring mTitle;
    bool mActive = false;
    int mRestartDelay = -1;
    HELP_EXTRA mHelpExtra = 0;
    int mTick = 0;
    double mSpeedTarget = 0, mSpeedShown = 0;
    int mSpeedLevel = 6;
    CurvedVal mPulse;
    int mChainCount = 7;

    // The common alpha of all pages.
    static CurvedVal mHelpAlpha;

private:
    void PageReset();
    void RunSpeedTimeline();
    void DrawPokerHands(Graphics* g);
    void DrawSpeedBonus(Graphics* g);
};

// The plain holder of the help pages, as wide as its pages need.
class HelpDialogContainer : public Qv3Widget {
public:
    HelpDialogContainer();

    void Draw(Graphics*) override {}
    void PlayMenuMusic() override {}
    void SetNumberOfWindows(int count, bool wide);

    int mWindowCount = 0;
};

// The help panel of a game mode: a strip of animated pages, opened before
// the mode's first game (its button reads PLAY and starts the game) or from
// the main menu (BACK). Closing it marks the mode's help seen.
class HelpDialog : public Qv3Widget, public CheckboxListener, public Qv3ScrollWidgetListener {
public:
    HelpDialog();
    ~HelpDialog() override;

    void Draw(Graphics* g) override;
    void SetVisible(bool visible) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void PlayMenuMusic() override {}
    void ButtonDepress(int id) override;
    // Its one button: PLAY before a mode's first game, BACK otherwise.
    Qv3Button* EscapeButton() override { return mCloseButton; }
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    void DrawFrame(Graphics* g) override;
    void CheckboxChecked(int id, bool checked) override;

    void SetMode(int helpId, bool animate = false);
    void SetHelpDialogState(HELPDIALOG_STATE state);
    void HandleCloseButton();

    static int GetWindowCountForMode(int helpId);
    static std::string GetContentName(int helpId);
    static TRect<int> GetWindowRect(int n, bool wide);

    Label* mHeadingLabel;                 // child
    Label* mModeHintLabel;                // child
    OptionsHelpContainer* mHelpContainer; // child
    Qv3Button* mCloseButton;              // child
    HELPDIALOG_STATE mState = 2;

private:
    void MarkHelpSeen(int helpId);
};

} // namespace Vilo
