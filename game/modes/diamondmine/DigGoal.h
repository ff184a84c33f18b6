#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Rect.h"
#include "game/board/DiamondEffect.h"
#include "game/board/SpreadCurve.h"
#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

class BlingParticleEffect;
class DiamondEffect;
class DigBoard;
class EffectsManager;
class Font;
class GoldCollectEffect;
class MemoryImage;
class PIEffect;
class PointsEffect;

// The quest goal "DIG": the board becomes a mine. Cells hold dig tiles
// (blocks of dirt and rock, buried gold, diamonds, artifacts and hypercubes)
// that matched gems next to them wear down. In the Diamond Mine main mode
// the mine scrolls up as its upper rows are cleared, new rows come from
// endless generation below the layout, and dug treasure flies into a chest;
// a dig quest plays one fixed layout and scores coins.
//
// Game decisions draw from the process-wide generator (Vilo::Rand), as the
// tile rules are written against it; tests seed it.
class DigGoal : public QuestGoal {
public:
    enum EDigPieceType { DigPiece_Artifact = 0, DigPiece_Block = 1, DigPiece_Treasure = 2 };

    // The dig state of one tile, keyed by the tile piece's id.
    struct TileData {
        ~TileData();
        TileData() = default;
        TileData(const TileData&) = delete;
        TileData& operator=(const TileData&) = delete;
        TileData(TileData&&) = delete;

        // (Re)makes the tile: effects of the old kind go, the value and kind
        // are set, a fresh random value is drawn and treasure gets its
        // sparkle (and diamonds their look). The piece may be null.
        void SetAs(EDigPieceType type, int value, Piece* piece, DigGoal* goal);
        // Drops the diamond look, the masked effect and the sparkle.
        void ClearEffects();

        int mStrength = 1;
        int mStartStrength = 1;
        int mType = DigPiece_Treasure;
        int mRandVal = 0;
        BlingParticleEffect* mBling = nullptr; // shared with the board's effects layer by its count
        std::unique_ptr<PIEffect> mEffect;
        bool mTopEdge = false;
        bool mDead = false;
        std::unique_ptr<DiamondEffect> mDiamond;
    };

    struct ArtifactData {
        std::string mName;
        std::wstring mDisplayName;
        int mMinDepth = 0;
        int mValue = 0;
        int mImageId = -1;
        int mUnderlayId = -1;
        int mOverlayId = -1;
    };

    // One item drawn into the chest picture, in screen pixels and radians.
    struct ChestSaveData {
        int mImageId = -1;
        double mX = 0;
        double mY = 0;
        double mAngle = 0;
    };

    // A dig request queued by a matched gem.
    struct CheckPiece {
        int mCol = 0;
        int mRow = 0;
        bool mStrong = false;
        int mMoveCredit = -1;
    };

    // One pushed-off cell: its flags and colour, -1 for an empty cell.
    struct ScrolledCell {
        int mFlags = -1;
        int mColor = -1;
    };

    // A point on the screen, in pixels.
    struct ChestPoint {
        int mX = 0;
        int mY = 0;
    };

