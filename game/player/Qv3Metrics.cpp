/*
 * Turns moments of play, such as a session start, a finished game, a purchase or a badge, into
 * events on the app's metrics manager. Each report method hands Send an event type and a function
 * that adds the fields, and Send drops the event when there is no manager. Ids exist on two
 * levels, one for the app session and one for each game mode, and a game's report joins both.
 * Field values are read from gApp and the current profile at the moment of sending, so a report
 * describes the state at that call.
 */
#include "game/player/Qv3Metrics.h"

#include <algorithm>
#include <climits>

#include "framework/foundation/Base64.h"
#include "framework/online/GameCenter.h"
#include "framework/online/MetricsManager.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Serialiser.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGlobals.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

// The index is the ad kind used by gApp->mAdsServed, so the order here must match those counters.
constexpr const char* kAdKinds[] = {"dfp", "ima", "online_banner", "interstitial", "offline_banner"};
// The order in which a new session sends the ad counts of the last one.
constexpr int kAdFlushOrder[] = {2, 0, 1, 3, 4};
constexpr const char* kTovrinScheme = "com.tandrel.ios.QvnTovrin.From.Qv3://";

int64_t Now() { return static_cast<int64_t>(hostkit::clock::WallSeconds()); }

// A manager that is not null also means that gApp is not null; Send and the field functions rely
// on this when they use gApp unchecked.
MetricsManager* Manager() { return gApp != nullptr ? gApp->mMetricsManager.get() : nullptr; }
int64_t Age() { return gApp != nullptr ? gApp->mPlayerAge : 0; }
int64_t RankPoints() { return boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->mRankPoints : 0; }
std::string YesNo(bool yes) { return yes ? "Y" : "N"; }

// Mode 2 is "mine" here but "diamondmine" in BoostModeName, and mode 5 has a name only here, so
// the two tables can't be merged without changing reported values.
std::string GamePlayModeName(int mode) {
    static constexpr const char* kNames[] = {"classic", "zen", "mine", "butterfly", "lightning", "icestorm", "poker"};
    return mode >= 0 && mode < 7 ? kNames[mode] : "";
}

// The "ObjectiveCount" of a game: Diamond Mine's dig depth in metres (ten
// per row dug), 1 + whether continues are offered in Poker, else 0.
int ObjectiveCount(int mode, Board* board) {
    // Either cast may give null, for another kind of board or goal, and the count is then 0. A
    // depth of 12.5 gives 125. The clamp comes before the cast because converting a double outside
    // the int range is undefined.
    if (mode == 2) {
        auto* quest = dynamic_cast<QuestBoard*>(board);
        const auto* dig = quest != nullptr ? dynamic_cast<const DigGoal*>(quest->mQuestGoal.get()) : nullptr;
        return dig != nullptr ? static_cast<int>(std::clamp(dig->mDepth * 10, 0.0, static_cast<double>(INT_MAX))) : 0;
    }
    // Without a behaviour control the result is 1, the same as with continues off. gApp is used
    // unchecked, so the caller has to test it first, as CalculateGameModeMetrics does.
    if (mode == 6) return 1 + (gApp->mBehaviorControl != nullptr ? gApp->mBehaviorControl->IsDMContinuesEnabled() : 0);
    return 0;
}

std::string BoostModeName(int mode) {
    static constexpr const char* kNames[] = {"classic", "zen", "diamondmine", "butterfly", "lightning", "", "poker"};
    return mode >= 0 && mode < 7 ? kNames[mode] : "";
}

// One event on the metrics manager: the consent decides whether it is made,
// fill adds the event's fields between the manager's standard keys and its end.
template <class Fill>
void Send(const char* type, Fill fill) {
    MetricsManager* manager = Manager();
    if (manager == nullptr) return;
    // The consent is handed over before every event, so a change to it counts from the next report
    // on.
    manager->Enable(gApp->mMetricsEnabled);
    manager->BeginReport(type, Qv3Metrics::METRICS_VERSION, false);
    fill(*manager);
    manager->EndReport(false);
}

} // namespace

Qv3Metrics::Qv3Metrics() : mSessionId(EncodeSessionId(Now())) {}

// Lays the time out as eight bytes, lowest first, and encodes them as Base64: 258 becomes 2, 1 and
// six zeros. The unsigned cast keeps the shifts well defined for negative times. The text is first
// sized for the encoder's buffer, then cut to the length it returns. Equal times give equal ids,
// so two sessions begun in the same second share one.
std::string Qv3Metrics::EncodeSessionId(int64_t time) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(time) >> (8 * i));
    std::string text(Base64::SizeForEncodeBuffer(8), '\0');
    text.resize(static_cast<size_t>(Base64().Encode(reinterpret_cast<unsigned char*>(text.data()), bytes, 8)));
    return text;
}

