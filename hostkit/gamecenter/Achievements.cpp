/*
 * Keeps achievements in the JSON store, by player and then by identifier. Each public call is
 * recorded first and then checked for sign-in; only a signed-in call goes on to the store. The
 * outcome reaches the completion through detail::Deliver, never by a direct call from here.
 * Reporting, loading and resetting all reach the player's entry through PlayerAchievements, so
 * they share one view of its shape.
 */
#include "hostkit/gamecenter/Achievements.h"

#include "hostkit/gamecenter/Delivery.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Store.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace hostkit::gamecenter {
namespace {

std::optional<Error> SignedInOrError() {
    return LocalPlayer::IsAuthenticated() ? std::nullopt : std::optional<Error>(detail::NotAuthenticated());
}

// The player's entry of the store's achievements, made an object.
nlohmann::json& PlayerAchievements(nlohmann::json& store) {
    // operator[] adds a missing key as null, and the is_object checks turn that, or a value of any
    // other type, into an empty object. The reference returned points into store and must not
    // outlive it.
    nlohmann::json& all = store["achievements"];
    if (!all.is_object())
        all = nlohmann::json::object();
    nlohmann::json& mine = all[LocalPlayer::PlayerId()];
    if (!mine.is_object())
        mine = nlohmann::json::object();
    return mine;
}

void Report(const char* name, const std::vector<Achievement>& achievements, AchievementCompletion done) {
    Array recorded;
    for (const Achievement& achievement : achievements)
        recorded.push_back(Value(Dict{{"identifier", Value(achievement.identifier)},
                                      {"percentComplete", Value(achievement.percentComplete)}}));
    // Recorded before the sign-in check, so refused reports appear as well, with the percentages
    // as given.
    detail::Record(name, Value(std::move(recorded)));
    const std::optional<Error> error = SignedInOrError();
    if (!error)
        detail::ChangeStore([&achievements](nlohmann::json& store) {
            nlohmann::json& mine = PlayerAchievements(store);
            for (const Achievement& achievement : achievements) {
                const auto stored = mine.find(achievement.identifier);
                // A missing or non-numeric entry is overwritten, a number only by a larger one:
                // with 50 stored, a report of 30 changes nothing and 80 replaces it.
                if (stored == mine.end() || !stored->is_number() ||
                    stored->get<double>() < achievement.percentComplete)
                    mine[achievement.identifier] = achievement.percentComplete;
            }
        });
    // An empty std::function would throw when called, so nothing is delivered for one.
    if (done)
        detail::Deliver([done = std::move(done), error] { done(error); });
}

} // namespace

void ReportAchievements(const std::vector<Achievement>& achievements, AchievementCompletion done) {
    Report("ReportAchievements", achievements, std::move(done));
}

void ReportAchievement(const Achievement& achievement, AchievementCompletion done) {
    Report("ReportAchievement", {achievement}, std::move(done));
}

void LoadAchievements(std::function<void(std::vector<Achievement>, std::optional<Error>)> done) {
    detail::Record("LoadAchievements");
    std::optional<Error> error = SignedInOrError();
    // Asked only when signed in, so the sign-in error takes precedence.
    if (!error)
        error = detail::LoadError();
    std::vector<Achievement> loaded;
    if (!error) {
        // A local copy: entries that PlayerAchievements adds to it are not written back here.
        nlohmann::json store = detail::ReadStore();
        for (const auto& [identifier, percent] : PlayerAchievements(store).items())
            if (percent.is_number())
                loaded.push_back({identifier, percent.get<double>()});
    }
    detail::Deliver([done = std::move(done), loaded = std::move(loaded), error] { done(loaded, error); });
}

void ResetAchievements(AchievementCompletion done) {
    detail::Record("ResetAchievements");
    const std::optional<Error> error = SignedInOrError();
    // Replaces this player's entry alone; those of other players stay.
    if (!error)
        detail::ChangeStore([](nlohmann::json& store) { PlayerAchievements(store) = nlohmann::json::object(); });
    if (done)
        detail::Deliver([done = std::move(done), error] { done(error); });
}

} // namespace hostkit::gamecenter
