#pragma once

#include "hostkit/gamecenter/Error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Leaderboards: categories with titles, scores and the players behind them.
// The other players are "sim.gamecenter.friends" [{"id", "alias"}] with
// their scores "sim.gamecenter.scores" {category: {player id: value}}; the
// local player's reports are kept in the store, the best per category. Every
// call is recorded; completions come as Delivery.h says.
namespace hostkit::gamecenter {

struct Score {
    std::string category;
    std::string playerId;
    int64_t value = 0;
    int rank = 0;               // 1 for the best; 0 for a score not loaded
    std::string formattedValue; // the value with thousands separators
};

struct Player {
    std::string playerId;
    std::string alias;
};

enum class PlayerScope { Global, FriendsOnly };
enum class TimeScope { Today, Week, AllTime };

// Which scores a load asks for: rows first to first + length - 1 of the
// category's board, best first.
struct LeaderboardRequest {
    std::string category;
    PlayerScope playerScope = PlayerScope::Global;
    TimeScope timeScope = TimeScope::AllTime;
    int rangeFirst = 1;
    int rangeLength = 25;
};

using ReportCompletion = std::function<void(std::optional<Error>)>;

// Reports the local player's scores: "ReportScores" (a batch) or
// "ReportScore" (one). Fails when nobody is signed in.
void ReportScores(const std::vector<Score>& scores, ReportCompletion done);
void ReportScore(const Score& score, ReportCompletion done);

// "sim.gamecenter.categories" [{"id", "title"}]: the ids and titles, in order.
void LoadCategories(std::function<void(std::vector<std::string> categories, std::vector<std::string> titles,
                                       std::optional<Error>)> done);

// The rows asked for of the category's board (the first category's when the
// category is empty), ranked; the friends' board holds the local player and
// the friends.
void LoadScores(const LeaderboardRequest& request,
                std::function<void(std::vector<Score>, std::optional<Error>)> done);

// The known players among the ids (unknown ones are left out).
void LoadPlayers(const std::vector<std::string>& playerIds,
                 std::function<void(std::vector<Player>, std::optional<Error>)> done);

// The value as the platform shows it: "1,234,567".
std::string FormatScore(int64_t value);

} // namespace hostkit::gamecenter
