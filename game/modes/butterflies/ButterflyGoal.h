#pragma once

#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

// The quest goal "CATCH BUTTERFLIES": counts the butterflies the player
// frees (game statistic 28), shows the count in large digits that pop as it
// grows, and in a quest is won when the count reaches the entry's
// `Butterflies` value. In the main mode it keeps and shows the count only.
class ButterflyGoal : public QuestGoal {
public:
    static constexpr float kBaseScale = 0.5f;
    static constexpr float kMaxScale = 1.5f;
    static constexpr float kScaleInc = 0.04f;

    explicit ButterflyGoal(QuestBoard* board) : QuestGoal(board) {}

    int GetSidebarTextY() override { return 80; }
    // Chunk 4 (target, shown count, last count), then the base goal's chunk.
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    // The goal keeps state of its own, so its chunks are written.
    bool ExtraSaveGameInfo() override { return true; }
    int GetLevelPoints() override;
    TRect<int> GetCountdownBarRect() override { return {0, 0, 0, 0}; }
    void PieceTallied(Piece* piece) override;
    void DrawPieces(Graphics*, Piece**, int, bool) override {}
    void NewGame() override;
    void Update() override;
    void DrawOverlay(Graphics* g) override;
    bool DrawScore(Graphics* g) override;
    bool DrawScoreWidget(Graphics*) override;

    int mTarget = 0;
    int mShownCount = 0;
    int mLastCount = 0;
    bool mChangePending = false;
    int mChangeTick = 0;
    float mDisplayScale = kBaseScale;
    bool mGrowing = false;
    bool mShrinking = false;
};

} // namespace Vilo
