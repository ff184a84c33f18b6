/*
 * Draws the sign-in, leaderboard and achievements screens and keeps a list of those now shown,
 * which the sim functions use to find and close the newest. Appearing lists the screen, records it
 * and builds its views; the two list kinds then show a placeholder and start loading. Load results
 * come back through WhileAlive, which moves them to the main loop and drops them once the screen
 * is gone. Leaving the screen is the delegate's business: Close only tells it.
 */
#include "hostkit/gamecenter/Screens.h"

#include "hostkit/gamecenter/Achievements.h"
#include "hostkit/gamecenter/Delivery.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Scores.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostkit::gamecenter {
namespace {

constexpr float kBarHeight = ui::Panel::kBarHeight;
constexpr float kRowHeight = 44;
constexpr float kRowGap = 4;
constexpr float kMargin = 24;

// The Game Center screens presented and not yet dismissed, oldest first;
// kept for the process, as screens may go at its exit.
std::vector<GameCenterViewController*>& Shown() {
    static auto* screens = new std::vector<GameCenterViewController*>;
    return *screens;
}

void Forget(GameCenterViewController* screen) { std::erase(Shown(), screen); }

const char* KindName(GameCenterViewController::Kind kind) {
    switch (kind) {
    case GameCenterViewController::Kind::SignIn: return "SignIn";
    case GameCenterViewController::Kind::Leaderboard: return "Leaderboard";
    case GameCenterViewController::Kind::Achievements: return "Achievements";
    }
    return "";
}

// Every value but 0 and 1 counts as all time, the same mapping Load uses for its request.
const char* ScopeName(int timeScope) {
    switch (timeScope) {
    case 0: return "Today";
    case 1: return "This Week";
    default: return "All Time";
    }
}

// The title the platform shows an achievement by: the one the settings give
// it ("sim.gamecenter.achievementTitles" {identifier: title}), else its
// identifier, the only name the simulator has for it.
std::string AchievementTitle(const std::string& identifier) {
    const std::optional<nlohmann::json> titles = settings::Find("sim.gamecenter.achievementTitles");
    if (!titles || !titles->is_object())
        return identifier;
    const auto title = titles->find(identifier);
    return title != titles->end() && title->is_string() ? title->get<std::string>() : identifier;
}

// Runs fn on the main loop while the screen lives; loads may answer on a
// worker thread, or after the screen went.
template <class F>
auto WhileAlive(const std::shared_ptr<bool>& alive, F fn) {
    // Holds only a weak reference, so a pending load does not keep the screen's token alive. The
    // generic arguments let one wrapper fit each load's completion.
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto... args) {
        runloop::RunLoop::Main().Post([weak, fn, args...] {
            // Tested when the posted task runs, not when the load answers, since the screen may go
            // in between. This is what makes capturing this in the callbacks valid.
            if (weak.lock()) fn(args...);
        });
    };
}

} // namespace

// A screen destroyed without disappearing first would otherwise leave a dangling pointer in the
// list. Forgetting one that is not listed does nothing.
GameCenterViewController::~GameCenterViewController() { Forget(this); }

// Without a delegate nothing happens and the screen stays.
void GameCenterViewController::Close() {
    if (mDelegate != nullptr)
        mDelegate->DidFinish(*this);
}

void GameCenterViewController::ViewDidAppear() {
    // Removed before it is added, so a screen that appears again moves to the newest place and is
    // not listed twice.
    Forget(this);
    Shown().push_back(this);
    if (mKind == Kind::Leaderboard)
        detail::Record("ShowLeaderboard", Value(Dict{{"category", Value(category)}, {"timeScope", Value(timeScope)}}));
    else
        detail::Record(std::string("Show") + KindName(mKind));
    Build();
}

void GameCenterViewController::ViewDidDisappear() { Forget(this); }

