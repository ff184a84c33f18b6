// The game's doors to the outside: gift codes, Game Center, the sibling
// games, the marketing parameters, crash-report keys and the services' start.

#include <algorithm>
#include <ctime>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/StructuredData.h"
#include "framework/online/GameCenter.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/BadgeMenu.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/RedeemCodeDialog.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

// No charge counter may pass this: beyond it the profile counts as corrupted.
constexpr int64_t kMaxCharges = 1000000;

// The leaderboard of each GameMode; Zen has none.
const char* const kLeaderboards[] = {"Leaderboard_Classic_HD",   nullptr, "Leaderboard_DiamondMine_HD",
                                     "Leaderboard_Butterflies_HD", "Leaderboard_Lightning_HD",
                                     "Leaderboard_Icestorm_HD",  "Leaderboard_Poker_HD"};

// A sibling game's texts, profile flags, addresses and dialog.
struct Sibling {
    int dialogId;
    int siblingIndex; // into the profile's notice flags
    const char* scheme;
    const char* storeSetting;
    const char* storeAddress; // when the setting gives none
    const char* metricsName;
    const char* gameName;
    struct Texts {
        int header;
        const wchar_t* headerText;
        int lines;
        const wchar_t* linesText;
        int first;
        const wchar_t* firstText;
    } installed, notInstalled;
};

const Sibling kTovrin = {48,
                         0,
                         "com.tandrel.ios.QvnTovrin.From.Qv3://",
                         "siblings.tovrinStoreUrl",
                         "https://go.tandrel.example/quorvin-tovrin",
                         "QuorvinTovrin",
                         "Tovrin",
                         {3188, L"LAUNCH QUORVIN TOVRIN?", 3189, L"Minimize Quorvin and launch Quorvin Tovrin?", 3190,
                          L"LAUNCH TOVRIN"},
                         {3192, L"GET QUORVIN TOVRIN FOR FREE?", 3193,
                          L"Minimize Quorvin and go to the App Store to get Quorvin Tovrin for FREE?", 3194,
                          L"GET TOVRIN!"}};

const Sibling kPelvane = {49,
                          1,
                          "qvnpelvane://",
                          "siblings.pelvaneStoreUrl",
                          "https://go.tandrel.example/quorvin-pelvane",
                          "QuorvinPelvane",
                          "Pelvane",
                          {13188, L"LAUNCH QUORVIN PELVANE?", 13189, L"Minimize Quorvin and launch Quorvin Pelvane?",
                           13190, L"LAUNCH PELVANE"},
                          {13192, L"GET QUORVIN PELVANE FOR FREE?", 13193,
                           L"Minimize Quorvin and go to the App Store to get Quorvin Pelvane for FREE?", 13194,
                           L"GET PELVANE!"}};

bool Installed(const Sibling& sibling) { return CanOpenURL(sibling.scheme); }

void HandleSiblingDialog(Qv3App* app, const Sibling& sibling, int buttonId);

// The profile's flag that the player has taken the offer (installed or
// not), after which the button goes at once; null without a profile.
bool* OfferTaken(Qv3App* app, const Sibling& sibling, bool installed) {
    Profile* profile = app->mProfile;
    return profile != nullptr ? &profile->mSiblingNotices[sibling.siblingIndex][installed ? 1 : 0] : nullptr;
}

void GoToSibling(Qv3App* app, const Sibling& sibling) {
    const bool installed = Installed(sibling);
    if (const bool* taken = OfferTaken(app, sibling, installed); taken != nullptr && *taken) {
        HandleSiblingDialog(app, sibling, 1000);
        return;
    }
    const Sibling::Texts& texts = installed ? sibling.installed : sibling.notInstalled;
    Qv3Dialog* dialog = app->DoDialog(sibling.dialogId, true, Localised(texts.header, texts.headerText),
                                      Localised(texts.lines, texts.linesText), L"", 1, 5, 4);
    auto* first = dynamic_cast<Qv3Button*>(dialog->mFirstButton);
    if (first != nullptr) first->SetLabel(Localised(texts.first, texts.firstText));
    if (auto* second = dynamic_cast<Qv3Button*>(dialog->mSecondButton))
        second->SetLabel(installed ? Localised(3191, L"CANCEL") : Localised(3195, L"CANCEL"));
    dialog->SetButtonPosition(first, 1);
    dialog->SizeToContent();
    if (app->mMetrics != nullptr)
        app->mMetrics->ReportUIBehavior(sibling.metricsName, "Click", installed ? sibling.gameName : "AppStore");
}

