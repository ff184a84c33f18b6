/*
 * Carries the game from its first frame to the main menu and then runs that menu. Update passes a
 * series of gates: consent, partner logos, then loading, whose smoothed progress drives the ring
 * and the loader's fade. When the fade is far enough, FollowLoading calls LoadingComplete once,
 * which creates the button pager and the profile strip; until then those pointers are null, hence
 * the checks on them. From the next update on, PostLoadSteps works through profile, age, sign-in
 * and ad, each held back by flags or open dialogs.
 */
#include "game/menus/MainMenu.h"

#include <cmath>
#include <numbers>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/xprintf.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "framework/online/GameCenter.h"
#include "framework/online/MetricsManager.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuProfile.h"
#include "game/menus/MenuSupport.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/services/AgeGateView.h"
#include "game/ui/EditProfileDialog.h"
#include "game/services/GDPRUtils.h"
#include "game/services/PNSService.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/ConsentCallback.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Tooltip.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/Render.h"

namespace Vilo {

// Static, so all instances share the page and the range. The range holds the left and right edges
// for which GoToPage last started the button fades.
int MainMenu::mScrollwidgetPage = 0;
int MainMenu::mLastPageRange[2] = {0, 0};

namespace {

// The vertex format of the loader ring: ViloVertex2D (position, colour, texture).
constexpr unsigned long kRingVertexFormat = 0x11C0;
// Each step gives an inner and an outer vertex, 100 in all.
constexpr int kRingSteps = 50;

// The mode-button pager's target position of a page.
int PageTarget(int page) {
    // Positions count to the right from the container's left edge; an unknown page falls back to
    // the first.
    switch (page) {
    case 1: return MAIN_MENU_POS_2;
    case 2: return MAIN_MENU_POS_3;
    default: return MAIN_MENU_POS_1;
    }
}

// An age of 0 means not known; the title and the profile strip wait for this.
bool AgeKnown() { return gApp != nullptr && gApp->mPlayerAge > 0; }

// Loads a resource group and waits until the streams have it; without a
// bundle (nothing streams) the synchronous load is all there is.
void LoadGroupAndWait(const std::string& group) {
    Qv3App::LoadContent(group, true);
    if (gApp != nullptr && gApp->mResStreamsManager != nullptr && gApp->mResStreamsManager->IsInitialized())
        Qv3App::WaitUntilGroupLoaded(group);
}

} // namespace

MainMenu::MainMenu() : Qv3Widget(2, false, 0) {
    // The title stays invisible until ShowTitle copies the curve prepared in the next line over
    // this constant.
    mTitleAlpha.SetConstant(0);
    StartMenuCurve(mTitleCurve, 267);
    StartMenuCurve(mLoaderAlpha, 272);
    StartMenuCurve(mRingAlpha, 274);
    StartMenuCurve(mTipAlpha, 276);
    if (gApp == nullptr) return;
    const int logos = gApp->GetInteger("NumLogos", 0);
    // Properties are numbered from 1: NumLogos 2 reads Logo1File and Logo2File. An empty name or
    // an image that fails to load is skipped and does not stop the rest.
    for (int n = 1; n <= logos; ++n) {
        const std::string file = ViloStringToString(gApp->GetString(StrFormat("Logo%dFile", n), L""));
        if (file.empty()) continue;
        std::unique_ptr<Image> image(gApp->GetImage(file, true, true, false));
        if (image == nullptr) {
            hostkit::log::Write(hostkit::log::Stream::Err, "Partner logo " + file + " could not be loaded\n");
            continue;
        }
        image->AddImageFlags(8);
        PartnerLogo logo;
        logo.mImage = std::move(image);
        // Both counters must start equal: StepPartnerLogo takes their equality as the sign that
        // the hold has not begun.
        logo.mHoldFrames = logo.mHoldFramesLeft = gApp->GetInteger(StrFormat("Logo%dHoldTime", n), 300);
        mPartnerLogos.push_back(std::move(logo));
    }
}

MainMenu::~MainMenu() {
    // Takes the widget out of its parent before deleting it, so that the parent keeps no pointer
    // to it. With an app the deletion goes through SafeDeleteWidget.
    auto retire = [](Widget* widget) {
        if (widget == nullptr) return;
        if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
        if (gApp != nullptr)
            gApp->SafeDeleteWidget(widget);
        else
            delete widget;
    };
    // The container goes before the scroll widget, which is its parent: retire follows mParent,
    // which would dangle if the parent had been deleted first.
    retire(mScrollContainer);
    retire(mScrollWidget);
    RemoveAllWidgets(true, true);
}

bool MainMenu::ProfileNamed() const {
    return gApp != nullptr && gApp->mProfile != nullptr && !gApp->mProfile->mName.empty();
}

// ---- Consent ----

bool MainMenu::ConsentAllowsProgress() {
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    // Once the default has been taken the local flag answers at once, so the wait below is not
    // repeated.
    if (mConsentDefaulted || (wrapper != nullptr && (wrapper->IsConsentFlowDone() || wrapper->IsConsentDefaulted())))
        return true;
    if (wrapper != nullptr) {
        // A real answer may still come: wait for it up to the time-out.
        const uint64_t now = hostkit::clock::MonotonicMs();
        // The clock starts at the first update that has to wait, not when the menu is built.
        if (!mConsentWaitStarted) {
            mConsentWaitStarted = true;
            mConsentWaitStartMs = now;
        }
        const double timeout = hostkit::settings::Get("consent.timeoutSeconds", kDefaultConsentTimeoutSeconds);
        // With a time-out of 10 seconds an update 9999 ms after the first still waits, and one at
        // 10000 ms goes on.
        if (static_cast<double>(now - mConsentWaitStartMs) < timeout * 1000.0) return false;
    }
    // No answer in time, or no services wrapper at all to give one. A real
    // answer that comes later replaces the default (the consent callback).
    mConsentDefaulted = true;
    Ostrel::ReportRestrictiveConsent();
    return true;
}

// ---- Per-frame update ----

void MainMenu::Update() {
    // Nothing below runs before consent is settled, not even the base update.
    if (!ConsentAllowsProgress()) return;
    mConsentHeard = true;
    if (mLoadingComplete && mTitleAlpha.mInIncrement != 0) mTitleAlpha.IncInVal(mTitleAlpha.mInIncrement);
    Qv3Widget::Update();
    // While a partner logo is left, neither the loading progress nor the later steps are followed.
    if (!mPartnerLogos.empty()) {
        StepPartnerLogo();
        MarkDirty();
        return;
    }
    GDPRUtils* gdpr = GDPRUtils::GetInstance();
    if (gdpr->IsFetchPending() && gApp != nullptr && gApp->IsNetworkAvailable() && !gdpr->IsLocationRequirementsFetched())
        gdpr->FetchLocationRequirements();
    // Runs before FollowLoading, so its first pass comes one update after loading is completed,
    // when the menu's widgets exist.
    if (mLoadingComplete) PostLoadSteps();
    FollowLoading();
    HoldPage();
    MarkDirty();
}

void MainMenu::StepPartnerLogo() {
    PartnerLogo& logo = mPartnerLogos.front();
    // Fade-in by 5 per update, with 250 and above going straight to 255. The first count-down of
    // the hold makes the counters differ, so this branch cannot be taken again when the alpha
    // falls during the fade-out.
    if (logo.mAlpha <= 254 && logo.mHoldFramesLeft == logo.mHoldFrames) {
        logo.mAlpha = logo.mAlpha > 249 ? 255 : logo.mAlpha + 5;
        return;
    }
    // With 300 hold frames the first 299 calls return here and the 300th starts the fade-out. The
    // counter then runs below zero, so later calls keep fading, and 255 takes 51 steps to reach 0.
    if (--logo.mHoldFramesLeft > 0) return;
    logo.mAlpha -= 5;
    if (logo.mAlpha <= 0) mPartnerLogos.erase(mPartnerLogos.begin());
}

// Called on each update after loading. A step that cannot run yet is simply tried again on the
// next one, so the order of the checks decides what comes first.
void MainMenu::PostLoadSteps() {
    if (gApp == nullptr || gApp->mProfile == nullptr) return;
    Profile* profile = gApp->mProfile;
    const bool named = ProfileNamed();
    if (!mWelcomePlayed) {
        // Set even when nobody is named, so a player who enters a name later in this run is not
        // welcomed back.
        mWelcomePlayed = true;
        if (named) gApp->PlayVoice(SOUND_VOICE_WELCOMEBACK, 0, 1.0, -1);
    }
    // The group may go only when the curve is at 0, because Draw uses the loader's logo as long as
    // it is not.
    if (mLoaderGroupHeld && mLoaderAlpha.GetOutVal() == 0) {
        Qv3App::UnloadContent("Loader", false);
        mLoaderGroupHeld = false;
    }
    // A corrupted profile is written back once, then reported through its
    // notice as soon as no other dialog is in the way.
    const bool corrupted = gApp->IsProfileCorrupted();
    if (!corrupted) {
        // Cleared while the profile is good, so that a later corruption is written back again.
        mCorruptionWritten = false;
    } else if (gApp->GetDialog(82) == nullptr) {
        if (!mCorruptionWritten) {
            profile->WriteProfile();
            mCorruptionWritten = true;
        }
        if (gApp->GetDialogCount() == 0) gApp->DoCorruptedProfileDialog();
    }
    AskAgeOnceTheFlowCannotBringIt();
    if (!named && gApp->GetDialog(1) == nullptr && !corrupted && mInterfaceState != 9 && !mAgeQuestionDue &&
        !AgeGateView::IsShowing()) {
        // A profile remembered from before the new-user screen is loaded again instead of asking
        // for a name. The local named keeps its old value, so the steps below wait for the next
        // update.
        if (!gApp->mProfileBeforeNewUser.empty()) {
            profile->LoadProfile(gApp->mProfileBeforeNewUser, true);
            gApp->mProfileBeforeNewUser.clear();
        } else if (gApp->GetDialogCount() == 0) {
            gApp->DoEditProfileMenu(true);
        }
    }
    // The sign-in that AskAgeOnceTheFlowCannotBringIt put off is made up for here, once the age
    // screen is gone and the player has a name.
    if (named && mSignInAfterAgeGate && !AgeGateView::IsShowing()) {
        mSignInAfterAgeGate = false;
        gApp->ShowGameCenterLogin(false);
    }
    if (named && !gApp->mNotificationFlowDone) {
        PNSService::Register();
        // The flag is kept in the registry and in the app; the copy in the app stops a second
        // registration on the next update.
        gApp->RegistryWriteBoolean("NotificationFlowDone", true);
        gApp->mNotificationFlowDone = true;
    }
    if (!named || corrupted) return;
    if (!sServicesStarted) {
        // Set whether or not the wrapper and the metrics manager exist, so the user id is not
        // tried again.
        sServicesStarted = true;
        if (Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance(); wrapper && gApp->mMetricsManager)
            wrapper->SetUserId(gApp->mMetricsManager->DeviceId());
    }
    // Reached on each update once the player is named and the profile is good, so it has to bear
    // repeated calls.
    gApp->InitSDKS();
    // The menu's ad waits until the player has answered a platform sheet.
    if (gApp->IsMainMenuAdDone() || AdMobController::PlatformSheetUp()) return;
    // If the ad is neither ready nor failed, nothing is marked and the next update asks again.
    // Both branches mark it done before the request, so it is made once.
    if (PellinManager::Ready()) {
        gApp->SetIsMainMenuAdDone(true);
        if (gApp->mAdController) gApp->mAdController->ShowInterstitial("MainMenu_IronSource", "GameStart_IronSource", nullptr);
    } else if (PellinManager::DidAdFailedToLoad()) {
        gApp->SetIsMainMenuAdDone(true);
        if (gApp->mAdController) gApp->mAdController->PrerollInterstitial("GameStart_IronSource", nullptr);
    }
}

void MainMenu::FollowLoading() {
    if (gApp == nullptr) return;
    const float progress = static_cast<float>(gApp->GetLoadingThreadProgress());
    // Closes a fixed share of the remaining gap on each update. With a step of 0.1 and loading
    // finished, 0 goes to 0.1, then 0.19, then 0.271. The value creeps towards 1, hence the limit
    // of 0.995 below.
    mSmoothedProgress += (progress - mSmoothedProgress) * LOADING_SMOOTH_STEP;
    if (progress < 1 || mLoadingComplete || mSmoothedProgress < 0.995f) return;
    if (!mLoaderFading) {
        mLoaderFading = true;
        // Read before the curve is replaced. Scaling the new curve by it lets a tip that had only
        // reached 0.4 fade from there instead of jumping to full opacity.
        const float tipShown = mTipAlpha.GetOutVal();
        StartMenuCurve(mLoaderAlpha, kLoaderFadeCurve);
        StartMenuCurve(mRingAlpha, 275);
        StartMenuCurve(mTipAlpha, 277);
        mTipAlpha.mOutMax *= tipShown;
    }
    // The screens come once the loader has faded to black, so that none of
    // it is seen over them.
    if (LoaderShown() > 0) return;
    if (!mMusicSwitched) {
        mMusicSwitched = true;
        if (gApp->mCustomMusicInterface) gApp->mCustomMusicInterface->QueueEvent(L"Switch", L"", false);
    }
    // Must be set before the call: LoadingComplete ends in GoToPage, which requests the title only
    // when this flag is true.
    mLoadingComplete = true;
    LoadingComplete();
    if (mScrollContainer != nullptr) mScrollContainer->Show();
    gApp->GoToInterfaceState(1, false);
    // Set after the change of state, so the question is put over the main menu. If it cannot be
    // asked right away, PostLoadSteps tries again.
    mAgeQuestionDue = true;
    AskAgeOnceTheFlowCannotBringIt();
}

// A player whose age nobody has asked answers it first; the new-player
// screen and the Game Center sign-in wait for the answer. As long as the
// consent flow may still bring the age (its form due, loading or open, on a
// slow device well after the game has stopped waiting for the flow), the
// question waits for the flow's end: the player is asked once, and the
// game's screen never comes under the form. An open form holds the sign-in
// back as well.
void MainMenu::AskAgeOnceTheFlowCannotBringIt() {
    if (!mAgeQuestionDue) return;
    if (const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance())
        if (wrapper->IsConsentFormOpen() || (wrapper->IsConsentFlowUnderWay() && !AgeGateView::AgeAsked())) return;
    mAgeQuestionDue = false;
    // True means that the age screen comes up and the sign-in has to wait for PostLoadSteps.
    // Otherwise a named player is asked to sign in at once.
    mSignInAfterAgeGate = AgeGateView::PresentWhenAgeUnknown();
    if (ProfileNamed() && !mSignInAfterAgeGate) gApp->ShowGameCenterLogin(false);
}

bool MainMenu::TakesTouches() const {
    // A player to name, an age to ask (its screen up to the end of its fade)
    // or a sign-in under way or to follow the age comes over the menu.
    if (!mLoadingComplete || gApp == nullptr || gApp->mInterfaceState != 1 || gApp->GetDialogCount() != 0 ||
        !ProfileNamed() || mAgeQuestionDue || AgeGateView::IsShowing() || mSignInAfterAgeGate ||
        GameCenter_IsSignInUnderWay())
        return false;
    // The mode buttons are in and no screen slides over them (the new
    // player's, whose close asks Game Center's sign-in).
    const Qv3Widget* editProfile = gApp->mEditProfileDialog;
    if (!ModeButtonsIn() || (editProfile != nullptr && editProfile->mWidgetState != STATE_HIDDEN)) return false;
    const hostkit::ui::Rect screen = hostkit::ui::InterfaceBounds();
    // Tests the middle of the screen: something of the host's that takes touches there lies over
    // the menu.
    return !hostkit::ui::input::TakesTouchAt(screen.x + screen.w / 2, screen.y + screen.h / 2);
}

bool MainMenu::ModeButtonsIn() const {
    // A negative delay means that the count-down to the entrance has run out; the buttons must
    // also be enabled and at rest.
    return mScrollContainer != nullptr && mScrollContainer->mEntranceDelay < 0 && mScrollContainer->ButtonsEnabled() &&
           !mScrollContainer->IsTransitioning();
}

MainMenu::StartUpStage MainMenu::GetStartUpStage() const {
    // The checks follow the order of start-up, so the first one not yet passed names the stage.
    if (!mConsentHeard) return StartUpStage::ConsentWait;
    if (!mPartnerLogos.empty()) return StartUpStage::PartnerLogos;
    if (!mLoaderFading) return StartUpStage::Smoothing;
    if (!mLoadingComplete) return StartUpStage::LoaderFade;
    return ModeButtonsIn() ? StartUpStage::Finished : StartUpStage::Entrance;
}

// While the loader fades out, its logo, ring and tip go to black in the
// first half of the loader's fade (the logo at 2 x loader - 1 of its own
// opacity); the screens follow.
float MainMenu::LoaderShown() {
    if (!mLoaderFading) return 1.0f;
    const float loader = mLoaderAlpha.GetOutVal();
    // Draw multiplies this by the loader's alpha, which cancels the division: at 0.75 the factor
    // is 0.667 and the product 0.5. From 0.5 down it is 0, so there is no division by zero.
    return loader > 0.5f ? (2 * loader - 1) / loader : 0.0f;
}

void MainMenu::HoldPage() {
    // A finger on the pager or a scroll under way has priority; correcting the page then would
    // work against it.
    if (mScrollWidget == nullptr || mScrollWidget->mTouchActive || mScrollWidget->IsScrolling()) return;
    const float target = static_cast<float>(PageTarget(mScrollwidgetPage));
    // The offset is the negated page position, so the sum is the error: target 400 and offset
    // -399.5 differ by 0.5, which is tolerated.
    if (std::fabs(mScrollWidget->mOffset.x + target) <= 0.8f) return;
    // Prefers the menu registered with the app, falling back to this one. The call is animated, so
    // repeating it does not restart the button fades.
    auto* menu = gApp != nullptr ? dynamic_cast<MainMenu*>(gApp->mMainMenu) : nullptr;
    (menu != nullptr ? menu : this)->GoToPage(mScrollwidgetPage, true);
}

void MainMenu::LoadingComplete() {
    if (gApp != nullptr) {
        if (gApp->mMetricsManager) gApp->mMetricsManager->mMainMenuLoaded = true;
        if (gApp->mMoreGamesManager) {
            gApp->mMoreGamesManager->mUsageSharing = gApp->mMetricsEnabled;
            gApp->mMoreGamesManager->Init();
        }
    }
    mScrollContainer = new MainMenuScrollContainer(this);
    // The container has the width of the whole strip, while the scroll widget below has the size
    // of the view that moves over it.
    mScrollContainer->Resize(0, 0, MAIN_MENU_WIDTH, mHeight);
    mScrollWidget = new MainMenuScrollWidget(mScrollContainer, false);
    mScrollWidget->Resize(0, 0, mWidth, mHeight);
    mScrollWidget->EnablePaging(true);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mScrollWidget->EnableBounce(false);
    mScrollWidget->AddWidget(mScrollContainer);
    AddWidget(mScrollWidget);
    // The container needs a way back to its pager; it was built before the pager existed.
    mScrollContainer->mScrollWidget = mScrollWidget;
    mProfileStrip = new MainMenuProfile(1, this);
    AddWidget(mProfileStrip);
    // Comes last because it reaches for the container's buttons, the pager and the profile strip.
    // Not animated, so the fades are started whatever the shared range holds.
    GoToPage(0, false);
}

void MainMenu::GoToPage(int page, bool animate) {
    mScrollwidgetPage = page;
    if (AgeKnown() && mLoadingComplete) {
        // Remembers the wish for a title, so that GotFocus can show it again after Hide has
        // cleared it.
        mTitleRequested = true;
        ShowTitle();
    }
    const int left = PageTarget(page), right = left + mWidth;
    // Fades are skipped only for an animated call with an unchanged range. HoldPage may call on
    // many updates in a row, and restarting the curves each time would keep the buttons from
    // finishing their fade.
    if (!(animate && left == mLastPageRange[0] && right == mLastPageRange[1])) {
        if (mScrollContainer != nullptr)
            for (CrystalBall* button : mScrollContainer->mButtons)
                StartMenuCurve(button->mAlpha, button->mX > left && button->mX < right ? 31 : 32);
        mLastPageRange[0] = left;
        mLastPageRange[1] = right;
    }
    if (mScrollWidget != nullptr) mScrollWidget->SetPage(page, 0, animate);
    FadeInProfileStrip();
}

void MainMenu::FadeInProfileStrip() {
    // Before a player is named (the consent notice left unanswered holds the
    // new-player screen back) the strip would greet no one: "Welcome," alone.
    if (mProfileStrip != nullptr && AgeKnown() && ProfileNamed()) mProfileStrip->FadeIn();
}

void MainMenu::ShowTitle() {
    // A title already showing is not restarted; Hide clears the flag.
    if (mTitleShowing) return;
    mTitleShowing = true;
    mTitleAlpha = mTitleCurve;
    RestartMenuCurve(mTitleAlpha);
}

void MainMenu::UpdateAll(ModalFlags* flags) {
    // A hidden menu does not pass updates on to its children either.
    if (mVisible) Qv3Widget::UpdateAll(flags);
}

// ---- Drawing ----

void MainMenu::DrawAll(ModalFlags* flags, Graphics* g) {
    Qv3Widget::DrawAll(flags, g);
    // The overlay that Draw deferred is flushed after the children, so the title lies over the
    // mode buttons.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(1);
}

void MainMenu::Draw(Graphics* g) {
    // A draw that comes before the first update would show state that nothing has set yet, so one
    // is run here.
    if (mUpdateCount == 0) Update();
    if (!mLoadingComplete) {
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, mWidth, mHeight);
    } else {
        DeferOverlay(1);
    }
    const float loader = mLoaderAlpha.GetOutVal() * LoaderShown();
    Image* logo = IMAGE_LOADER_TANDREL_LOADER_TANDREL;
    if (loader != 0 && logo != nullptr) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(loader * 255)));
        const int x = mWidth / 2 - logo->GetWidth() / 2, y = mHeight / 2 - logo->GetHeight() / 2;
        g->DrawImage(logo, x, y);
        if (IMAGE_LOADER_TANDREL_BLACK_TM != nullptr) {
            // The trademark keeps its distance from the logo as laid out in the art, while the
            // logo itself is centred.
            const int dx = ArtUnits(ImgXOfs(IMAGE_LOADER_TANDREL_BLACK_TM_ID) - ImgXOfs(IMAGE_LOADER_TANDREL_LOADER_TANDREL_ID));
            const int dy = ArtUnits(ImgYOfs(IMAGE_LOADER_TANDREL_BLACK_TM_ID) - ImgYOfs(IMAGE_LOADER_TANDREL_LOADER_TANDREL_ID));
            g->DrawImage(IMAGE_LOADER_TANDREL_BLACK_TM, x + dx, y + dy);
        }
        g->SetColorizeImages(false);
    }
    if (mRingAlpha.GetOutVal() > 0) DrawLoadingBar(g);
    if (gApp != nullptr && !gApp->mTips.empty() && gApp->mTipIndex >= 1 && FONT_DIALOG != nullptr) {
        const int count = static_cast<int>(gApp->mTips.size());
        // The index counts from 1 and wraps around: with 3 tips, index 4 gives (4 - 1) % 3 = 0,
        // the first tip again.
        const ViloString& tip = gApp->mTips[static_cast<size_t>((gApp->mTipIndex - 1) % count)];
        auto* font = dynamic_cast<ImageFont*>(FONT_DIALOG);
        if (font != nullptr) {
            // The font is shared, so both colours are popped below, in reverse order; a missing
            // pop would tint later texts.
            font->PushLayerColor("GLOW", Color(64, 0, 32, 128));
            font->PushLayerColor("OUTLINE", Color(0, 0, 0, 0));
        }
        // The tip appears with the progress: invisible up to 0.075 and full from 0.575 on, then
        // dimmed by its own curve and the loader's fade.
        const float shown =
            std::clamp(2 * mSmoothedProgress - 0.15f, 0.0f, 1.0f) * mTipAlpha.GetOutVal() * LoaderShown();
        g->SetFont(FONT_DIALOG);
        g->SetColor(Color(255, 255, 255, static_cast<int>(shown * 255)));
        g->WriteString(tip, mWidth / 2 - FONT_DIALOG->StringWidth(tip) / 2, boardapp::ArtRes() * 1165 / 1200);
        if (font != nullptr) {
            font->PopLayerColor("OUTLINE");
            font->PopLayerColor("GLOW");
        }
    }
    // The partner logo in front: centred, at its own alpha.
    if (!mPartnerLogos.empty()) {
        const PartnerLogo& front = mPartnerLogos.front();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::clamp(front.mAlpha, 0, 255)));
        g->DrawImage(front.mImage.get(), mWidth / 2 - front.mImage->GetWidth() / 2,
                     mHeight / 2 - front.mImage->GetHeight() / 2);
        g->SetColorizeImages(false);
    }
}

