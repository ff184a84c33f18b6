// What ViloGameCenter loads from Game Center and the queries over it.

#include <algorithm>
#include <utility>

#include "framework/online/GameCenterDefaults.h"
#include "framework/online/ViloGameCenter.h"
#include "hostkit/gamecenter/LocalPlayer.h"

namespace Vilo {

namespace {

// The friends' all-time best, rows 1 to 30.
constexpr int kLoadedRows = 30;

} // namespace

// An answer is merged into the stored achievements, so an id it lacks keeps what was stored. The
// error goes unread: the flag is written once the answer reaches the main thread, with or without
// achievements in it.
void ViloGameCenter::loadAchievements() {
    hostkit::gamecenter::LoadAchievements([self = weak_from_this()](std::vector<Achievement> loaded,
                                                                    std::optional<Error>) {
        // The completion may outlive the object, so it holds only a weak pointer. The lock keeps
        // the object alive just long enough to queue the work, and the map is touched only in that
        // work.
        if (std::shared_ptr<ViloGameCenter> alive = self.lock())
            alive->OnMainThread([loaded = std::move(loaded)](ViloGameCenter& gameCenter) {
                gamecenter_defaults::Write(gamecenter_defaults::kAchievementsLoaded, true);
                for (const Achievement& achievement : loaded)
                    gameCenter.achievementsDictionary[achievement.identifier] = achievement;
            });
    });
}

// Starts a chain, each step from the answer before: titles, then the category's friends' scores,
// then the aliases of the players in those scores.
void ViloGameCenter::loadCategoryTitles(const std::string& category) {
    if (!isAuthenticated()) return;
    hostkit::gamecenter::LoadCategories([self = weak_from_this(), category](std::vector<std::string> categories,
                                                                           std::vector<std::string> titles,
                                                                           std::optional<Error> error) {
        std::shared_ptr<ViloGameCenter> alive = self.lock();
        if (!alive) return;
        alive->OnMainThread([categories = std::move(categories), titles = std::move(titles), error,
                             category](ViloGameCenter& gameCenter) {
            // Both flags are written before the error is looked at. The alias flag goes back to
            // false because the aliases come last in the chain; mapPlayerIDstoPlayersAlias sets it
            // again.
            gamecenter_defaults::Write(gamecenter_defaults::kLeaderboardsLoaded, true);
            gamecenter_defaults::Write(gamecenter_defaults::kAliasLoaded, false);
            if (error) return;
            // The two lists are paired by index, so the shorter one ends the loop. Titles are
            // merged by id: with two stored, three new ids make five.
            for (size_t i = 0; i < titles.size() && i < categories.size(); ++i)
                gameCenter.leaderboardsDictionary[categories[i]] = titles[i];
            // Emptying the requests gives the one made next index 0, and its score array is put at
            // index 0 too.
            gameCenter.leaderboardsContent.clear();
            gameCenter.reloadHighScoresForCategory(category);
        });
    });
}

// Request i in leaderboardsContent belongs to the array at i in leaderboardsScores. Both are added
// here, before the platform is asked, so the answer finds its place ready.
void ViloGameCenter::reloadHighScoresForCategory(const std::string& category) {
    if (!isAuthenticated()) return;
    LeaderboardRequest request;
    request.category = category;
    request.playerScope = hostkit::gamecenter::PlayerScope::FriendsOnly;
    request.timeScope = hostkit::gamecenter::TimeScope::AllTime;
    request.rangeFirst = 1;
    request.rangeLength = kLoadedRows;
    leaderboardsContent.push_back(request);
    // The first request after a clear gives min(0, n) = 0, so its empty array goes in front of
    // arrays already there; a second request gives 1. The min keeps the insert position from
    // passing the end.
    const size_t index = std::min(leaderboardsContent.size() - 1, leaderboardsScores.size());
    leaderboardsScores.insert(leaderboardsScores.begin() + static_cast<std::ptrdiff_t>(index), std::vector<Score>());
    leaderboardsScores[index].reserve(kLoadedRows);
    hostkit::gamecenter::LoadScores(request, [self = weak_from_this(), request](std::vector<Score> scores,
                                                                               std::optional<Error> error) {
        if (std::shared_ptr<ViloGameCenter> alive = self.lock())
            alive->OnMainThread([request, scores = std::move(scores), error](ViloGameCenter& gameCenter) {
                gameCenter.reloadScoresComplete(request, scores, error);
            });
    });
}

void ViloGameCenter::reloadScoresComplete(const LeaderboardRequest& request, const std::vector<Score>& scores,
                                          const std::optional<Error>& error) {
    // A failed or empty answer leaves the category's array as it is and asks for no aliases, so
    // the alias flag keeps its value.
    if (error || scores.empty()) return;
    // The index is looked up by category now, not carried from the request, because the request
    // list may have been cleared or have grown while the answer was on its way.
    const int found = RequestIndex(request.category);
    if (found < 0) return;
    const size_t index = static_cast<size_t>(found);
    if (index >= leaderboardsScores.size()) leaderboardsScores.resize(index + 1);
    std::vector<Score>& kept = leaderboardsScores[index];
    kept = scores;
    std::vector<std::string> playerIds;
    for (const Score& score : scores) playerIds.push_back(score.playerId);
    mapPlayerIDstoPlayersAlias(playerIds);
}

// The aliases are replaced, not merged: after an answer, the map holds only players from this one
// id list.
void ViloGameCenter::mapPlayerIDstoPlayersAlias(const std::vector<std::string>& playerIds) {
    hostkit::gamecenter::LoadPlayers(playerIds, [self = weak_from_this(), playerIds](
                                                    std::vector<hostkit::gamecenter::Player> players,
                                                    std::optional<Error>) {
        if (std::shared_ptr<ViloGameCenter> alive = self.lock())
            alive->OnMainThread([players = std::move(players), playerIds](ViloGameCenter& gameCenter) {
                gameCenter.leaderboardsPlayersAlias.clear();
                for (const hostkit::gamecenter::Player& player : players)
                    if (std::find(playerIds.begin(), playerIds.end(), player.playerId) != playerIds.end())
                        gameCenter.leaderboardsPlayersAlias[player.playerId] = player.alias;
                gamecenter_defaults::Write(gamecenter_defaults::kAliasLoaded, true);
            });
    });
}

// The -1 that RequestIndex gives for an unknown category is accepted here and answers null. The
// pointer leads into leaderboardsScores, so don't keep it across a reload, which inserts there and
// may move the arrays.
const std::vector<ViloGameCenter::Score>* ViloGameCenter::getScoresForLeaderboard(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= leaderboardsScores.size()) return nullptr;
    return &leaderboardsScores[static_cast<size_t>(index)];
}

