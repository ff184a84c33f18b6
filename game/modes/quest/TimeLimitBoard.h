#pragma once

#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

// The quest board of "TIME LIMIT": TimeLimit seconds of play, which quest
// bonuses and penalties lengthen or shorten.
class TimeLimitBoard : public QuestBoard {
public:
    void KeyChar(wchar_t) override {}
    void UnloadContent() override;
    void LoadContent(bool background) override;
    int GetTimeLimit() override { return mTimeLimit; }
    bool WantsHideOnPause() override { return true; }
    void NewGame(bool keepBackground) override;
    // Adds TimeBonus x fraction seconds (truncated) with a floating "+%d SECOND BONUS".
    void DoQuestBonus(float fraction) override;
    // Takes TimePenalty x fraction seconds (truncated) with "-%d SECONDS PENALTY".
    void DoQuestPenalty(float fraction) override;

    int mTimeLimit = 0;
    int mTimeBonus = 10;
    int mTimePenalty = 3000;
};

// The quest board of "NO LOSE": no clock, and the refill always leaves a move.
class NoLoseBoard : public QuestBoard {};

} // namespace Vilo
