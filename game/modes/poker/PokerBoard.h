#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/CurvedVal.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

class PIEffect;
class SoundInstance;

// One playing card of the Poker hand: its face is a gem colour.
struct PokerCard {
    static constexpr int kEmpty = -2;
    // Kinds: -1 no card since the new game, 0 plain, 1 wild, 2 flame bonus,
    // 3 star bonus, 4 supernova bonus.
    enum Kind { kNone = -1, kPlain = 0, kWild = 1, kFlame = 2, kStar = 3, kSupernova = 4 };

    int mColor = kEmpty;    // 0..6; for a wild card the colour the last evaluation chose
    int mAltColor = kEmpty; // the second colour of a two-colour card; negative: none
    int mKind = kNone;
    int mBonus = 0; // money the card pays when its hand is scored
    CurvedVal mFlipCurve; // 0 to 2, 2 face up
    CurvedVal mDealCurve; // the slide-in of a new deal
    std::unique_ptr<PIEffect> mEffect;  // the bonus card's looping effects
    std::unique_ptr<PIEffect> mEffect2;

    bool IsBonus() const { return mKind >= kFlame && mKind <= kSupernova; }
};

// The board of the Poker mode (game mode 6). Every successful move turns over
// a card in the colour of a matched gem; five cards make a hand, which pays
// money (the score) by its kind and is then dealt anew. Matches pay nothing.
// The main-menu game adds the skull bar: hands the skull level marks as
// losing flip the skull coin, and the game ends when it lands on the skull.
// A quest game must reach its money goal within its number of hands.
class PokerBoard : public QuestBoard {
public:
    static constexpr int kGameMode = 6;
    static constexpr int kCards = 5;
    static constexpr int kHands = 7;
    static constexpr int kColors = 7; // gem colours a card can hold
    // Hand values 1..7; the per-hand tables are indexed by value - 1.
    enum Hand { kPair = 1, kSpectrum, kTwoPair, kThreeOfAKind, kFullHouse, kFourOfAKind, kFlush };
    // The tint of a wild card's colour, colours 0..6.
    static Color WildTint(int color);

    // The hand names and their two description lines; LoadContent localises them.
    static std::wstring PokerHandNames[kHands];
    static std::wstring HandDescriptions[2 * kHands];

    PokerBoard();
    ~PokerBoard() override;

    // ----- Hands (PokerHands.cpp)
    // Deals the next card from one piece, or a two-colour card from two.
    void FlipCard(Piece* piece, Piece* piece2);
    void SwapSucceeded(SwapData* swap) override;
    void DoHypercube(Piece* cube, Piece* target) override;
    using QuestBoard::DoHypercube;
    // Deals a wild card.
    void UseSuperTool() override;
    void Flamify(Piece* piece) override;
    void Laserify(Piece* piece) override;
    // The best hand value 1..7 of the dealt cards; with two cards or more the
    // chosen colours of wild and two-colour cards are written back.
    int CalculateHand();
    // The hand value of five colours; negative entries are empty slots.
    static int CalculateModifiedHand(const int* colors);
    void ScoreHand();
    void TallyScore(int points, const std::wstring& name);
    // Pays the next card bonus of the scored hand; false when none is left.
    bool PayNextCardBonus();
    // Matches score nothing in this mode.
    Points* AddPoints(int, int, int, Color, int, bool, bool, int, bool, int) override { return nullptr; }

    // ----- Game flow (PokerFlow.cpp)
    void Update() override;
    // Ends the hand: skull bookkeeping or the quest's hand count, then a new deal.
    void ResetCards(bool destroyEffects);
    void DoCoinFlip(bool forceSafe);
    // The continue after the coin landed on the skull.
    void ContinueGameScramble();
    void ReadyToPlay() override;
    bool CanPlay() override;
    int FindSets(bool fromSwap, Piece* piece1, Piece* piece2) override;
    bool IsGameSuspended() override;
    void UpdateGame() override;
    void FillInBlanks(bool allowMatches, bool placeAtTop) override;
    bool CanPiecesFall() override { return Board::CanPiecesFall(); }
    void GameOver(bool announce) override;
    void GameOverAnnounce() override;
    void DoLevelUp() override;
    int GetLevelPoints() override;
    // Whether the cards on the table lose to the skull level.
    bool IsLosingHand() const { return mSkullLevel >= mCurHand; }
    bool IsMainVariant() const { return mIsPerpetual; }