void MainMenu::DrawLoadingBar(Graphics* g) {
    Graphics3D* g3d = g->Get3D();
    // Without a 3D device (a memory image) the ring is not drawn.
    if (g3d == nullptr || IMAGE_LOADER_WHITEDOT == nullptr) return;
    // The vertices are handed to the 3D device directly, so the translation of the graphics
    // context is added by hand.
    const float centreX = g->mTransX + static_cast<float>(mWidth) / 2;
    const float centreY = g->mTransY + static_cast<float>(mHeight) / 2;
    // At an art resolution of 1200 the ring runs from radius 180 to 240.
    const int inner = boardapp::ArtRes() * 180 / 1200, outer = inner + boardapp::ArtRes() / 20;
    ViloVertex2D strip[2 * kRingSteps];
    float turns = 0;
    for (int i = 0; i < kRingSteps; ++i) {
        // A quarter turn is taken off so that the ring starts at the top.
        const float angle = 2 * std::numbers::pi_v<float> * turns - std::numbers::pi_v<float> / 2;
        // The texture's left and right edges form the two ends of the ring, and its middle is
        // stretched over everything between.
        const float u = i == 0 ? 0.0f : i == kRingSteps - 1 ? 1.0f : 0.5f;
        const float c = std::cos(angle), s = std::sin(angle);
        strip[2 * i] = ViloVertex2D(centreX + inner * c, centreY + inner * s, u, 0);
        strip[2 * i + 1] = ViloVertex2D(centreX + outer * c, centreY + outer * s, u, 1);
        // The first and last of the 49 segments keep their full length, so the rounded ends are
        // not squeezed; the 47 between them grow with the progress. At 0 the ring spans about 0.04
        // of a turn, and at 1 it spans 1.022 turns, overlapping a little to close the gap.
        const bool endSegment = i == 0 || i == kRingSteps - 2;
        turns += (endSegment ? 1.022f : mSmoothedProgress * 1.022f) / (kRingSteps - 1);
    }
    // Swings between 0.625 and 0.875, so the ring never reaches full opacity.
    const float pulse = 0.75f + 0.125f * std::sin(0.03f * static_cast<float>(mUpdateCount));
    const Color color(255, 255, 128, static_cast<int>(mRingAlpha.GetOutVal() * LoaderShown() * pulse * 255));
    g3d->SetTexture(0, IMAGE_LOADER_WHITEDOT);
    // A strip of 100 vertices holds 98 triangles, which is the count passed here.
    g3d->DrawPrimitiveEx(kRingVertexFormat, Graphics3D::PRIM_TRIANGLE_STRIP, reinterpret_cast<const ViloVertex*>(strip),
                         2 * kRingSteps - 2, color, 1, 0, 0, true, 0);
}

