#pragma once

#include "game/board/Board.h"

namespace Vilo {

// The board of the Classic mode (game mode 0): levels by points, a point
// multiplier that grows with the level, replays and a saved game, until no
// move is left.
class ClassicBoard : public Board {
public:
    static constexpr int kGameMode = 0;

    ClassicBoard();

    void Update() override;
    void Draw(Graphics* g) override;
    void PlayMenuMusic() override;
    void UnloadContent() override;
    void LoadContent(bool background) override;
    std::wstring GetSavedGameName(bool preReplay) override;
    bool AllowSpeedBonus() override { return false; }
    bool WantsLevelBasedBackground() override { return true; }
    bool WantAnnihilatorReplacement() override { return true; }
    bool SupportsReplays() override { return true; }
    // The level counted from 1.
    float GetModePointMultiplier() override { return static_cast<float>(mLevel + 1); }
    float GetRankPointMultiplier() override { return 1.0f; }
    // 2500 + 750 x level.
    int GetLevelPoints() override { return 750 * mLevel + 2500; }
    void GameOverAnnounce() override;
    // The finished game leaves for the end-game menu of Classic.
    void GameOverExit() override;
    void SubmitHighscore() override;
};

} // namespace Vilo
