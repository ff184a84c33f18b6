/*
 * Passes a mode's results on to the application: default entries and the player's value to the
 * high-score table of a heading, the value to Game Center and the start time to the metrics. The
 * heading is the table's key, so defaults and submissions must use the same text. Without the
 * application object the functions do nothing.
 */
#include "game/modes/quest/ModeScores.h"

#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

void GenerateDefaultScores(const std::wstring& heading, int base, int step) {
    if (gApp != nullptr && gApp->mHighScoreMgr != nullptr)
        gApp->mHighScoreMgr->GenerateDefaults(heading, base, step, -1, true);
}

bool SubmitModeScore(const std::wstring& heading, int value) {
    Profile* profile = boardapp::CurrentProfile();
    if (gApp == nullptr || gApp->mHighScoreMgr == nullptr || profile == nullptr) return false;
    HighScoreTable* table = gApp->mHighScoreMgr->GetOrCreateTable(heading);
    // Submit runs once there is a table, and a value it turns down ends here, so the scores are
    // not saved when nothing changed.
    if (table == nullptr || !table->Submit(profile->mName, value, profile->GetProfilePictureId())) return false;
    gApp->SaveHighscores(false);
    return true;
}

void PostModeScore(int gameMode, int value) {
    if (gApp == nullptr || !gApp->mGameCenterIsAvailable) return;
    gApp->SyncGameCenterAchievements();
    gApp->SyncGameCenterLeaderboards();
    gApp->PostGameCenterScore(gameMode, value);
}

// The metrics compute a game's length against the wall clock in seconds.
void RecordGameStart() {
    if (gApp != nullptr && gApp->mMetrics != nullptr)
        gApp->mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
}

} // namespace Vilo
