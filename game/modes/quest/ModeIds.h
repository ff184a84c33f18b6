#pragma once

// The names the game keeps per game mode: the version of its telemetry
// reports, each mode's platform leaderboard and each mode's saved-game file.

namespace Vilo {

// The version argument of the game's telemetry reports.
inline constexpr const char kReportVersion[] = "1.0";

// Platform leaderboards; Zen has none.
inline constexpr const char kLeaderboardClassic[] = "Leaderboard_Classic_HD";
inline constexpr const char kLeaderboardDiamondMine[] = "Leaderboard_DiamondMine_HD";
inline constexpr const char kLeaderboardButterflies[] = "Leaderboard_Butterflies_HD";
inline constexpr const char kLeaderboardLightning[] = "Leaderboard_Lightning_HD";
inline constexpr const char kLeaderboardPoker[] = "Leaderboard_Poker_HD";
inline constexpr const char kLeaderboardIcestorm[] = "Leaderboard_Icestorm_HD";

// Saved-game files; only Classic and Zen keep a pre-replay copy.
inline constexpr const char kSaveClassic[] = "classic.sav";
inline constexpr const char kSaveClassicPreReplay[] = "classic_preReplay.sav";
inline constexpr const char kSaveZen[] = "zen.sav";
inline constexpr const char kSaveZenPreReplay[] = "zen_preReplay.sav";
inline constexpr const char kSaveDiamondMine[] = "diamond_mine.sav";
inline constexpr const char kSaveButterfly[] = "butterfly.sav";
inline constexpr const char kSaveSpeed[] = "speed.sav";
inline constexpr const char kSavePoker[] = "poker.sav";
inline constexpr const char kSaveIceStorm[] = "ice_storm.sav";

// The leaderboard a game mode posts to (GameMode 0-6); null for Zen and
// any other value.
inline const char* GetModeLeaderboard(int gameMode) {
    switch (gameMode) {
    case 0: return kLeaderboardClassic;
    case 2: return kLeaderboardDiamondMine;
    case 3: return kLeaderboardButterflies;
    case 4: return kLeaderboardLightning;
    case 5: return kLeaderboardIcestorm;
    case 6: return kLeaderboardPoker;
    default: return nullptr;
    }
}

} // namespace Vilo
