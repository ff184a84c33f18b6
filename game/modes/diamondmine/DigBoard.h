#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/foundation/Color.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/ui/RotatingCounter.h"

namespace Vilo {

class DigGoal;

// The board of the Diamond Mine mode ("DIG"): a timed quest board over the
// mine that its dig goal digs. Its clock runs on the goal's elapsed play time
// and bonus time refills it; the drill above the board dies at game over;
// gems pushed off the top by a scroll come back in from the top. Main mode
// (mIsPerpetual) plays endless with the chest; a dig quest plays its layout.
class DigBoard : public TimeLimitBoard {
public:
    static constexpr int kGameMode = 2;
    static constexpr int kToolDialog = 67;
    static constexpr int kSuperToolDialog = 68;
    static constexpr int kRebaseTicks = 9000; // the 90-second clock
    static constexpr int kGraceTicks = 250;
    static constexpr int kHypermixerCooldown = 10;
    // The shaft's shading, laid over the board and its gems with the HUD.
    static constexpr Color kShaftShade{0, 0, 0, 64};

    DigBoard();
    ~DigBoard() override;

    // Board overrides.
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t) override {}
    void PlayMenuMusic() override;
    void UnloadContent() override;
    void LoadContent(bool background) override;
    bool WantFreezeAutoplay() override;
    void InitUI() override;
    void RefreshUI() override;
    void UseTool() override;
    void UseSuperTool() override;
    void CreateToolDialog() override;
    void CreateSuperToolDialog() override;
    void Init() override;
    std::string GetMusicName() override { return mMusicName; }
    bool WantHypermixerBottomCheck() override;
    bool WantsCalmEffects() override { return false; }
    bool WantsSunEffect() override { return false; }
    float GetGravityFactor() override { return 1.1f; }
    float GetRankPointMultiplier() override { return 8.0f / 3.0f; }
    void HypermixerDropped() override;
    void NewGame(bool keepBackground) override;
    void _GameOver(bool announce, bool forceGameOverText) override;
    void GameOver(bool announce) override { _GameOver(announce, false); }
    void DrawCheckboard(Graphics* g) override;
    int GetBoardX() override;
    int GetBoardY() override;
    void RemoveFromPieceMap(int id) override;
    bool IsGameIdle() override;
    bool TryingDroppedPieces(std::vector<Piece*>& pieces, int attempt) override;
    bool PiecesDropped(std::vector<Piece*>& pieces) override;
    int GetTicksLeft() override;
    void SwapSucceeded(SwapData* swap) override;
    void BlanksFilled(bool specialDropped) override;
    void UpdateFalling() override;
    bool WantDrawBackground() override { return !mIsPerpetual; }
    void DrawTopFrame(Graphics*) override {}
    void DrawBottomFrame(Graphics*) override {}
    void DrawCountdownBar(Graphics* g) override;
    // The board's countdown-bar sparks over the bar's fill, at full alpha only.
    void DrawCountdownBarEffect(Graphics* g, const TRect<int>& fill);
    // The black backing behind the board: the logical area, 10% larger in the
    // modes whose boards slide over a bigger picture.
    void DrawBacking(Graphics* g);
    void DrawScoreWidget(Graphics* g) override;
    void DrawUI(Graphics*) override {}
    void DrawHUD(Graphics* g) override;
    void DrawWarningHUD(Graphics* g) override;
    void DrawHUDText(Graphics* g) override;
    void DrawMenuWidget(Graphics*) override {}
    int GetTimerYOffset() override;
    void GetLightningZapOffset(int& left, int& top, int& right, int& bottom) override;
    void DrawOverlayPostAnnounce(Graphics* g, int layer) override;
    // The dig goal decides about piece removals with the deletion's tally flag.
    void DeletePiece(Piece* piece, bool tally) override;

    // Adds bonus time and rebases the clock so that at most 90 seconds stand
    // against the bar (or the whole time, when more is left).
    void DoTimeBonus(bool mega, int seconds, bool bought);
    void TriggerDrillDeathSmokeEffects();
    void UpdateCogsAnim();
    void DrawCogs(Graphics* g);

    DigGoal* GetDigGoal() const;

    std::string mMusicName = "BuriedTreasure";
    int mMaxTicksLeft = 0;
    int mMegaTimeBonus = 0;
    std::unique_ptr<RotatingCounter> mDepthCounter;
    std::unique_ptr<KelAnim> mDrillAnim; // null until the first foreground content load
    float mBackgroundOffsetY = 0;
    // Set by the dig goal while it digs: the HUD's shake translation (pixels)
    // and the board's vertical scroll offset (board units).
    int mShakeX = 0;
    int mShakeY = 0;
    int mScrollOffsetY = 0;
};

} // namespace Vilo
