/*
 * Forwards a goal's default answers to the Board core and keeps the goal's reserved bytes in a
 * save chunk. The forwarding calls are qualified with Board::, which switches off virtual
 * dispatch; an unqualified call could reach a quest board override that asks the goal again and
 * recurses. Saving and loading both depend on ExtraSaveGameInfo, so a subclass turns on the pair
 * by overriding that one hook.
 */
#include "game/modes/quest/QuestGoal.h"

#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

void SaveReservedChunk(Serialiser& s, GameChunkId id, const uint8_t (&block)[QuestGoal::kSaveDataSize]) {
    // The start position is kept because the header is finalised only after the block has been
    // written behind it.
    const long start = s.WriteGameChunkHeader(id, -1);
    s.WriteBytes(block, QuestGoal::kSaveDataSize);
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
}

void LoadReservedChunk(const Serialiser& s, GameChunkId id, uint8_t (&block)[QuestGoal::kSaveDataSize]) {
    // Taken before the header check, which may move the read position even when it fails.
    const int at = s.GetCurrReadBytePos();
    GameChunkHeader header;
    unsigned start = 0;
    // Need is asked only once the header has matched. Either failure rewinds to before the header,
    // so the block keeps its earlier contents.
    if (!s.CheckReadGameChunkHeader(id, header, start) || !s.Need(QuestGoal::kSaveDataSize, "reserved block")) {
        // Not this chunk: leave it for whoever reads next.
        s.SeekReadByte(static_cast<unsigned>(at));
        return;
    }
    s.ReadBytes(block, QuestGoal::kSaveDataSize);
}

int QuestGoal::GetRandSeedOverride() { return mQuestBoard->Board::GetRandSeedOverride(); }

bool QuestGoal::SaveGameExtra(Serialiser& s, int) {
    // Having no chunk to write still counts as success.
    if (ExtraSaveGameInfo()) SaveReservedChunk(s, GAMECHUNK_QUEST_GOAL, mGoalSaveData);
    return true;
}

void QuestGoal::LoadGameExtra(const Serialiser& s, int) {
    if (ExtraSaveGameInfo()) LoadReservedChunk(s, GAMECHUNK_QUEST_GOAL, mGoalSaveData);
}

void QuestGoal::FillInBlanks(bool allowCascade, bool placeAtTop) {
    mQuestBoard->Board::FillInBlanks(allowCascade, placeAtTop);
}

bool QuestGoal::CheckWin() { return mQuestBoard->Board::CheckWin(); }

int QuestGoal::GetUICenterX() { return mQuestBoard->Board::GetUICenterX(); }

void QuestGoal::SetupBackground(int step) { mQuestBoard->Board::SetupBackground(step); }

bool QuestGoal::WantTopLevelBar() { return mQuestBoard->Board::WantTopLevelBar(); }

bool QuestGoal::WantWarningGlow() { return mQuestBoard->Board::WantWarningGlow(false); }

int QuestGoal::GetTimeDrawX() { return mQuestBoard->Board::GetTimeDrawX(); }

bool QuestGoal::IsGameSuspended() { return mQuestBoard->Board::IsGameSuspended(); }

TRect<int> QuestGoal::GetCountdownBarRect() { return mQuestBoard->Board::GetCountdownBarRect(); }

void QuestGoal::DrawHypercube(Graphics* g, Piece* piece) { mQuestBoard->Board::DrawHypercube(g, piece); }

bool QuestGoal::IsHypermixerCancelledBy(Piece* piece) { return mQuestBoard->Board::IsHypermixerCancelledBy(piece); }

void QuestGoal::Update() {
    // Counts only unpaused updates. A subclass that overrides Update must call this one or advance
    // the count itself.
    if (!mQuestBoard->IsGamePaused()) ++mGoalUpdateCount;
}

bool QuestGoal::TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    return mQuestBoard->CallBaseTrySwap(piece, row, col, forced, playerMove, destroyTarget);
}

bool QuestGoal::IsGameIdle() { return mQuestBoard->Board::IsGameIdle(); }

} // namespace Vilo
