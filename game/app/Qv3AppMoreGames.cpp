// The application's side of the more-games panel: opening it, and the store
// and studio links its buttons ask for.

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/http/IHttpDriver.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/MoreGamesDialog.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

// The studio's web site, where the gifting and social pages live.
std::string StudioHost() { return hostkit::settings::Get("studio.webHost", "https://www.tandrel.example"); }

} // namespace

std::unique_ptr<MoreGamesManager> Qv3App::MakeMoreGamesManager() {
    return std::make_unique<MoreGamesManager>(this, "quorvin3", GetPreferredOSLang());
}

bool Qv3App::IsNetworkAvailable() {
    const int status = mHttpDriver != nullptr ? mHttpDriver->GetNetworkStatus() : 0;
    return status == 1 || status == 2;
}

void Qv3App::DoMoreGamesDialog() {
    const bool needsSync = mMoreGamesManager->NeedsSync();
    if (needsSync && !IsNetworkAvailable()) {
        DoDialog(56, BOOL_IPAD_TRUE != 0, Localised(3215, L"MORE GAMES"),
                 Localised(3216, L"Oops! We were unable to detect an active Internet connection. Please check your "
                                 L"network settings and try again later."),
                 Localised(3559, L"MAIN MENU"), 3, 4, 4);
        return;
    }
    if (mMoreGamesDialog != nullptr) {
        if (needsSync) {
            mMoreGamesDialog->StartRemoteLoad();
        } else {
            if (!mMoreGamesDialog->mGamesWidget->mLoaded) {
                mMoreGamesManager->LoadFromCache(L"");
                mMoreGamesDialog->mGamesWidget->mLoaded = true;
            }
            mMoreGamesDialog->DisplayTable();
        }
    }
    GoToInterfaceState(20, false);
}

void Qv3App::RateGame() {
    hostkit::url::RequestReview();
    mRatePromptState = 1;
}

void Qv3App::HandleGifting() { OpenURL(StudioHost() + "/go/mobile/ios/gift-quorvin-hd", false); }

void Qv3App::HandleFacebook() {
    OpenURLWithWarning("fb://profile/" + hostkit::settings::Get("studio.facebookPage", "100000000000000"),
                       StudioHost() + "/go/mobile/ios/quorvin-facebook");
}

void Qv3App::HandleTwitter() {
    const std::string account = hostkit::settings::Get("studio.twitterAccount", "tandrel");
    OpenURLWithWarning("twitter:///user?screen_name=" + account,
                       hostkit::settings::Get("studio.twitterHost", "https://twitter.com") + "/" + account);
}

} // namespace Vilo