void MainMenu::DrawOverlay(Graphics* g, int) {
    if (!mLoadingComplete) return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mTitleAlpha.GetOutVal() * 255)));
    for (auto [image, id] : {std::pair{IMAGE_MAIN_MENU_LOGO, IMAGE_MAIN_MENU_LOGO_ID},
                             std::pair{IMAGE_MAIN_MENU_WHITE_TM, IMAGE_MAIN_MENU_WHITE_TM_ID}})
        if (image != nullptr) g->DrawImage(image, ArtUnits(ImgXOfs(id)), ArtUnits(ImgYOfs(id)) - MAIN_MENU_LOGO_OFFSET_Y);
    g->SetColorizeImages(false);
}

// ---- Input and state ----

void MainMenu::GotFocus() {
    Qv3Widget::GotFocus();
    // Hide has faded the title out; regaining focus brings it back if GoToPage asked for it
    // before.
    if (mTitleRequested && mLoadingComplete) ShowTitle();
}

void MainMenu::TouchBegan(Touch* touch) {
    // Touches are dropped until loading is complete, so a tap during the loader has no effect.
    if (!mLoadingComplete) return;
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    Qv3Widget::TouchBegan(touch);
}

void MainMenu::ButtonDepress(int id) {
    DismissTooltips();
    // 1 is the id that LoadingComplete gives the profile strip.
    if (id == 1 && gApp != nullptr) gApp->DoEditProfileMenu(false);
}