void HandleSiblingDialog(Qv3App* app, const Sibling& sibling, int buttonId) {
    if (buttonId != 1000 && buttonId != 1001) return;
    const bool installed = Installed(sibling);
    const bool launch = buttonId == 1000;
    if (app->mMetrics != nullptr) {
        app->mMetrics->PostClickedTovrinMetrics(launch ? (installed ? 2 : 0) : (installed ? 3 : 1), launch);
        app->mMetrics->ReportUIBehavior(sibling.metricsName, launch ? "ExitGame" : "Close",
                                        installed ? sibling.gameName : "AppStore");
    }
    if (!launch) return;
    // Once the player has taken the offer the button goes at once; a player
    // who cancelled is asked again.
    if (bool* taken = OfferTaken(app, sibling, installed); taken != nullptr && !*taken) {
        *taken = true;
        app->mProfile->WriteProfile();
    }
    app->OpenURL(installed ? std::string(sibling.scheme)
                           : hostkit::settings::Get(sibling.storeSetting, std::string(sibling.storeAddress)),
                 false);
}

} // namespace

// ---- Gift codes ----

void Qv3App::RedeemCodeDialog() {
    auto* dialog = new Vilo::RedeemCodeDialog();
    dialog->Resize(0, 0, NEWUSERDIALOG_WIDTH, NEWUSERDIALOG_WIDTH);
    AddDialog(dialog);
    mWidgetManager->SetFocus(dialog->mEditWidget);
}

std::string Qv3App::RedeemUrl(const ViloString& code) {
    return hostkit::settings::Get("gift.baseUrl", std::string()) + "/vgift/1.0/redemption/QuorvinIOS/" +
           hostkit::net::PercentEncode(WStringToString(code));
}

void Qv3App::RedeemCode(const ViloString& code) {
    const std::string url = RedeemUrl(code);
    // The request carries the service's credential: it goes over HTTPS only.
    if (url.rfind("https://", 0) != 0) {
        ParseRedeem(-1, "");
        return;
    }
    PellinManager::RedeemCode(url.c_str(), "", &Qv3App::ParseRedeem);
}

void Qv3App::ParseRedeem(int status, const char* body) {
    Qv3App* app = gApp;
    if (app == nullptr) return;
    bool granted = false;
    StructuredData tree;
    Buffer* text = tree.GetBufferForTextRead();
    const std::string reply = body != nullptr ? body : "";
    text->SetData(std::vector<unsigned char>(reply.begin(), reply.end()));
    JsonReader reader;
    const StructuredData::Value* grants = nullptr;
    if (status == 200 && reader.Read(text, &tree, nullptr)) grants = tree.ObjectForPath("$.typeAndQuantity");
    Profile* profile = app->mProfile;
    if (grants != nullptr && grants->IsObject() && profile != nullptr) {
        struct Booster {
            const char* name;
            bool super;
            int mode;
        };
        static const Booster kBoosters[] = {{"powergem", true, 0},     {"shuffle", false, 0}, {"reset", true, 3},
                                            {"freeze", false, 3},      {"digger", true, 2},   {"timebonus", false, 2},
                                            {"timeextender", true, 4}, {"wildcard", true, 6}, {"timefreeze", true, 5}};
        for (const Booster& booster : kBoosters) {
            const long long quantity = grants->IntegerForName(booster.name, 0);
            const int64_t* counter = booster.super ? profile->SuperToolCounter(booster.mode)
                                                   : profile->ToolCounter(booster.mode);
            if (quantity < 1 || counter == nullptr) continue;
            // The reply is outside input: a grant never takes a counter past the cap.
            const int64_t room = std::max<int64_t>(0, kMaxCharges - *counter);
            const int count = static_cast<int>(std::min<int64_t>(quantity, room));
            if (count < 1) continue;
            if (booster.super)
                profile->AddSuperToolCharges(booster.mode, count);
            else
                profile->AddToolCharges(booster.mode, count);
            granted = true;
        }
    }
    if (granted)
        app->DoDialog(72, true, Localised(5020, L"Redemption Successful"),
                                Localised(5021, L"Code redemption successful!"), Localised(3217, L"BACK"), 3, 4, 4);
    else
        app->DoDialog(72, true, Localised(5018, L"Redemption Failed"),
                                Localised(5019, L"Code redemption failed. Please contact customer support."),
                                Localised(3217, L"BACK"), 3, 4, 4);
}

// ---- Game Center ----

void Qv3App::ShowGameCenterLogin(bool) {
    if (!GameCenter_IsGameCenterAvailable() || mGameCenterLoginShown) return;
    GameCenter_AuthenticateLocalPlayer("");
    mGameCenterLoginShown = true;
}

void Qv3App::PostGameCenterScore(int gameMode, int score) {
    if (gameMode < 0 || gameMode >= 7) return;
    if (IsConnectedToNetwork() && GameCenter_IsAuthenticated()) {
        if (kLeaderboards[gameMode] != nullptr) GameCenter_ReportScore(score, kLeaderboards[gameMode]);
        return;
    }
    if (mProfile != nullptr && mProfile->mPendingGameCenterScores[gameMode] < score) {
        mProfile->mPendingGameCenterScores[gameMode] = score;
        mProfile->WriteProfile();
    }
}

