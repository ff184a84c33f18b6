#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/modes/quest/QuestGoal.h"

namespace Vilo {

class Announcement;
class ButtonWidget;
class EndLevelDialog;
class TextNotifyEffect;

// The board that plays one entry of a quest or mode configuration file. As a
// quest it plays until its goal's target is reached, scores no points of its
// own and keeps no saved game; as a main mode (mIsPerpetual) it levels up,
// scores, records high scores and saves. Almost every hook asks the quest
// goal first and falls back to the board core.
class QuestBoard : public Board {
public:
    // The application dialogs the quest board watches.
    static constexpr int kQuestHelpDialog = 40;
    // The curve-table entry the second start-of-game curve runs once the help closes.
    static constexpr int kStartCurve = 73;
    static constexpr int kEndLevelDialog = 38;
    static constexpr int kUpdateHoldDialog = 23;
    static constexpr int kCountdownHoldDialog = 41;
    // The quest layout of the board's controls.
    static constexpr int kQuestLayout = 3;
    static constexpr int kHelpButtonId = 4;
    // Colours of new gems: the seven that exist.
    static constexpr int kMaxColors = 7;

    QuestBoard();
    ~QuestBoard() override;

    // Board overrides.
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t ch) override;
    void ButtonDepress(int id) override;
    void UnloadContent() override;
    void LoadContent(bool background) override;
    void InitUI() override;
    void RefreshUI() override;
    void Init() override;
    TRect<int> GetCountdownBarRect() override;
    std::wstring GetSavedGameName(bool preReplay) override;
    std::string GetMusicName() override;
    bool AllowNoMoreMoves() override { return false; }
    bool AllowSpeedBonus() override { return false; }
    bool AllowHints() override { return true; }
    bool CanPlay() override;
    bool WantsBackground() override;
    bool IsGameSuspended() override;
    int GetTimeDrawX() override;
    bool WantsTutorialReplays(int) override { return false; }
    bool WantColorCombos() override { return false; }
    bool WantHyperMixers() override { return mWantHyperMixers; }
    bool WantDrawTimer() override;
    bool WantAutoload() override { return true; }
    void NewGame(bool keepBackground) override;
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    using Board::LoadGame;
    // A refused goal or board chunk fails the load: a new game is dealt.
    bool LoadGame(const Serialiser& serialiser, bool closeReplayOffer) override;
    void BoardSettled() override;
    void DialogClosed(int id) override;
    void TallyPiece(Piece* piece, bool count) override;
    void PieceTallied(Piece* piece) override;
    void NewHyperMixer() override {}
    Points* AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                      int moveCreditId, bool force, int breakdown) override;
    int GetLevelPoints() override;
    void LevelUp() override;
    std::wstring GetLoggingGameName() override;
    void _GameOver(bool announce, bool forceGameOverText) override;
    void GameOver(bool announce) override;
    void SetupBackground(int step) override;
    bool WantPointComplements() override { return mWantPointComplements; }
    bool IsHypermixerCancelledBy(Piece* piece) override;
    int GetBoardX() override;
    int GetBoardY() override;
    void DeletePiece(Piece* piece, bool tally) override;
    void DoHypercube(Piece* piece, int color) override;
    void DoHypercube(Piece* piece, Piece* other) override;
    void ExamineBoard() override;
    bool WantSpecialPiece(std::vector<Piece*>& pieces) override;
    bool DropSpecialPiece(std::vector<Piece*>& pieces) override;
    bool PiecesDropped(std::vector<Piece*>& pieces) override;
    int GetPowerGemThreshold() override;
    void SwapSucceeded(SwapData* swap) override;
    bool TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) override;
    void PieceDestroyedInSwap(Piece* piece) override;
    void CelDestroyedBySpecial(int col, int row) override;
    bool TriggerSpecial(Piece* piece, Piece* by) override;
    void FillInBlanks(bool allowMatches, bool placeAtTop) override;
    void BlanksFilled(bool specialDropped) override;
    bool CreateMatchPowerup(int kind, Piece* piece, PieceSet& pieces) override;
    bool AllowUI() override;
    void ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool flag) override;
    bool CheckWin() override;
    bool WantWarningGlow(bool flag) override;
    bool WantTopLevelBar() override;
    bool WantTopFrame() override;
    bool WantBottomFrame() override;
    int GetRandSeedOverride() override;
    bool GetTooltipText(Piece* piece, std::wstring& title, std::wstring& text) override;
    void GameOverExit() override;
    void DoUpdate() override;
    void DrawHypercube(Graphics* g, Piece* piece) override;
    void DrawPieceShadow(Graphics* g, Piece* piece) override;
    void DrawPiece(Graphics* g, Piece* piece, float scale) override;
    void DrawCountPopups(Graphics* g) override;
    void DrawOverlayPreAnnounce(Graphics* g, int layer) override;
    void DrawOverlayPostAnnounce(Graphics* g, int layer) override;
    void DrawGameElements(Graphics*) override {}
    void DrawPieces(Graphics* g, bool overlayPass) override;
    void DrawQuestPieces(Graphics* g, Piece** pieces, int count, bool overlayPass) override;
    int GetUICenterX() override;
    void DrawScoreWidget(Graphics* g) override;
    void DrawMenuWidget(Graphics* g) override;
    int GetSidebarTextY() override;
    void DrawScore(Graphics* g) override;
    // The goal's frame, or the board's when the goal draws none.
    void DrawFrame(Graphics* g) override;
    void SubmitHighscore() override;

    // The quest board's own operations.
    // Called once when the start-of-game help step is over.
    virtual void ReadyToPlay() {}
    virtual void DoEndLevelDialog();
    virtual int GetTitleY() { return 90; }
    virtual bool ExtraSaveGameInfo();
    virtual void DoLevelUp() { Board::LevelUp(); }
    virtual void TryGenerateDefaultScores();
    // The colours new gems take: n of them, colour 5 left out when n is 6;
    // n is clamped to the seven colours that exist.
    virtual void SetColorCount(int count);
    virtual void DoQuestBonus(float fraction);
    virtual void DoQuestPenalty(float fraction);
    // A floating line of text over the pieces; the board's effects layer owns it.
    virtual TextNotifyEffect* ShowQuestText(const std::wstring& text);
    virtual bool CallBaseTrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget);

    // The quest's description followed by the "- more -" line that invites
    // a touch on the help area: a deeper pink while the area is held down.
    std::wstring GetDescriptionText();
    // The description, word-wrapped in the help area of the quest layout.
    void DrawDescription(Graphics* g);

    // The heading of the current game mode.
    std::wstring GetQuestName();
    // Leaves the board for the quest menu: the menu opens (without deleting
    // the board), takes the announcement when one is given, and the board
    // fades out.
    void DoQuestPortal(Announcement* announcement, bool fromCompletion);
    // The quest menu when it shows already (the board alone goes), else
    // opened in place of the board.
    void BackToQuestMenu();

    // Values of the parameter map by the configuration files' rules: a
    // missing key reads as empty (and is inserted), integers in base 10 as
    // far as digits go, a switch on only for "TRUE" in any case.
    std::wstring GetParam(const std::string& key);
    bool HasParam(const std::string& key) const { return mParams.count(key) != 0; }
    int GetParamInt(const std::string& key);
    bool GetParamSwitch(const std::string& key);

    // The main-mode entry index (quest id - 1000), or -1 for a quest.
    int GetMainModeIndex() const { return mIsPerpetual && mQuestId >= 1000 ? mQuestId - 1000 : -1; }
    // Whether the quest help holds the start of the game: the second
    // start-of-game curve stands at 0 until the help step is over.
    bool IsHelpHoldingStart() { return !mReadyToPlay && mStartCurve.GetOutVal() == 0; }

    uint8_t mQuestSaveData[QuestGoal::kSaveDataSize] = {};
    std::unique_ptr<QuestGoal> mQuestGoal;
    bool mIsPerpetual = false;
    bool mAllowLevelUp = true;
    bool mWantHyperMixers = false;
    bool mAllowPoints = false;
    int mPowerGemThreshold = 0;
    int mQuestCompleteTicks = 200;
    int mQuestCompleteHoldTicks = 200;
    int mQuestUpdateCount = 0;
    int mColorCount = kMaxColors;
    bool mDrawGameElements = true;
    bool mReadyToPlay = false;
    EndLevelDialog* mEndLevelDialog = nullptr; // not owned
    bool mRecordHighScores = false;
    bool mHighScoreFromLevelPoints = true;
    ButtonWidget* mHelpButton = nullptr; // child widget of the board
    bool mNeverAllowCascades = false;
    int mHighScoreBase = 10;
    int mHighScoreIncr = 15;
    int mQuestId = -1;
    bool mWantPointComplements = false;

    // What the quest board keeps of the board's state that the board core
    // does not hold itself: the layout of the controls, whether the score
    // is shown against the target, the end-level kind, the description
    // text, and the second start-of-game curve (the first is the board
    // core's level-bar glow): constant 1 after Init, held at 0 while the
    // help must be seen first, rising from 0 again once the help closes.
    int mUIKind = kQuestLayout;
    bool mScoreShowsTarget = true;
    int mEndLevelKind = 1;
    std::wstring mDescription;
    CurvedVal mStartCurve;
    bool mPortalOpened = false; // the portal to the quest menu has opened

protected:
    // The completion countdown step of Update.
    void UpdateQuestComplete();
    // The badges as they stand with the quest menu's current quest counted
    // as completed; its completion mark is put back afterwards.
    void CalcBadgesAsCompleted();
    // Opens the quest help (dialog 40) and records it as shown.
    void OpenQuestHelp();
    // The end of the start-of-game help step.
    void MarkReadyToPlay();
    // Enters the finished game into the current mode's table.
    void SubmitScore(int value);
};

} // namespace Vilo
