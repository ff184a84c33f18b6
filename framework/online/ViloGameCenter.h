#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/gamecenter/Achievements.h"
#include "hostkit/gamecenter/Error.h"
#include "hostkit/gamecenter/Scores.h"
#include "hostkit/ui/Ui.h"

namespace Vilo {

// The one object over the platform's Game Center: signs the player in,
// reports scores and achievements, and keeps what it loaded (achievements,
// leaderboard titles, the friends' best scores and their aliases) with four
// flags in the user defaults. Called on the main thread; the platform's
// completions may come on any thread, so each one is carried to the main run
// loop before it touches the collections (and does nothing once the object
// is gone).
class ViloGameCenter : public std::enable_shared_from_this<ViloGameCenter> {
public:
    using Achievement = hostkit::gamecenter::Achievement;
    using Score = hostkit::gamecenter::Score;
    using LeaderboardRequest = hostkit::gamecenter::LeaderboardRequest;
    using Error = hostkit::gamecenter::Error;

    // The shared instance, made on first use.
    static ViloGameCenter& sharedInstance();

    // The platform's classes are there, the device is newer than the three
    // earliest handsets (model codes 0-2) and the system is at least 4.1
    // (asked once).
    bool isGameCenterAvailable();
    bool isAuthenticated() const;

    // Signing in: nothing when signed in; otherwise installs the sign-in
    // handler, which keeps every answer in "kGameCenterAuthError", presents
    // the sign-in screen it is handed and, once signed in, loads the
    // achievements and the leaderboards (the category's friends' scores).
    void authenticateLocalPlayer(const std::string& category);
    bool isAuthInProgress() const { return _isAuthInProgress; }
    // A sign-in was asked for and the platform has not given its last
    // answer: none yet, or its sign-in screen is up.
    bool isSignInUnderWay() const { return _signInAsked || _isAuthInProgress; }
    hostkit::ui::ViewController* signInScreen() const { return _viewController; }

    // With batch reports the id waits (once) for the next sync; else it is
    // reported at 100 percent at once when signed in.
    void reportAchievementWithIdentifier(const std::string& identifier);
    // Sends the waiting ids as one batch when signed in (then empties the
    // queue and reloads the achievements), else drops them.
    static void appDidSyncWithGameCenterAchievements();
    static void appDidSyncWithGameCenterLeaderboards();
    void loadAchievements();
    void reportScore(int64_t score, const std::string& category);
    void loadCategoryTitles(const std::string& category);
    void reloadHighScoresForCategory(const std::string& category);
    void reloadScoresComplete(const LeaderboardRequest& request, const std::vector<Score>& scores,
                              const std::optional<Error>& error);
    void mapPlayerIDstoPlayersAlias(const std::vector<std::string>& playerIds);
    // Opens the Game Center app ("gamecenter:").
    void launchGameCenter();
    void resetAchievements();

    // What was loaded; no platform traffic.
    int getNumLeaderboards() const { return static_cast<int>(leaderboardsDictionary.size()); }
    int getNumLoadedScores() const { return static_cast<int>(leaderboardsScores.size()); }
    // The score array at the index; none out of range.
    const std::vector<Score>* getScoresForLeaderboard(int index) const;
    // The row's field of the category's scores: 0 the formatted value, 1 the
    // category, 3 the player id, 4 the alias; "" when a lookup fails.
    std::string getGKScoreString(const std::string& category, int row, int field) const;
    // The row's field: 5 the value, 2 the rank; -1 when a lookup fails.
    int64_t getGKScoreVal(const std::string& category, int row, int field) const;
    // The stored alias, or "".
    std::string getGKScorePlayerAlias(const std::string& playerId) const;
    // The signed-in player's row in the category's scores, or -1.
    int getLocalPlayerIndex(const std::string& category) const;
    // The stored achievement, or a new one with that id, which is stored.
    Achievement& getAchievementFromIdentifier(const std::string& identifier);
    bool isGameCenterAchievementAvailable(const std::string& identifier) const;
    bool isGameCenterAchievementAvailable() const { return !achievementsDictionary.empty(); }
    const std::vector<std::string>& getPendingAchievements() const { return pendingAchievements; }

    // The flags of the user defaults; a missing one answers false (0) and is
    // written so.
    static bool isGameCenterAchievementsLoaded();
    static bool isGameCenterLeaderboardsLoaded();
    static bool isGameCenterAliasLoaded();
    static int getGameCenterAuthenticationStatus();

private:
    // The sign-in handler's work, on the main thread.
    void authenticationAnswered(hostkit::ui::ViewController* screen, const std::optional<Error>& error,
                                const std::string& category);
    // Runs work on the main run loop, on this object while it lives.
    void OnMainThread(std::function<void(ViloGameCenter&)> work);
    // The index of the category's request in leaderboardsContent, or -1.
    int RequestIndex(const std::string& category) const;
    // The category's score at the row, or none.
    const Score* ScoreAt(const std::string& category, int row) const;

    std::map<std::string, Achievement> achievementsDictionary;
    std::map<std::string, std::string> leaderboardsDictionary;
    std::vector<LeaderboardRequest> leaderboardsContent;
    std::vector<std::vector<Score>> leaderboardsScores;
    std::map<std::string, std::string> leaderboardsPlayersAlias;
    int GC_OS_VERSION_SUPPORTED = -1;
    std::vector<std::string> pendingAchievements;
    bool _isAuthInProgress = false;
    bool _signInAsked = false; // until the platform's first answer
    hostkit::ui::ViewController* _viewController = nullptr;
};

namespace testing {
// Drops the shared instance; the next use makes a new one.
void ForgetGameCenter();
} // namespace testing

} // namespace Vilo