void Qv3App::SyncGameCenterLeaderboards() {
    if (!IsConnectedToNetwork() || !GameCenter_IsAuthenticated() || mProfile == nullptr) return;
    for (int mode : {0, 2, 3, 4, 6, 5}) {
        int& pending = mProfile->mPendingGameCenterScores[mode];
        if (pending <= 0) continue;
        GameCenter_ReportScore(pending, kLeaderboards[mode]);
        pending = 0;
    }
    mProfile->WriteProfile();
}

void Qv3App::SyncGameCenterAchievements() {
    if (mProfile == nullptr) return;
    if (auto* badges = dynamic_cast<BadgeMenu*>(mInterfaceWidgets[kBadgeMenuSlot])) {
        BadgeManager& manager = *badges->mBadgeManager;
        for (int badge = 0; badge < Profile::kNumBadges; ++badge) {
            manager.SetBadge(badge);
            if (manager.mCurrentBadge == nullptr) continue;
            // A stored level is outside input: never past the badge's own maximum.
            const int levels = std::min(mProfile->mBadgeLevels[badge], manager.mCurrentBadge->GetMaxLevel());
            for (int level = 0; level < levels; ++level)
                GameCenter_ReportAchievementIdentifier(manager.mCurrentBadge->GetGameCenterId(level));
        }
    }
    AppDidSyncWithGameCenterAchievements();
}

void Qv3App::GameCenterButtonPressed(int button) {
    if (!IsConnectedToNetwork() || !GameCenter_IsAuthenticated()) {
        DoDialog(27, true, Localised(3727, L"GAME CENTER"), Localised(3728, L"Unable to log into Game Center."),
                 Localised(3729, L"BACK"), 3, 4, 4);
        return;
    }
    // Buttons 1-5 and 7: the leaderboards of Classic, Diamond Mine, Butterflies, Lightning, Poker and Ice Storm.
    static const int kLeaderboardModes[] = {-1, 0, 2, 3, 4, 6, -1, 5};
    if (button == 0) {
        GameCenter_LaunchGameCenter();
    } else if (button == 6) {
        GameCenter_ShowAchievements();
    } else if (button > 0 && button < 8) {
        GameCenter_ShowLeaderboard(UTF8StringToViloString(kLeaderboards[kLeaderboardModes[button]]));
    }
}

// ---- Sibling games ----

bool Qv3App::IsTovrinInstalled() { return Installed(kTovrin); }
bool Qv3App::IsPelvaneInstalled() { return Installed(kPelvane); }
void Qv3App::GoToTovrin() { GoToSibling(this, kTovrin); }
void Qv3App::GoToPelvane() { GoToSibling(this, kPelvane); }
void Qv3App::HandleTovrinDialog(int buttonId) { HandleSiblingDialog(this, kTovrin, buttonId); }
void Qv3App::HandlePelvaneDialog(int buttonId) { HandleSiblingDialog(this, kPelvane, buttonId); }

// ---- Marketing and crash reports ----

void Qv3App::_SetPellinParams() {
    const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
    std::map<std::string, std::string> params;
    params["HasNoAds"] = gAppNoAdPurchased ? "TRUE" : "FALSE";
    params["HasPoker"] = "TRUE";
    params["DaysSinceInstall"] = std::to_string((now - mInstallTime) / 86400 + 1);
    if (mMetricsManager != nullptr) {
        std::string uuid = mMetricsManager->DeviceId();
        for (char& c : uuid) c = c == '+' ? '-' : c == '/' ? '_' : c == '=' ? ',' : c;
        params["uuid"] = uuid;
    }
    params["AgeVerified"] = mBehaviorControl->IsChildDirected(static_cast<int>(mPlayerAge)) > 0 ? "TRUE" : "FALSE";
    params["build"] = SysGetProductVersion() + ".0.0";
    params["device"] = "ipad";
    params["xp"] = std::to_string(mProfile != nullptr ? mProfile->mRankPoints : 0);
    params["LstSessDays"] = std::to_string((now - static_cast<int64_t>(gAppLastTimestamp)) / 86400 + 1);
    params["OptOut"] = mProfile != nullptr && mProfile->mPromotions ? "FALSE" : "TRUE";
    params["artres"] = mArtRes == 1536 ? "high" : "low";
    for (const auto& [key, value] : params) PellinManager::SetParam(key.c_str(), value.c_str());
}

void Qv3App::AddCrashlyticsCustomKey(const char* key, const char* value) {
    Vilo::AddCrashlyticsCustomKey(key != nullptr ? key : "", value != nullptr ? value : "");
    Vilo::AddCrashlyticsCustomKey("PlayerId", mProfile != nullptr ? WStringToString(mProfile->mName) : "");
}

void Qv3App::AddCrashlyticsCustomEvent(const char* name, const char* data) {
    Vilo::AddCrashlyticsCustomEvent(name != nullptr ? name : "", data != nullptr ? data : "");
}

// ---- The services' start ----

} // namespace Vilo