void GameCenterViewController::Build() {
    const ui::Rect bounds = ui::Screen::Main().Bounds();
    view()->frame = bounds;
    // The rows sit inside the old sheet and mTitle points into it, so both are let go before the
    // sheet is replaced.
    mRows.reset();
    mTitle = nullptr;
    mSheet = std::make_unique<ui::Panel>(ui::Rect{0, 0, bounds.w, bounds.h}, ui::look::kSheet);
    if (mKind == Kind::SignIn) {
        mSheet->AddTitleBar("Game Center", "Cancel", ui::Panel::Side::Left, [this] { Close(); });
        // Centred and at most 480 wide: bounds 1024 wide give w = 480 and x = 272.
        const float w = std::min(bounds.w - 2 * kMargin, 480.0f), x = (bounds.w - w) / 2, y = bounds.h * 0.3f;
        mSheet->AddLabel({x, y, w, 34}, "Sign in to Game Center", ui::look::Bold(ui::look::kTitleSize),
                         ui::TextAlignment::Center);
        mSheet->AddLabel({x, y + 44, w, 48}, "Keep your scores and achievements as " + LocalPlayer::Alias() + ".",
                         ui::look::Regular(ui::look::kBodySize), ui::TextAlignment::Center, ui::look::kSubtle);
        // Signs in directly and not through Close, so the delegate does not count a cancel;
        // sim::SignIn takes the screen away itself.
        mSheet->AddButton({x + w / 2 - 110, y + 110, 220, 48}, "Sign In", [] { sim::SignIn(); }).keyEquivalent = 13;
        mSheet->Show(*view());
        // The sign-in screen has nothing to load and leaves mRows null.
        return;
    }
    mTitle = &mSheet->AddTitleBar(mKind == Kind::Leaderboard ? "Leaderboard" : "Achievements", "Done",
                                  ui::Panel::Side::Right, [this] { Close(); });
    // The sheet is shown first because the rows panel is then placed in its root, below the title
    // bar.
    mSheet->Show(*view());
    mRows = std::make_unique<ui::Panel>(ui::Rect{0, kBarHeight, bounds.w, bounds.h - kBarHeight}, ui::Color::Clear());
    mRows->Show(mSheet->Root());
    ShowRows({}, "Loading\u2026");
    Load();
}

// Replaces whatever the list showed before. The text in empty is used only when there are no rows,
// so callers pass an error message or a placeholder through it.
void GameCenterViewController::ShowRows(const std::vector<std::array<std::string, 3>>& rows, const std::string& empty) {
    if (!mRows) return;
    mRows->ClearViews();
    const ui::Rect area = mRows->Root().frame;
    if (rows.empty()) {
        mRows->AddLabel({kMargin, kMargin, area.w - 2 * kMargin, kRowHeight}, empty, ui::look::Regular(ui::look::kBodySize),
                        ui::TextAlignment::Center, ui::look::kSubtle);
        return;
    }
    // Rows that do not fit are left out. A height of 500 gives (500 - 24) / 48 = 9.9, so 9 rows;
    // the maximum with 0 keeps a tiny area from turning a negative number into a huge count.
    const size_t fit = static_cast<size_t>(std::max(0.0f, (area.h - kMargin) / (kRowHeight + kRowGap)));
    const float w = area.w - 2 * kMargin;
    for (size_t i = 0; i < std::min(rows.size(), fit); ++i) {
        // Row i starts at 12 + i * 48, so row 2 is at 108.
        ui::Control& row = mRows->AddBox({kMargin, kMargin / 2 + static_cast<float>(i) * (kRowHeight + kRowGap), w,
                                          kRowHeight},
                                         ui::Color::Grey(1.0));
        row.name = "Row";
        const ui::Font font = ui::look::Regular(ui::look::kBodySize);
        // Three columns inside the row: the rank from 12, the name from 72 to w - 228, and the
        // value right-aligned up to 12 before the edge.
        mRows->AddLabel({12, 10, 56, kRowHeight - 20}, rows[i][0], ui::look::Bold(ui::look::kBodySize),
                        ui::TextAlignment::Left, ui::look::kSubtle, &row);
        mRows->AddLabel({72, 10, w - 300, kRowHeight - 20}, rows[i][1], font, ui::TextAlignment::Left, ui::look::kText,
                        &row);
        mRows->AddLabel({w - 220, 10, 208, kRowHeight - 20}, rows[i][2], ui::look::Bold(ui::look::kBodySize),
                        ui::TextAlignment::Right, ui::look::kText, &row);
    }
}

