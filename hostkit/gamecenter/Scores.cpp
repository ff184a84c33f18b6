/*
 * Simulates leaderboards by merging the scores in the settings with the local player's stored
 * ones. A report is recorded, then written to the store if the player is authenticated. A load
 * works out its whole result on the calling thread, and the delivery carries its own copy, so the
 * completion touches neither store nor settings. A board is put together anew for each load, so it
 * includes the reports made before it.
 */
#include "hostkit/gamecenter/Scores.h"

#include "hostkit/gamecenter/Delivery.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Store.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace hostkit::gamecenter {
namespace {

constexpr long kErrorInvalidParameter = 17;

// The array of objects at the setting, empty when it is not one.
nlohmann::json ArraySetting(std::string_view key) {
    std::optional<nlohmann::json> found = settings::Find(key);
    return found && found->is_array() ? *found : nlohmann::json::array();
}

// The text member of the object, or "".
std::string TextOf(const nlohmann::json& object, const char* member) {
    // Anything of the wrong shape reads as "", which callers take as a missing id and skip.
    if (!object.is_object())
        return "";
    const auto found = object.find(member);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// Adds the player → integer members of the object to the board, keeping the
// better value of a player already there.
void AddScores(std::map<std::string, int64_t>& board, const nlohmann::json& scores) {
    if (!scores.is_object())
        return;
    for (const auto& [player, value] : scores.items()) {
        // Fractions and texts are skipped, not rounded or parsed.
        if (!value.is_number_integer())
            continue;
        const int64_t score = value.get<int64_t>();
        // emplace leaves an existing entry alone and returns it, so the maximum can be taken in
        // place: 500 from the settings and 300 from the store leave 500.
        auto [entry, added] = board.emplace(player, score);
        if (!added)
            entry->second = std::max(entry->second, score);
    }
}

// The local player's best scores kept in the store: {category: {player id: value}}.
nlohmann::json StoredScores() {
    const nlohmann::json store = detail::ReadStore();
    const auto scores = store.find("scores");
    return scores != store.end() && scores->is_object() ? *scores : nlohmann::json::object();
}

std::vector<Player> KnownPlayers() {
    // The local player comes first and is there even without friends, so the friends' board can
    // hold their own score.
    std::vector<Player> players{{LocalPlayer::PlayerId(), LocalPlayer::Alias()}};
    for (const nlohmann::json& friendEntry : ArraySetting("sim.gamecenter.friends"))
        if (std::string id = TextOf(friendEntry, "id"); !id.empty())
            players.push_back({std::move(id), TextOf(friendEntry, "alias")});
    return players;
}

// The category's board, best first (ties by player id).
std::vector<Score> Board(const std::string& category, PlayerScope scope) {
    // Keyed by player id, so the entries come out in id order; the tie order of the board rests on
    // this.
    std::map<std::string, int64_t> values;
    // The local player may appear in the settings' scores as well as in the store; AddScores then
    // keeps the better of the two.
    if (std::optional<nlohmann::json> seeded = settings::Find("sim.gamecenter.scores"); seeded && seeded->is_object())
        if (const auto found = seeded->find(category); found != seeded->end())
            AddScores(values, *found);
    const nlohmann::json store = StoredScores();
    if (const auto found = store.find(category); found != store.end())
        AddScores(values, *found);

    std::set<std::string> friends;
    for (const Player& player : KnownPlayers())
        friends.insert(player.playerId);
    std::vector<Score> board;
    for (const auto& [player, value] : values)
        if (scope == PlayerScope::Global || friends.count(player) != 0)
            board.push_back({category, player, value, 0, FormatScore(value)});
    // A stable sort keeps equal values in the map's id order.
    std::stable_sort(board.begin(), board.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    // Ranks are given after the scope filter, so the friends' board also starts at 1. Ties do not
    // share a rank: 900, 700, 700 become 1, 2, 3.
    for (size_t i = 0; i < board.size(); ++i)
        board[i].rank = static_cast<int>(i + 1);
    return board;
}

std::string FirstCategory() {
    const nlohmann::json categories = ArraySetting("sim.gamecenter.categories");
    return categories.empty() ? "" : TextOf(categories.front(), "id");
}

// The call is recorded before the sign-in check, so a refused report is in the record too. A
// successful one has changed the store before its completion is queued.
void Report(const char* name, const std::vector<Score>& scores, ReportCompletion done) {
    Array recorded;
    for (const Score& score : scores)
        recorded.push_back(Value(Dict{{"category", Value(score.category)}, {"value", Value(score.value)}}));
    detail::Record(name, Value(std::move(recorded)));
    std::optional<Error> error;
    if (!LocalPlayer::IsAuthenticated())
        error = detail::NotAuthenticated();
    else
        detail::ChangeStore([&scores](nlohmann::json& store) {
            // Indexing creates a null member when there is none; the check below turns that, or
            // any other wrong type, into an empty object. The category's board is handled the same
            // way.
            nlohmann::json& stored = store["scores"];
            if (!stored.is_object())
                stored = nlohmann::json::object();
            const std::string player = LocalPlayer::PlayerId();
            for (const Score& score : scores) {
                nlohmann::json& board = stored[score.category];
                if (!board.is_object())
                    board = nlohmann::json::object();
                const auto best = board.find(player);
                // Only a strictly better score is written: with 500 stored, 450 changes nothing
                // and 510 replaces it. A stored value that is not an integer is replaced.
                if (best == board.end() || !best->is_number_integer() || best->get<int64_t>() < score.value)
                    board[player] = score.value;
            }
        });
    // A report may come without a completion; the store is changed all the same.
    if (done)
        detail::Deliver([done = std::move(done), error] { done(error); });
}

} // namespace

void ReportScores(const std::vector<Score>& scores, ReportCompletion done) {
    Report("ReportScores", scores, std::move(done));
}

void ReportScore(const Score& score, ReportCompletion done) { Report("ReportScore", {score}, std::move(done)); }

void LoadCategories(
    std::function<void(std::vector<std::string>, std::vector<std::string>, std::optional<Error>)> done) {
    detail::Record("LoadCategories");
    std::vector<std::string> ids, titles;
    std::optional<Error> error = detail::LoadError();
    if (!error)
        for (const nlohmann::json& category : ArraySetting("sim.gamecenter.categories")) {
            // An entry without an id is left out of both lists, which keeps ids and titles in step
            // by index. A missing title becomes "".
            if (std::string id = TextOf(category, "id"); !id.empty()) {
                ids.push_back(std::move(id));
                titles.push_back(TextOf(category, "title"));
            }
        }
    detail::Deliver([done = std::move(done), ids = std::move(ids), titles = std::move(titles), error] {
        done(ids, titles, error);
    });
}

void LoadScores(const LeaderboardRequest& request, std::function<void(std::vector<Score>, std::optional<Error>)> done) {
    detail::Record("LoadScores",
                   Value(Dict{{"category", Value(request.category)},
                              {"friendsOnly", Value(request.playerScope == PlayerScope::FriendsOnly)},
                              {"timeScope", Value(static_cast<int32_t>(request.timeScope))},
                              {"rangeFirst", Value(request.rangeFirst)},
                              {"rangeLength", Value(request.rangeLength)}}));
    std::vector<Score> rows;
    std::optional<Error> error = detail::LoadError();
    // Positions start at 1 and a load may ask for 1 to 100 rows. A configured load error takes
    // precedence over a bad range.
    if (!error && (request.rangeFirst < 1 || request.rangeLength < 1 || request.rangeLength > 100))
        error = Error{kErrorInvalidParameter, "The leaderboard range is not valid."};
    if (!error) {
        const std::vector<Score> board =
            Board(request.category.empty() ? FirstCategory() : request.category, request.playerScope);
        // Turns the position into an index: first 26 with length 25 reads indexes 25 to 49. A
        // board that ends sooner gives fewer rows, and one that ends before the first gives none,
        // without an error.
        const size_t first = static_cast<size_t>(request.rangeFirst - 1);
        for (size_t i = first; i < board.size() && i < first + static_cast<size_t>(request.rangeLength); ++i)
            rows.push_back(board[i]);
    }
    detail::Deliver([done = std::move(done), rows = std::move(rows), error] { done(rows, error); });
}

void LoadPlayers(const std::vector<std::string>& playerIds,
                 std::function<void(std::vector<Player>, std::optional<Error>)> done) {
    Array recorded(playerIds.begin(), playerIds.end());
    detail::Record("LoadPlayers", Value(std::move(recorded)));
    // The result follows the order of KnownPlayers, not that of the ids asked for, so callers must
    // match by playerId. An id asked for twice adds no second entry.
    std::vector<Player> players;
    std::optional<Error> error = detail::LoadError();
    if (!error)
        for (Player& known : KnownPlayers())
            if (std::find(playerIds.begin(), playerIds.end(), known.playerId) != playerIds.end())
                players.push_back(std::move(known));
    detail::Deliver([done = std::move(done), players = std::move(players), error] { done(players, error); });
}

std::string FormatScore(int64_t value) {
    // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit in
    // int64_t.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left). The i > 0 test keeps
        // 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return value < 0 ? "-" + text : text;
}

} // namespace hostkit::gamecenter