    // ----- Set-up, configuration and saved chunk (PokerSetup.cpp, PokerSave.cpp)
    void NewGame(bool keepBackground) override;
    void Init() override;
    void InitUI() override;
    void RefreshUI() override;
    void LoadContent(bool background) override;
    void UnloadContent() override;
    void SetupBackground(int step) override;
    void DoEndLevelDialog() override;
    void CreateSuperToolDialog() override;
    std::string GetMusicName() override { return "Poker"; }
    void PlayMenuMusic() override;
    float GetRankPointMultiplier() override { return 4.0f / 3.0f; }
    int GetPowerGemThreshold() override { return 20; }
    int GetSidebarTextY() override { return 300; }
    int GetTitleY() override { return 65; }
    bool WantTopLevelBar() override { return false; }
    bool WantsTutorialReplays(int id) override { return id != 14; }
    void KeyChar(wchar_t) override {}
    TRect<int> GetCountdownBarRect() override { return {}; }
    void UseTool() override { Board::UseTool(); }
    void CreateToolDialog() override { Board::CreateToolDialog(); }
    void DrawAll(ModalFlags* flags, Graphics* g) override { Board::DrawAll(flags, g); }
    // Chunk 6, then the quest board's chunks.
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;

    // ----- Drawing and the hand info panel (PokerDraw.cpp)
    void DrawUI(Graphics* g) override;
    void DrawTopFrame(Graphics* g) override;
    void DrawBottomFrame(Graphics* g) override;
    void DrawGameElements(Graphics* g) override;
    void DrawOverlay(Graphics* g, int layer) override;
    void DrawScoreWidget(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    void DrawHUD(Graphics*) override {}
    void DrawWarningHUD(Graphics*) override {}
    void DrawHUDText(Graphics*) override {}
    int GetBoardX() override;
    int GetBoardY() override;
    TRect<int> GetLevelBarRect() override;
    using QuestBoard::MouseDown;
    void MouseDown(int x, int y, int buttonNum, int clickCount) override;
    void MouseDrag(int x, int y) override;
    // The hand list row under a point in pixels, or -1 outside the tap area.
    int HandInfoRowAt(int x, int y) const;
    void DrawCurrentTooltip(Graphics* g);
    void DrawCurrentHand(Graphics* g);
    void DrawSkullBar(Graphics* g);
    void DrawCards(Graphics* g);
    // Where a card slot is drawn, in board units: its row place, or its
    // place during the deal or the fanfare.
    TPoint<float> GetCardPos(int slot);
    // Where the hint text starts for the preferred language, in board units.
    static int HintTextX(const std::string& language);

    // The cards and the hand (mCards[0] dealt first).
    PokerCard mCards[kCards];
    int mCardCount = 0;
    int mFlameCount = 0, mStarCount = 0;
    int mFlameMoveId = -1, mStarMoveId = -1;
    int mFlameBonus = 0, mStarBonus = 0, mSuperBonus = 0;
    int mStartingMoney = 0; // the configured money of a new game
    std::vector<int> mHandValues;
    int mCurHand = -1;
    std::wstring mLastHandName;
    int mLastHandPoints = 0;
    int mBestHandPoints = 0;
    int mHandCounts[kHands + 1] = {}; // [0] coin flips of the run, [1..7] scored hands per value
    CurvedVal mHandCurve;
    int mBonusIndex = -1;
    CurvedVal mBonusCurve;

    // The game flow.
    std::unique_ptr<PIEffect> mSkullBarEffect;
    CurvedVal mSkullAppearCurve;
    CurvedVal mBustCurve;
    CurvedVal mSkullBarShowCurve;
    int mGoal = 0;
    int mHandsLeft = 0;
    int mHandsPlayed = 0;
    int mSkullsAppeared = 0, mSkullsBusted = 0;
    int mStartingHands = 0;
    int mChipSoundDelay = 0;
    float mSkullBarTarget = 0, mSkullBarShown = 0;
    int mSkullLevel = -1;
    int mSkullMax = 0;
    float mSkullProgress = 0;
    bool mBustPending = false;
    bool mSkullTutorialPending = false;
    std::vector<float> mHandBuster;
    std::vector<float> mHandCountdown;
    bool mCoinFlipping = false;
    CurvedVal mCoinFlipCurve;
    CurvedVal mCoinResultCurve;
    bool mCoinIsSkull = false;
    bool mCoinArmed = true;
    SoundInstance* mCoinSound = nullptr; // owned by the sound manager
    bool mFirstPlayHint = false, mHintBlink = false;
    int mHintBlinkCount = 0;
    // Skulls come faster the longer a game lasts: each deal adds this share
    // of a hand's countdown.
    float mSkullGrowth = 0.15f;

    // Drawing and the hand info panel.
    bool mHandInfoOpen = false;
    int mHandInfoRow = 0;
    bool mCardsShown = false;
    CurvedVal mHintCurve;
    float mLightPhase = 0; // 0..20: the light bulbs and the spinning coin's frame

private:
    void ReleaseCoinSound();
    // Empties a card: no colours, no bonus, no effects, still curves.
    void ResetCard(PokerCard& card, int kind);
    // Starts the bust of the top skull.
    void StartBust();
    // The list of extra new-gem colours that favours the colours in the hand.
    void BiasNewGemColors();
    // Announces the safe coin and starts the result curve.
    void AnnounceSafe();
    void ReadConfiguration();
    // Starts the looping effects of a face-up bonus card.
    void StartCardEffects(PokerCard& card);
};

} // namespace Vilo