    static constexpr int kSize = 8;
    static constexpr int kMaxTiles = 64;
    static constexpr int kMaxChestItems = 150;
    static constexpr int kHintTicks = 120;
    static constexpr int kFirstGameSeed = 40000000;
    // A tile's four neighbours in the order the rules visit them: right,
    // left, below, above (row, col).
    static constexpr int kNeighbours[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

    explicit DigGoal(QuestBoard* board);
    ~DigGoal() override;

    // Quest goal hooks.
    int GetSidebarTextY() override;
    int GetBoardX() override;
    int GetBoardY() override;
    int GetRandSeedOverride() override;
    bool DoEndLevelDialog() override;
    bool AllowGameOver() override;
    void GameOverExit() override;
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    bool ExtraSaveGameInfo() override { return IsMainMode(); }
    int GetLevelPoints() override { return mTargetCount; }
    int GetUICenterX() override;
    void SetupBackground(int step) override;
    bool WantBottomFrame() override { return !IsMainMode(); }
    bool WantTopFrame() override { return mWantTopFrame; }
    bool WantTopLevelBar() override { return false; }
    bool WantWarningGlow() override;
    int GetTimeDrawX() override;
    bool IsGameSuspended() override;
    TRect<int> GetCountdownBarRect() override;
    void TallyPiece(Piece* piece, bool countStatistics) override;
    void PieceTallied(Piece* piece) override;
    void DrawPieces(Graphics* g, Piece** pieces, int count, bool flag) override;
    void DrawPiecesPost(Graphics* g, bool flag) override;
    bool IsHypermixerCancelledBy(Piece* piece) override;
    void NewGame() override;
    void Update() override;
    void DrawOverlay(Graphics* g) override;
    void DrawCountPopups(Graphics* g) override;
    void DrawGameElements(Graphics* g) override;
    void DrawGameElementsPost(Graphics* g) override;
    void DrawPiecePre(Graphics* g, Piece* piece, float alpha) override;
    bool DrawScore(Graphics*) override { return IsMainMode(); }
    bool DrawScoreWidget(Graphics*) override { return IsMainMode(); }
    bool CanPlay() override;
    void LevelUp() override {}
    bool GetTooltipText(Piece* piece, std::wstring& title, std::wstring& body) override;
    bool IsGameIdle() override;
    // The quest board asks before it deletes a piece; the tally flag of the
    // board's deletion is not handed over, so a plain removal counts as one
    // with the tally (the way the tiles are broken).
    bool DeletePiece(Piece* piece) override { return DeletePiece(piece, true); }
    // True lets the board delete the piece its own way; false: the goal
    // has handled it.
    bool DeletePiece(Piece* piece, bool tally);

    // Configuration and new game (DigGoal.cpp).
    bool IsMainMode() const;
    int GetDigCountPerScroll() const { return mDoubleScroll ? mDigCountPerScroll * 2 : mDigCountPerScroll; }
    DigBoard* GetDigBoard() const;

    // Tiles and digging (DigTiles.cpp).
    void SyncGrid(int startRow);
    TileData& GenRandomTile(float depth, Piece* piece, bool& madeTile);
    bool TriggerDigPiece(Piece* source, Piece* target, bool strong, bool deleteWhenBroken, bool playSound,
                         bool ignoreDugThisTick);
    void TriggerDigCoin(Piece* piece);
    bool IsSpecialPieceUnlocked(Piece* piece);
    void CreateRockFragments(Piece* piece, bool broken);
    // Whether the cell holds a dig tile.
    bool IsTileAt(int row, int col);
    // The tile entry of the piece, or null.
    TileData* FindTile(Piece* piece);
    TileData& GetTile(int pieceId);
    // Tiles keep no lightning charge, except while a storm counts it.
    void ResetLightningCharge(Piece* piece);
    // Makes the piece a dig tile: no colour, no swaps, matches or scrambles.
    void MakeDigPiece(Piece* piece);
    void ServeDigRequests();
    void ReleaseBuriedHypercubes();

    // Treasure, chest, scrolling and the tick (DigScroll.cpp).
    void CollectTreasure(Piece* source, Piece* target, TileData& tile);
    void CollectArtifact(Piece* source, Piece* target, TileData& tile);
    // The points of count pieces worth value each, within what a level's
    // points may hold (0 to Board::kMaxCount): a configuration's large
    // counts and values never wrap.
    static int PointsFor(long long count, int value);
    // The best artifact found in the game (the later of equal values) and
    // its value, the value factor times the artifact base value; null and 0
    // when none was found.
    std::pair<const ArtifactData*, int> GetBestArtifact() const;
    // The depth dug in metres, ten a row, a scroll under way counted with
    // the rows it has moved.
    int GetDepthMetres();
    ChestPoint GetNextChestPoint(int width, int height, bool);
    void GoldAnimComplete(double x, double y, double angle, Image* image, Image* finalImage, double scale);
    bool CheckNeedScroll(bool strict);
    bool IsScrollDue();
    bool IsScrolling() const;
    void StartScroll();
    void UpdateShift();
    void ShiftRowsUp();
    void SpawnHypercube();
    int GetBoardScrollOffsetY();
    void ResyncInitPushAnim();
    void UpdateScrollScheduling();
    void StartDigLineEffect(bool mega);
    void DeleteScrolledOffRow();

    // Drawing (DigDraw.cpp).
    int GetDarkenedRGBForRow(int row, bool grey);
    void DrawDigBarAnim(Graphics* g, bool mega);
    void DrawDigBarFlash(Graphics* g);
    void DrawChest(Graphics* g);
    // One line text ("CLEARED!", "ALL CLEAR") of the given age in ticks, on
    // its slide, scale and alpha curves, the letters' face in faceTint.
    void DrawScrollingDigLineText(Graphics* g, Font* font, int extraY, const std::wstring& text, int age,
                                  CurvedVal& slide, CurvedVal& scale, CurvedVal& alpha,
                                  const Color& faceTint = Color::White);
    // The cycling colour of a line text's face at the age in ticks (alpha
    // 200): "ALL CLEAR" runs through the hues on its colour curve, "CLEARED!"
    // through the pixels of the text-cycle image.
    Color GetLineTextTint(bool mega, int age);
    // One tile's image in the piece's cell; bare artifacts go without their
    // dirt underlay and overlay.
    void DrawTile(Graphics* g, Piece* piece, bool bare);

    std::vector<ArtifactData> mArtifacts;
    CurvedVal mArtifactPossRange;
    std::vector<int> mArtifactCandidates;
    std::vector<int> mFoundArtifacts;
    std::vector<int> mPlacedArtifacts;
    std::vector<int> mTreasureMin;
    std::vector<int> mTreasureMax;
    std::array<std::array<bool, kSize>, kSize> mDugThisTick{};
    std::map<int, TileData> mTiles;
    int mPushInDistance = 0;
    CurvedVal mPushInCurve;
    int mDarkRockTutorialPieceId = -1;
    bool mSavedNeverAllowCascades = false;
    bool mTimerNotStarted = false;
    CurvedVal mDigNotifyCurve;
    TRect<int> mChestRect;
    int mChestFillLevel = 0;
    std::vector<int> mChestSlots;
    std::unique_ptr<MemoryImage> mChestImage;
    std::vector<ChestSaveData> mChestItems;
    bool mChestImageValid = false;
    int mGoldValue = 1;
    int mDiamondValue = 1;
    int mArtifactBaseValue = 1;
    int mDigNotifyCount = 0;
    int mTargetCount = 0;
    int mScoreFlashTicks = 0;
    int mCollectedCounts[3] = {};
    int mArtifactMinTiles = 0;
    int mArtifactMaxTiles = 8;
    int mArtifactCountdown = -1;
    std::vector<int> mArtifactMinRows;
    std::vector<CheckPiece> mDigRequests;
    std::array<Piece*, kSize> mScrolledOffRow{}; // owned
    std::vector<int> mBuriedHypercubes;
    ScrolledCell mScrolledRowInfo[2][kSize];
    bool mTallLayout = false;
    double mDepth = 0;
    int mRowsGenerated = 0;
    int mDigCountPerScroll = 0;
    GridData mGrid;
    CurvedVal mShiftCurve;
    CurvedVal mShakeCurve;
    std::wstring mTutorialHeader;
    std::wstring mTutorialText;
    int mLineHitTick = -1;
    int mMegaHitTick = -1;
    bool mLineHitActive = false;
    bool mMegaHitActive = false;
    bool mChestHoldLayer = true;
    bool mDoubleScroll = false;
    std::vector<std::unique_ptr<GoldCollectEffect>> mCollectEffects;
    CurvedVal mDarkRockFrequency, mMinBrickStr, mMaxBrickStr, mEdgeBrickStr, mMinMineStr, mMaxMineStr;
    SpreadCurve mBrickStrSpread{500};
    SpreadCurve mArtifactSpread{500};
    SpreadCurve mMineStrSpread{500};
    int mHintPieceId = -1;
    int mHypermixerCount = 0;
    int mArtifactSkipTileCount = 0;
    int mPowerGemThresholdDepth0 = 0;
    int mPowerGemThresholdDepth20 = 0;
    int mPowerGemThresholdDepth40 = 0;
    CurvedVal mMineProb;
    bool mWantTopFrame = true;
    std::unique_ptr<EffectsManager> mCountPopups;
    std::unique_ptr<EffectsManager> mUnderEffects;
    std::unique_ptr<EffectsManager> mOverEffects;
    bool mEndless = false;
    float mTimeBonus = 0;
    bool mLoadedFromSave = false;
    bool mButtonsDisabled = false;

    // The goal's own tick counter, the time source of its curves.
    int mTick = 0;
    // The dig-line particle effects (copies of the shared ones); null while
    // their group is not loaded.
    std::unique_ptr<PIEffect> mLineHitEffect;
    std::unique_ptr<PIEffect> mMegaHitEffect;
    // The line-text curves, copied from the table at the first draw.
    bool mDigBarCurvesSet = false;
    CurvedVal mDigBarCurves[6];
    CurvedVal mLineTextColorCurves[2]; // "CLEARED!", "ALL CLEAR"

private:
    // A draw of the game's generator below n; 0 when n is not positive.
    static int RandBelow(int n);
    void ReadConfiguration();
    void ReadArtifacts();
    void PickArtifactCandidates(int depthRows);
    void OfferArtifact(std::vector<Piece*>& offered);
    int DrawArtifactCountdown() const;
    void UpdateTiles();
};

} // namespace Vilo