void MainMenu::ButtonMouseEnter(int) {
    if (gApp != nullptr) gApp->PlaySample(SOUND_BUTTON_MOUSEOVER, 0, 1.0, 0.0);
}

void MainMenu::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface)
        gApp->mQv3MusicInterface->PlayMusic(mInterfaceState == 0 ? 0 : 1, true, -1, -1);
}

void MainMenu::InterfaceStateChanged(InterfaceState state) {
    if (mScrollContainer != nullptr) mScrollContainer->InterfaceStateChanged(state);
    Qv3Widget::InterfaceStateChanged(state);
}

void MainMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    if (mScrollContainer != nullptr) mScrollContainer->LinkUpAssets();
    if (mProfileStrip != nullptr) mProfileStrip->LinkUpAssets();
}

void MainMenu::Show() {
    // The group must be in place before the widgets are shown. HideCompleted may have unloaded it,
    // so it is requested on each Show outside state 0.
    if (mInterfaceState != 0) LoadGroupAndWait("MainMenu");
    if (gApp != nullptr && gApp->mAdController) gApp->mAdController->DestroyBanner();
    LoadGroupAndWait("Store");
    if (mScrollContainer != nullptr && mInterfaceState != 0 && mInterfaceState != 22) mScrollContainer->Show();
    Qv3Widget::Show();
    Qv3Widget::AllowSlideIn(true, nullptr);
    if (mProfileStrip != nullptr) {
        // HideCompleted made the strip invisible, so it has to be visible again before its fade-in
        // can be seen.
        mProfileStrip->SetVisible(true);
        mProfileStrip->SetUpPlayerImage();
        FadeInProfileStrip();
    }
}

void MainMenu::Hide() {
    if (mTitleShowing) {
        mTitleShowing = false;
        // The fade-out starts only if the title was showing; otherwise this curve could bring a
        // hidden title into view.
        StartMenuCurve(mTitleAlpha, 266);
    }
    Qv3Widget::Hide();
    // The main menu hides in place instead of sliding away.
    if (mWidgetState == STATE_HIDING) {
        // Has to follow the base Hide, which enters the hiding state; the curve and target are
        // then replaced so that x stays at its rest position.
        CopyCurve(27, false);
        mTargetX = mRestX;
    }
    if (mProfileStrip != nullptr) mProfileStrip->FadeOut();
}

void MainMenu::HideCompleted() {
    Qv3Widget::HideCompleted();
    // The menu's art is given up in state 21 only; in other states it stays loaded for a quick
    // return.
    if (mInterfaceState == 21) Qv3App::UnloadContent("MainMenu", false);
    // Left until now so that the strip's fade-out, started in Hide, can be seen.
    if (mProfileStrip != nullptr) mProfileStrip->SetVisible(false);
}

} // namespace Vilo