// Replaces the id of the app session; the overload with a mode sets only that mode's id.
void Qv3Metrics::GetGameModeSessionId(int64_t time) { mSessionId = EncodeSessionId(time); }

void Qv3Metrics::GetGameModeSessionId(int mode, int64_t time) {
    // A mode outside the array is ignored, leaving all ids as they were.
    if (mode >= 0 && mode < kNumModes) mModeSessionIds[mode] = EncodeSessionId(time);
}

void Qv3Metrics::ReportSessionStart(bool) {
    Send("SessionStart", [&](MetricsManager& m) {
        const Profile* profile = boardapp::CurrentProfile();
        m.ReportString("Environment", "Live");
        m.ReportString("iOSVersion", SysGetOSVersionString());
        m.ReportString("HardwareVersion", SysGetHardwareInfoString());
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", mSessionId);
        m.ReportInteger("LaunchType", gAppStartMode);
        m.ReportString("LastPlayed", GetDateTImeBasedOnTimestamp(gAppLastTimestamp));
        m.ReportBoolean("UsingGameCenter", GameCenter_IsAuthenticated());
        m.ReportBoolean("BoughtNoAds", gAppNoAdPurchased);
        m.ReportString("Country", GetCurrentCountryCode());
        m.ReportInteger("TotalXP", RankPoints());
        m.ReportInteger("Age", Age());
        m.ReportInteger("TovrinInstalled", hostkit::url::CanOpen(kTovrinScheme) ? 1 : 0);
        m.ReportString("COPPA", YesNo(!gApp->mAgeCompliant));
        // Without a profile both opt-outs are reported as "Y": missing consent counts as refused.
        m.ReportString("QoOptOut", YesNo(profile == nullptr || !profile->mPublisherMarketing));
        m.ReportString("ThirdPartyOptOut", YesNo(profile == nullptr || !profile->mPartnerMarketing));
    });
    // The ad counts of the session that ended without reporting them go out
    // under that session's id, once.
    const std::string previous = ReadStringFromDefaults("PreSessionId");
    // With no stored id there is no session to book the counts under, so they stay as they are.
    // Each count is cleared right after its report, which keeps the next session start from
    // sending it again.
    if (!previous.empty() && gApp != nullptr)
        for (int kind : kAdFlushOrder)
            if (gApp->mAdsServed[kind] > 0) {
                ReportAdServed(previous, kAdKinds[kind], static_cast<int>(gApp->mAdsServed[kind]));
                gApp->mAdsServed[kind] = 0;
            }
    // Has to come after the read of the previous id above, or the old counts would go out under
    // the new session.
    SaveStringToDefaults("PreSessionId", mSessionId.c_str());
}

// The session id is a parameter because ReportSessionStart sends counts that belong to the
// previous session, not to mSessionId.
void Qv3Metrics::ReportAdServed(const std::string& sessionId, const std::string& adType, int count) {
    Send("AdServed", [&](MetricsManager& m) {
        m.ReportString("Environment", "Live");
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", sessionId);
        m.ReportString("AdType", adType);
        m.ReportInteger("NumberServed", count);
        m.ReportInteger("Age", Age());
    });
}

void Qv3Metrics::ReportUIBehavior(const std::string& source, const std::string& subtype,
                                  const std::string& subtype2) {
    Send("UIBehavior", [&](MetricsManager& m) {
        m.ReportString("Environment", "Live");
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", mSessionId);
        m.ReportString("Source", source);
        m.ReportString("Subtype", subtype);
        // The key is left out altogether when there is no second subtype, rather than sent empty.
        if (!subtype2.empty()) m.ReportString("Subtype2", subtype2);
        m.ReportString("Country", GetCurrentCountryCode());
        m.ReportInteger("Age", Age());
    });
}

void Qv3Metrics::ReportEComm(const std::string& skuType, float dollarAmount, bool restored,
                             const std::string& country) {
    Send("Ecomm", [&](MetricsManager& m) {
        m.ReportString("Environment", "Live");
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", mSessionId);
        m.ReportString("SKUType", skuType);
        m.ReportBoolean("Restored", restored);
        m.ReportNumber("DollarAmount", dollarAmount);
        m.ReportInteger("TotalXP", RankPoints());
        m.ReportInteger("TransactionCount", boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->mPurchaseCount : 0);
        // The country comes from the caller here, while the session and UI events ask for the
        // current country code.
        m.ReportString("Country", country);
        m.ReportInteger("Age", Age());
    });
}

