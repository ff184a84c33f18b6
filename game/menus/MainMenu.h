#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/CurvedVal.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Image;
class MainMenuProfile;
class MainMenuScrollContainer;
class MainMenuScrollWidget;
struct Touch;

// One splash logo shown before loading is followed: it fades in over 51
// frames, holds, and fades out over 51 frames.
struct PartnerLogo {
    std::unique_ptr<Image> mImage;
    int mHoldFramesLeft = 0;
    int mHoldFrames = 0;
    int mAlpha = 0;
};

// The first screen (interface slot 2): the loader while the loading thread
// runs, then the main menu. It waits for the first consent answer (or, when
// none comes within the setting "consent.timeoutSeconds", default 10 seconds
// of the clock, goes on with the restrictive default), follows the loading
// progress and enters the main-menu state when loading is done, then runs
// the start-up steps: welcome voice, loader art unloading, corrupted and
// missing profiles, push registration, the services and the main-menu ad.
class MainMenu : public Qv3Widget {
public:
    MainMenu();
    ~MainMenu() override;

    using Qv3Widget::Resize;
    void Resize(const TRect<int>& rect) override { Qv3Widget::Resize(rect.x, rect.y, rect.width, rect.height); }
    void Update() override;
    void UpdateAll(ModalFlags* flags) override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void GotFocus() override;
    void MouseDown(int, int, int, int) override {}
    void TouchBegan(Touch* touch) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void InterfaceStateChanged(InterfaceState state) override;
    void PlayMenuMusic() override;
    void ButtonMouseEnter(int id) override;
    void ButtonDepress(int id) override;

    // Builds the children of the finished main menu.
    virtual void LoadingComplete();
    // Moves the mode-button pager to a page and fades in the buttons it shows.
    void GoToPage(int page, bool animate);
    void DrawLoadingBar(Graphics* g);
    // The share of their own opacity the loader's logo, ring and tip show.
    float LoaderShown();
    // Starts the title fade-in when it is requested and not yet showing.
    void ShowTitle();
    // Fades the profile strip in once the player's age is known and the
    // player has a name.
    void FadeInProfileStrip();
    // Whether the finished menu is on screen and a player's touch reaches
    // it: the main-menu state with a named player, no dialog of the game's
    // open, no age question or Game Center sign-in to come, and none of the
    // platform's screens (the consent form, the age screen, a Game Center
    // sheet) over it.
    bool TakesTouches() const;

    // The stages of the way to the finished menu, in the order they come:
    // the wait for the first consent answer, the partner logos, the smoothed
    // progress closing on the loading thread's, the loader's fade to half,
    // the mode buttons' entrance (their delay and the container's show),
    // then the finished menu, whether or not a screen covers it.
    enum class StartUpStage { ConsentWait, PartnerLogos, Smoothing, LoaderFade, Entrance, Finished };
    StartUpStage GetStartUpStage() const;
    // The curve of the loader's fade-out, which the screens follow at its half.
    static constexpr int kLoaderFadeCurve = 273;

    MainMenuScrollWidget* mScrollWidget = nullptr;
    CurvedVal mTitleAlpha;
    bool mTitleShowing = false;
    bool mTitleRequested = false;
    CurvedVal mTitleCurve;
    MainMenuScrollContainer* mScrollContainer = nullptr;
    std::vector<PartnerLogo> mPartnerLogos;
    CurvedVal mLoaderAlpha;
    CurvedVal mRingAlpha;
    CurvedVal mTipAlpha;
    float mSmoothedProgress = 0;
    bool mLoadingComplete = false;
    bool mLoaderFading = false; // the loader's fade-out has begun
    bool mWelcomePlayed = false;
    bool mMusicSwitched = false;
    bool mLoaderGroupHeld = true;
    // Loading is complete and the age question waits for the consent flow's end.
    bool mAgeQuestionDue = false;
    // The age gate came after loading: the Game Center sign-in waits for its answer.
    bool mSignInAfterAgeGate = false;
    MainMenuProfile* mProfileStrip = nullptr;

    // The consent wait: when it began (clock milliseconds), and whether the
    // restrictive default stands in for an answer that did not come.
    bool mConsentWaitStarted = false;
    uint64_t mConsentWaitStartMs = 0;
    bool mConsentDefaulted = false;
    // The consent flow has let the menu move (an answer or the default).
    bool mConsentHeard = false;
    // The corrupted profile has been written back once and waits for its notice.
    bool mCorruptionWritten = false;

    // The page last asked for, and the page span last applied to the mode buttons.
    static int mScrollwidgetPage;
    static int mLastPageRange[2];
    // The services user id has been set and the services started (once per process).
    static inline bool sServicesStarted = false;

    static constexpr double kDefaultConsentTimeoutSeconds = 10;

private:
    // Whether the consent flow lets the menu move this frame.
    bool ConsentAllowsProgress();
    void StepPartnerLogo();
    void PostLoadSteps();
    void AskAgeOnceTheFlowCannotBringIt();
    void FollowLoading();
    void HoldPage();
    bool ProfileNamed() const;
    // The mode buttons have come in and their container has finished showing.
    bool ModeButtonsIn() const;
};

} // namespace Vilo
