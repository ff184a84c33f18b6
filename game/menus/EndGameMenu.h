#pragma once

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Board;
class EndGameMenuContainer;
class EndGameMenuLightningStatsWidget;
class EndGameMenuPokerStatsContainer;
class HighScoresWidget;
class Label;
class PageScroller;
class PageWidget;
class Qv3Button;

// The end-of-game screen (interface slot 6, state 3): the final score and a
// paged area of the mode's high scores, the game's statistics and, for
// Lightning and Poker, a breakdown page; play again, main menu and, with
// Game Center, the mode's leaderboard. The rank bar of the statistics page
// calls DoRankUp on every rank passed while counting.
class EndGameMenu : public Qv3Widget, public Qv3ScrollWidgetListener {
public:
    EndGameMenu();
    ~EndGameMenu() override;

    using Widget::Resize;

    void Update() override;
    void UpdateAll(ModalFlags* flags) override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    void DrawFrame(Graphics* g) override;
    void PageChanged(Qv3ScrollWidget*, int, int) override { SetUpSlideButtons(); }

    // Restarts the statistics page's rank-name pop.
    virtual void DoRankUp();
    // Prepares the screen for a finished game of the mode; ignored while play
    // again is starting the next game.
    virtual void SetMode(int gameMode);
    // Fills the score and the pages from the finished board and adds the
    // game's rank points to the profile.
    virtual void GetStatsFromBoard(Board* board);
    // Places the score and titles the page title by the selected page.
    void SetUpSlideButtons();
    // The score label just right of "FINAL SCORE", on its line, within the
    // room the page's title leaves at the line's end.
    void PlaceScoreLabel();
    // The selected page of the paged area, or -1.
    int GetSelectedPage();

    int mMode = 0;
    Qv3Button* mPlayAgainButton = nullptr;                          // child
    Qv3Button* mMainMenuButton = nullptr;                           // child
    Label* mScoreLabel = nullptr;                                   // child
    Label* mPageTitleLabel = nullptr;                               // child
    EndGameMenuContainer* mStatsContainer = nullptr;                // child of mStatsPage
    Label* mFinalScoreLabel = nullptr;                              // child
    Widget* mScreenCover = nullptr;                                 // child
    PageScroller* mPageScroller = nullptr;                          // child
    PageWidget* mHighScoresPage = nullptr;                          // page 0
    PageWidget* mStatsPage = nullptr;                               // page 1
    PageWidget* mModePage = nullptr;                                // page 2 while in the scroller; owned
    HighScoresWidget* mHighScoresWidget = nullptr;                  // child of mHighScoresPage
    EndGameMenuPokerStatsContainer* mPokerStatsContainer = nullptr;    // owned; in mModePage in Poker
    EndGameMenuLightningStatsWidget* mLightningStatsWidget = nullptr;  // owned; in mModePage in Lightning
    Qv3Button* mGameCenterButton = nullptr;               // child, with Game Center only
    bool mStartingNewGame = false;
    // The content in the breakdown page while the page is in the scroller.
    Qv3Widget* mModePageContent = nullptr;

private:
    void Init();
    void RequestGameOverInterstitial();
    // Takes the breakdown page out of the scroller and empties it.
    void ClearModePage();
    // The content of the breakdown page of the current mode, or null.
    Qv3Widget* ModePageContent();
};

// The leaderboard number of a GameMode; 0 for a mode without one.
int LeaderboardOfMode(int gameMode);

} // namespace Vilo