void Qv3Metrics::ReportGamePlay(const std::string& sessionId, const std::string& gameMode, bool completed, int level,
                                int64_t gameLength, int score, int totalXP, int objectiveCount) {
    Send("GamePlay", [&](MetricsManager& m) {
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", sessionId);
        m.ReportString("GameMode", gameMode);
        m.ReportBoolean("WasGameCompleted", completed);
        m.ReportInteger("Level", level);
        m.ReportInteger("GameLength", gameLength);
        m.ReportInteger("Score", score);
        // This key carries the rank counted from 1, so mRank 0 is sent as 1, as is a missing
        // profile. The points themselves go out as "TotalXP".
        m.ReportInteger("RankPoints", boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->mRank + 1 : 1);
        m.ReportInteger("ObjectiveCount", objectiveCount);
        m.ReportInteger("TotalXP", totalXP);
        m.ReportInteger("Age", Age());
    });
}

// Reports only the mode that gApp is playing; a call for another mode, or without a board, changes
// nothing.
void Qv3Metrics::CalculateGameModeMetrics(int mode, GameStatus, Board* board) {
    if (gApp == nullptr || board == nullptr || mode != gApp->mGameMode) return;
    // The literal "-%%-" joins the app session and the game.
    std::string sessionId = mSessionId + "-%%-";
    // A mode outside the array adds nothing, and the id then ends with the separator.
    if (mode >= 0 && mode < kNumModes) sessionId += mModeSessionIds[mode];
    // Only modes 0 and 1 send a level, counted from 1: mLevel 4 is sent as 5. The other modes send
    // 0.
    const bool ranked = mode == 0 || mode == 1;
    const int level = ranked ? board->mLevel + 1 : 0;
    // Mode 2 takes its score from the board's rank points, the other modes from its points.
    const int score = mode == 2 ? board->mRankPoints : board->mPoints;
    ReportGamePlay(sessionId, GamePlayModeName(mode), gApp->mGameCompleted, level, Now() - mGameStartTime, score,
                   static_cast<int>(RankPoints()), ObjectiveCount(mode, board));
    // Cleared only after the report has read it, so that the next game doesn't start out as
    // completed.
    gApp->mGameCompleted = false;
}

void Qv3Metrics::ReportBoostAdWatch(int mode) {
    Send("BoostAd", [&](MetricsManager& m) {
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", mSessionId);
        m.ReportString("GameMode", BoostModeName(mode));
    });
}

void Qv3Metrics::ReportBoostUsed(int mode, bool super) {
    Send("BoostUsed", [&](MetricsManager& m) {
        m.ReportString("DeviceID", m.DeviceId());
        m.ReportString("SessionID", mSessionId);
        m.ReportString("GameMode", BoostModeName(mode));
        m.ReportBoolean("isSuper", super);
    });
}

void Qv3Metrics::PostBadgeMetrics(int badgeId, int level) {
    const Profile* profile = boardapp::CurrentProfile();
    // Badges need the profile's usage sharing in addition to the consent that Send applies.
    if (profile == nullptr || !profile->mUsageSharing) return;
    Send("Badges", [&](MetricsManager& m) {
        m.ReportDeviceId("DeviceID");
        m.ReportNumber("BadgeType", badgeId);
        m.ReportNumber("BadgeLevel", level);
    });
}

bool Qv3Metrics::LoadMetrics() {
    const Profile* profile = boardapp::CurrentProfile();
    if (gApp == nullptr || profile == nullptr) return false;
    // For a player named Ann this asks for users\Ann\metrics.dat; DataPath returns an empty string
    // when the path can't be resolved.
    const std::string path = Profile::DataPath(Profile::GetProfileDir(profile->mName) + "\\metrics.dat");
    Serialiser file;
    if (path.empty() || !gApp->ReadBufferFromFile(path, &file)) return false;
    int dropped = 0;
    // The first pair is read only to move past it to the session ids.
    file.ReadValuePair(dropped);
    // The pairs are read one after another, so this order has to match the file's. Mode 5 isn't
    // among them and keeps the id it had.
    for (int mode : {0, 1, 2, 3, 4, 6}) file.ReadStringPair(mModeSessionIds[mode]);
    return true;
}

} // namespace Vilo
