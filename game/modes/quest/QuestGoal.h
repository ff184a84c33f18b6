#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/Board.h"

namespace Vilo {

class Graphics;
class Piece;
class QuestBoard;

// The objective of a quest board and the rules it changes. The base class is
// a complete, neutral goal: every hook either does nothing, gives a fixed
// answer or hands over to the board core's own operation (never the quest
// board's override, so no hook comes back to the goal). Subclasses override
// only what they need. Owned and deleted by its quest board.
class QuestGoal {
public:
    static constexpr int kSaveDataSize = 256;

    explicit QuestGoal(QuestBoard* board) : mQuestBoard(board) {}
    virtual ~QuestGoal() = default;
    QuestGoal(const QuestGoal&) = delete;
    QuestGoal& operator=(const QuestGoal&) = delete;

    virtual bool AllowSpeedBonus() { return false; }
    virtual bool AllowNoMoreMoves() { return false; }
    virtual bool WantColorCombos() { return false; }
    virtual int GetSidebarTextY() { return 0; }
    virtual int GetBoardX() { return 0; }
    virtual int GetBoardY() { return 0; }
    virtual int GetRandSeedOverride();
    // True when the goal has shown an end-level dialog of its own.
    virtual bool DoEndLevelDialog() { return false; }
    virtual bool WantDrawTimer() { return true; }
    // False stops the quest board's game over and its high-score entry.
    virtual bool AllowGameOver() { return true; }
    virtual void DoUpdate() {}
    virtual void GameOverExit() {}
    // With ExtraSaveGameInfo: game chunk 8 holding mGoalSaveData. True.
    virtual bool SaveGameExtra(Serialiser& serialiser, int version);
    // With ExtraSaveGameInfo: reads chunk 8 when it is the next chunk.
    virtual void LoadGameExtra(const Serialiser& serialiser, int version);
    virtual bool ExtraSaveGameInfo() { return false; }
    virtual void CelDestroyedBySpecial(int, int) {}
    virtual void ProcessMatches(std::vector<MatchSet>&, PieceSet&, bool) {}
    // False: the goal has taken the piece over and the board keeps it.
    virtual bool DeletePiece(Piece*) { return true; }
    virtual void DoHypercube(Piece*, Piece*) {}
    virtual bool CreateMatchPowerup(int, Piece*, PieceSet&) { return false; }
    virtual void ExamineBoard() {}
    // The level target; 0 lets no level be won.
    virtual int GetLevelPoints() { return 0; }
    virtual void DoHypergem(Piece*, int) {}
    virtual void SwapSucceeded(SwapData*) {}
    virtual void FillInBlanks(bool allowCascade, bool placeAtTop);
    virtual bool CheckWin();
    virtual int GetPowerGemThreshold() { return 0; }
    virtual bool WantsBackground() { return true; }
    virtual int GetUICenterX();
    virtual void SetupBackground(int step);
    // True when the goal drew the frame.
    virtual bool DrawFrame(Graphics*) { return false; }
    virtual bool WantBottomFrame() { return true; }
    virtual bool WantTopFrame() { return true; }
    virtual bool WantTopLevelBar();
    virtual bool WantWarningGlow();
    virtual int GetTimeDrawX();
    virtual bool IsGameSuspended();
    virtual TRect<int> GetCountdownBarRect();
    virtual void TallyPiece(Piece*, bool) {}
    virtual void PieceTallied(Piece*) {}
    virtual void DrawPieces(Graphics*, Piece**, int, bool) {}
    virtual void DrawPiecesPre(Graphics*, bool) {}
    virtual void DrawPiecesPost(Graphics*, bool) {}
    virtual void DrawPieceShadow(Graphics*, Piece*) {}
    virtual void DrawHypercube(Graphics* g, Piece* piece);
    virtual bool IsHypermixerCancelledBy(Piece* piece);
    virtual bool WantSpecialPiece(std::vector<Piece*>&) { return false; }
    virtual bool DropSpecialPiece(std::vector<Piece*>&) { return false; }
    virtual void BlanksFilled(bool) {}
    // False makes the quest board answer false without asking the board.
    virtual bool PiecesDropped(std::vector<Piece*>&) { return true; }
    virtual void KeyChar(wchar_t) {}
    // True: the goal handled the special.
    virtual bool TriggerSpecial(Piece*, Piece*) { return false; }
    virtual void NewGamePreSetup() {}
    virtual void NewGame() {}
    virtual void Update();
    virtual void Draw(Graphics*) {}
    virtual void DrawOverlay(Graphics*) {}
    virtual void DrawCountPopups(Graphics*) {}
    virtual void DrawOverlayPost(Graphics*) {}
    virtual void DrawGameElements(Graphics*) {}
    virtual void DrawGameElementsPost(Graphics*) {}
    virtual void DrawPiecePre(Graphics*, Piece*, float) {}
    virtual void DrawPiecePost(Graphics*, Piece*, float) {}
    // True when the goal drew the score (or score widget).
    virtual bool DrawScore(Graphics*) { return false; }
    virtual bool DrawScoreWidget(Graphics*) { return false; }
    virtual void PieceDestroyedInSwap(Piece*) {}
    virtual void DoQuestBonus(float) {}
    virtual void DoQuestPenalty(float) {}
    virtual bool TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget);
    // False makes the quest board answer false at once.
    virtual bool CanPlay() { return true; }
    virtual void LevelUp() {}
    // True: the goal's header and text are used.
    virtual bool GetTooltipText(Piece*, std::wstring&, std::wstring&) { return false; }
    virtual bool IsGameIdle();

    uint8_t mGoalSaveData[kSaveDataSize] = {};
    QuestBoard* mQuestBoard; // not owned
    int mGoalUpdateCount = 0;
};

// Writes a game chunk holding a 256-byte reserved block and nothing else.
void SaveReservedChunk(Serialiser& serialiser, GameChunkId id, const uint8_t (&block)[QuestGoal::kSaveDataSize]);
// Reads such a chunk into the block when it is the next chunk; otherwise
// (another chunk, or no chunk) reads nothing and leaves the block alone.
void LoadReservedChunk(const Serialiser& serialiser, GameChunkId id, uint8_t (&block)[QuestGoal::kSaveDataSize]);

} // namespace Vilo
