/*
 * Answers questions about ads, ages, continues, boosts and sales by asking mImpl for a number
 * under a path and key. An empty result means the document gives no usable number, and the getter
 * then puts its own default in its place, so callers need no error handling. Some getters first
 * pick the key from an index, the country or the application's game mode, and a few weigh the
 * number against an age, the days since install or the currency. Nothing is kept here between
 * calls.
 */
#include "game/services/Qv3BehaviorControl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "framework/foundation/Common.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/services/Qv3BehaviorControlImpl.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/locale/Locale.h"

namespace Vilo {

namespace {

// The application's game modes the continue limits are kept for.
constexpr int kClassicMode = 0, kDiamondMineMode = 2, kButterflyMode = 3, kLightningMode = 4;

// These paths must match the document's spelling: a wrong one raises no error, and the getters
// that share it just return their defaults.
constexpr const char* kInterstitialConditions = "Throttles/interstitial_refresh_timer/conditions";
constexpr const char* kDiamondMineConditions = "Throttles/dm_continues/conditions";
constexpr const char* kBoostConditions = "Throttles/boost/conditions";
constexpr const char* kSalesConditions = "Throttles/sales/conditions";

} // namespace

Qv3BehaviorControl::Qv3BehaviorControl() : mImpl(std::make_unique<Qv3BehaviorControlImpl>(true)) {}

Qv3BehaviorControl::Qv3BehaviorControl(BuiltInDefaults) : mImpl(std::make_unique<Qv3BehaviorControlImpl>(false)) {}

// Defined here, where the Impl header is included, because unique_ptr needs the complete type to
// delete it.
Qv3BehaviorControl::~Qv3BehaviorControl() = default;

// The mode is this table's index, not the application's mGameMode: 2 is butterfly here, while
// mGameMode 2 is Diamond Mine.
int Qv3BehaviorControl::GetInterstitialInterval(Qv3BehaviorGameMode mode) {
    static constexpr const char* kModes[] = {"classic", "zen", "butterfly", "lightning", "poker", "diamondmine"};
    if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return -1;
    return mImpl->GetScaled(kInterstitialConditions, kModes[mode], 1000).value_or(-1);
}

// Shares the interstitial path under its own key; on -1 the banner controller falls back to 60
// seconds.
int Qv3BehaviorControl::GetBannerReloadTime() {
    return mImpl->GetScaled(kInterstitialConditions, "banner", 1000).value_or(-1);
}

int Qv3BehaviorControl::IsChildDirected(int age) {
    const std::optional<int> threshold =
        mImpl->GetScaled("Throttles/age_gate/conditions", StringToLower(hostkit::locale::CountryCode()), 100);
    // Without a threshold, 18 gives 1, 17 gives 0 and 0 gives -1. With one, age 0 counts as a real
    // age, and only negative ages give -1.
    if (!threshold) return age >= 18 ? 1 : age <= 0 ? -1 : 0;
    return age < 0 ? -1 : age >= *threshold ? 1 : 0;
}

// Only 1 means yes: a result of 0 or 2 turns registration off, while an absent value leaves it on.
bool Qv3BehaviorControl::ShouldUsePNS() { return mImpl->GetScaled("Throttles/pns/value", 1).value_or(1) == 1; }

int Qv3BehaviorControl::GetIMAAdSkipTime(int index) {
    static constexpr const char* kIndexes[] = {"one", "two", "three", "four", "five"};
    // An index outside the table is no error: 0 reads "one", but 5 and -1 both read "other".
    const char* key = index >= 0 && index < static_cast<int>(std::size(kIndexes)) ? kIndexes[index] : "other";
    return mImpl->GetScaled("Throttles/ima/conditions", key, 100).value_or(10);
}

int Qv3BehaviorControl::GetNoMonInterval(long installTime, bool banner) {
    const int fallback = banner ? 30 : 60;
    const std::optional<int> graceDays = mImpl->GetScaled("Throttles/non_mon/value", 1);
    // With no grace period in the document even a fresh install gets the fallback, never -1.
    if (!graceDays) return fallback;
    // Whole days only: 2.9 days after install counts as 2, so a grace period of 3 still holds, and
    // it ends at exactly 3.0 days.
    const double days = std::trunc((hostkit::clock::WallSeconds() - static_cast<double>(installTime)) / 86400);
    // For banners, -1 sends the controller on to GetBannerReloadTime.
    if (*graceDays > days) return -1;
    return mImpl->GetScaled("Throttles/non_mon/conditions", banner ? "banner" : "interstitial", 1000).value_or(fallback);
}

int Qv3BehaviorControl::IsDMContinuesEnabled() { return 3; }

bool Qv3BehaviorControl::IsDMIAPEnabled() { return mImpl->GetScaled(kDiamondMineConditions, "iap", 1).value_or(0) != 0; }

int Qv3BehaviorControl::GetDMContinueRounds() { return mImpl->GetScaled(kDiamondMineConditions, "continues", 100).value_or(1); }

int Qv3BehaviorControl::GetDMAdsRewardsInSec() {
    return mImpl->GetScaled(kDiamondMineConditions, "ads_rewards", 100).value_or(25);
}

int Qv3BehaviorControl::GetDMIAPRewardsInSec() {
    return mImpl->GetScaled(kDiamondMineConditions, "iap_rewards", 100).value_or(90);
}

int Qv3BehaviorControl::GetDMIMASkipTimerInSec() {
    return mImpl->GetScaled(kDiamondMineConditions, "skip_timer", 100).value_or(15);
}

int Qv3BehaviorControl::GetContinuesAllowed() {
    const char* key = nullptr;
    // Without an application the mode is -1, which takes the default branch and never reads the
    // document.
    switch (gApp != nullptr ? gApp->mGameMode : -1) {
    case kClassicMode: key = "classic"; break;
    case kDiamondMineMode: key = "diamondmine"; break;
    case kButterflyMode: key = "butterfly"; break;
    case kLightningMode: key = "lightning"; break;
    default: return 1;
    }
    return mImpl->GetScaled("Throttles/continues/conditions", key, 100).value_or(1);
}

bool Qv3BehaviorControl::IsQuorvinPelvaneAvailable() {
    const int level = mImpl->GetScaled("Throttles/pelvane/value", 10).value_or(3);
    // The comparison below is exact and its codes are upper case, so the currency is raised to
    // match.
    const std::string currency =
        StringToUpper(gApp != nullptr ? ViloStringToString(gApp->mCurrencyCode) : GetCurrentCurrencyCode());
    const auto among = [&](std::initializer_list<const char*> codes) {
        return std::find(codes.begin(), codes.end(), currency) != codes.end();
    };
    // Level 3 ignores the currency, level 2 adds PHP to level 1's list, and other levels, such as
    // 0 or 4, hide the entry.
    switch (level) {
    case 3: return true;
    case 2: return among({"AUD", "BRL", "CAD", "RON", "PHP"});
    case 1: return among({"AUD", "BRL", "CAD", "RON"});
    default: return false;
    }
}

int Qv3BehaviorControl::GetPowerGemPercent() { return mImpl->GetScaled(kBoostConditions, "powergem", 100).value_or(33); }
int Qv3BehaviorControl::GetBoostInitToolCount() { return mImpl->GetScaled(kBoostConditions, "inittool", 100).value_or(1); }
int Qv3BehaviorControl::GetBoostInitSuperCount() { return mImpl->GetScaled(kBoostConditions, "initsuper", 100).value_or(1); }
int Qv3BehaviorControl::GetBoostSuperRateMins() { return mImpl->GetScaled(kBoostConditions, "super_rate", 100).value_or(180); }

int Qv3BehaviorControl::GetPokerSaleLevel() { return mImpl->GetScaled(kSalesConditions, "poker", 100).value_or(0); }
int Qv3BehaviorControl::GetPackClassicSaleLevel() { return mImpl->GetScaled(kSalesConditions, "pack_classic", 100).value_or(0); }
int Qv3BehaviorControl::GetPackPokerSaleLevel() { return mImpl->GetScaled(kSalesConditions, "pack_poker", 100).value_or(0); }
int Qv3BehaviorControl::GetPackButterflySaleLevel() {
    return mImpl->GetScaled(kSalesConditions, "pack_butterfly", 100).value_or(0);
}
int Qv3BehaviorControl::GetPackLightningSaleLevel() {
    return mImpl->GetScaled(kSalesConditions, "pack_lightning", 100).value_or(0);
}
int Qv3BehaviorControl::GetPackDigSaleLevel() { return mImpl->GetScaled(kSalesConditions, "pack_dig", 100).value_or(0); }
int Qv3BehaviorControl::GetPackMegaSaleLevel() { return mImpl->GetScaled(kSalesConditions, "pack_mega", 100).value_or(0); }
int Qv3BehaviorControl::GetPackIcestormSaleLevel() {
    return mImpl->GetScaled(kSalesConditions, "pack_icestorm", 100).value_or(0);
}

} // namespace Vilo
