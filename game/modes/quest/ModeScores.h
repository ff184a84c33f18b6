#pragma once

#include <string>

namespace Vilo {

// Fills the mode heading's high-score table with default entries (from base
// by step) where it has none yet.
void GenerateDefaultScores(const std::wstring& heading, int base, int step);
// Enters the current player's value into the heading's table and saves the
// high scores when it went in. False without a player or table, or when the
// value did not place.
bool SubmitModeScore(const std::wstring& heading, int value);
// With Game Center available: the achievements and leaderboards are
// synchronised and the value is posted for the game mode.
void PostModeScore(int gameMode, int value);
// The game metrics' start time of the game now starting, in wall-clock seconds.
void RecordGameStart();

} // namespace Vilo
