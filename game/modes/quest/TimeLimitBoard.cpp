/*
 * Runs a quest against a time limit that bonuses and penalties change during play. NewGame takes
 * the amounts from the quest's parameters, SecondsOf turns a fraction of an amount into whole
 * seconds, and the two quest hooks apply the result to mTimeLimit and announce it.
 */
#include "game/modes/quest/TimeLimitBoard.h"

#include <cmath>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Utils.h"
#include "game/modes/quest/TextNotifyEffect.h"

namespace Vilo {

namespace {

// Seconds of a fraction of a configured amount, truncated toward zero and
// kept inside the int range.
int SecondsOf(int amount, float fraction) {
    const double seconds = std::trunc(static_cast<double>(amount) * static_cast<double>(fraction));
    // NaN passes through clamp unchanged, and converting it to int is undefined, so it is caught
    // first.
    if (!(seconds == seconds)) return 0; // NaN
    return static_cast<int>(std::clamp(seconds, -1.0e9, 1.0e9));
}

} // namespace

void TimeLimitBoard::NewGame(bool keepBackground) {
    // Read before the base class starts the game, so GetTimeLimit already gives the new limit
    // during that start. This also discards changes left from an earlier game.
    mTimeLimit = GetParamInt("TimeLimit");
    if (HasParam("TimeBonus")) mTimeBonus = GetParamInt("TimeBonus");
    if (HasParam("TimePenalty")) mTimePenalty = GetParamInt("TimePenalty");
    QuestBoard::NewGame(keepBackground);
}

void TimeLimitBoard::LoadContent(bool background) {
    QuestBoard::LoadContent(background);
    if (gApp != nullptr) gApp->LoadContent("GamePlayQuest_TimeLimit", false);
}

void TimeLimitBoard::UnloadContent() {
    QuestBoard::UnloadContent();
    if (gApp != nullptr) gApp->UnloadContent("GamePlayQuest_TimeLimit", false);
}

void TimeLimitBoard::DoQuestBonus(float fraction) {
    const int seconds = SecondsOf(mTimeBonus, fraction);
    // Added in 64 bits so the sum cannot overflow before Saturate. With an amount of 10 and a
    // fraction of 0.25, 2 seconds are added.
    mTimeLimit = Saturate(int64_t{mTimeLimit} + seconds);
    TextNotifyEffect* effect = ShowQuestText(StrFormat(LocalisedFormat(499, L"+%d SECOND BONUS").c_str(), seconds));
    effect->mFont = FONT_HUGE;
    effect->mY = 1050;
}

void TimeLimitBoard::DoQuestPenalty(float fraction) {
    const int seconds = SecondsOf(mTimePenalty, fraction);
    mTimeLimit = Saturate(int64_t{mTimeLimit} - seconds);
    ShowQuestText(StrFormat(LocalisedFormat(500, L"-%d SECONDS PENALTY").c_str(), seconds));
}

} // namespace Vilo
