#include "game/menus/MainMenu.h"

#include "framework/online/MetricsManager.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/services/WendrelWrapper.h"

namespace Vilo {

MainMenu::MainMenu() : Qv3Widget(2, false, 0) {}

void MainMenu::Update() {
    // Nothing moves until the consent flow has answered once.
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    if (wrapper == nullptr || !wrapper->IsConsentFlowDone()) return;
    Qv3Widget::Update();
    if (mLoadingComplete) PostLoadSteps();
    FollowLoading();
    MarkDirty();
}

void MainMenu::PostLoadSteps() {
    if (gApp == nullptr || gApp->mProfile == nullptr) return;
    Profile* profile = gApp->mProfile;
    const bool named = !profile->mName.empty();
    // A missing profile: the new-player screen, once no dialog is in the way.
    if (!named && gApp->GetDialog(1) == nullptr && !gApp->IsProfileCorrupted() && mInterfaceState != 9 &&
        gApp->GetDialogCount() == 0)
        gApp->DoEditProfileMenu(true);
    if (named && !gApp->IsProfileCorrupted() && !sServicesStarted) {
        sServicesStarted = true;
        if (Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance(); wrapper && gApp->mMetricsManager)
            wrapper->SetUserId(gApp->mMetricsManager->DeviceId());
        gApp->InitSDKS();
    }
}

void MainMenu::FollowLoading() {
    if (gApp == nullptr) return;
    const float progress = static_cast<float>(gApp->GetLoadingThreadProgress());
    mSmoothedProgress += (progress - mSmoothedProgress) * LOADING_SMOOTH_STEP;
    if (progress < 1 || mLoadingComplete || mSmoothedProgress < 0.995f) return;
    mLoadingComplete = true;
    LoadingComplete();
    gApp->GoToInterfaceState(1, false);
    if (gApp->mProfile != nullptr && !gApp->mProfile->mName.empty()) gApp->ShowGameCenterLogin(false);
}

} // namespace Vilo