// With the same category requested twice, the first request wins.
int ViloGameCenter::RequestIndex(const std::string& category) const {
    for (size_t i = 0; i < leaderboardsContent.size(); ++i)
        if (leaderboardsContent[i].category == category) return static_cast<int>(i);
    return -1;
}

const ViloGameCenter::Score* ViloGameCenter::ScoreAt(const std::string& category, int row) const {
    const std::vector<Score>* scores = getScoresForLeaderboard(RequestIndex(category));
    if (scores == nullptr || row < 0 || static_cast<size_t>(row) >= scores->size()) return nullptr;
    return &(*scores)[static_cast<size_t>(row)];
}

std::string ViloGameCenter::getGKScoreString(const std::string& category, int row, int field) const {
    const Score* score = ScoreAt(category, row);
    if (score == nullptr) return "";
    // Fields 2 and 5 are numbers and belong to getGKScoreVal; here they fall to the default and
    // give "".
    switch (field) {
    case 0: return score->formattedValue;
    case 1: return score->category;
    case 3: return score->playerId;
    case 4: return getGKScorePlayerAlias(score->playerId);
    default: return "";
    }
}

int64_t ViloGameCenter::getGKScoreVal(const std::string& category, int row, int field) const {
    const Score* score = ScoreAt(category, row);
    if (score == nullptr) return -1;
    switch (field) {
    case 5: return score->value;
    case 2: return score->rank;
    default: return -1;
    }
}

std::string ViloGameCenter::getGKScorePlayerAlias(const std::string& playerId) const {
    const auto found = leaderboardsPlayersAlias.find(playerId);
    return found == leaderboardsPlayersAlias.end() ? "" : found->second;
}

// The answer counts rows from 0, in the order the scores were stored. A player who is not among
// the loaded rows gets -1, even when signed in.
int ViloGameCenter::getLocalPlayerIndex(const std::string& category) const {
    const std::vector<Score>* scores = getScoresForLeaderboard(RequestIndex(category));
    if (scores == nullptr || !isAuthenticated()) return -1;
    const std::string me = hostkit::gamecenter::LocalPlayer::PlayerId();
    for (size_t i = 0; i < scores->size(); ++i)
        if ((*scores)[i].playerId == me) return static_cast<int>(i);
    return -1;
}

// try_emplace leaves a stored achievement untouched and otherwise adds one at 0 percent. Asking is
// therefore enough to make isGameCenterAchievementAvailable answer true for the id. The reference
// stays good while other ids are added, as map entries don't move.
ViloGameCenter::Achievement& ViloGameCenter::getAchievementFromIdentifier(const std::string& identifier) {
    return achievementsDictionary.try_emplace(identifier, Achievement{identifier, 0.0}).first->second;
}

bool ViloGameCenter::isGameCenterAchievementAvailable(const std::string& identifier) const {
    return achievementsDictionary.count(identifier) != 0;
}

} // namespace Vilo