void GameCenterViewController::Load() {
    if (mKind == Kind::Achievements) {
        LoadAchievements(WhileAlive(mAlive, [this](std::vector<Achievement> got, std::optional<Error> error) {
            std::vector<std::array<std::string, 3>> rows;
            // Achievements have no rank, so the first column stays empty. The percentage is
            // rounded to the nearest whole number: 66.6 shows as "67 %".
            for (const Achievement& a : got)
                rows.push_back({"", AchievementTitle(a.identifier),
                                std::to_string(static_cast<int>(std::lround(a.percentComplete))) + " %"});
            ShowRows(rows, error ? error->message : "No achievements yet.");
        }));
        return;
    }
    // Taken once, so the title and the request agree even if timeScope changes before the
    // categories arrive.
    const int scope = timeScope;
    // Three loads run one after the other, as each needs the last one's answer: categories for the
    // board and title, scores for the rows, players for the names. An error here is not shown; the
    // scores load reports its own.
    LoadCategories(WhileAlive(mAlive, [this, scope](std::vector<std::string> ids, std::vector<std::string> titles,
                                                    std::optional<Error>) {
        // With neither a category nor any ids this stays empty, and LoadScores then makes its own
        // choice.
        const std::string board = category.empty() && !ids.empty() ? ids.front() : category;
        for (size_t i = 0; i < ids.size() && i < titles.size(); ++i)
            if (ids[i] == board && mTitle) mTitle->text = titles[i] + " \u2013 " + ScopeName(scope);
        LeaderboardRequest request;
        request.category = board;
        request.timeScope = scope == 0 ? TimeScope::Today : scope == 1 ? TimeScope::Week : TimeScope::AllTime;
        LoadScores(request, WhileAlive(mAlive, [this](std::vector<Score> scores, std::optional<Error> error) {
            // Both cases end the chain, leaving a message in place of the rows.
            if (error || scores.empty()) {
                ShowRows({}, error ? error->message : "No scores yet.");
                return;
            }
            std::vector<std::string> ids;
            for (const Score& s : scores) ids.push_back(s.playerId);
            LoadPlayers(ids, WhileAlive(mAlive, [this, scores](std::vector<Player> players, std::optional<Error>) {
                // The players come in another order than the scores and may lack some, so they are
                // looked up by id; a player without an entry is shown by the id itself.
                std::map<std::string, std::string> alias;
                for (const Player& p : players) alias[p.playerId] = p.alias;
                std::vector<std::array<std::string, 3>> rows;
                for (const Score& s : scores)
                    rows.push_back({std::to_string(s.rank), alias.count(s.playerId) ? alias[s.playerId] : s.playerId,
                                    s.formattedValue});
                ShowRows(rows, "");
            }));
        }));
    }));
}

namespace sim {

GameCenterViewController* ShownScreen() { return Shown().empty() ? nullptr : Shown().back(); }

bool CloseScreen() {
    GameCenterViewController* screen = ShownScreen();
    if (screen == nullptr)
        return false;
    // Recorded before closing, as the delegate may dismiss or destroy the screen in Close; it is
    // not touched afterwards.
    detail::Record("CloseScreen", KindName(screen->GetKind()));
    screen->Close();
    // Means a screen was there to be told, not that it has gone.
    return true;
}

} // namespace sim

} // namespace hostkit::gamecenter
