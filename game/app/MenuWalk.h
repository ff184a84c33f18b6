#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/ui/Ui.h"

namespace Vilo {

class Board;
class Qv3App;
class Qv3Dialog;
class Qv3Widget;
class Widget;

// A walk through the game played by the mouse, for the executable's --walk
// flag. The first player is saved under the offered name and a mode is started
// by its crystal ball; the mode's help is closed and the dialogs met on the way
// are answered by their first button (the offers to play on past the end are
// declined), the platform's screens that ask the player as a player answers
// them (the age gate with an age, Game Center's sign-in by signing in, the
// system's tracking question by allowing it). Then either a few swaps are
// dragged on the gems and the game is left through the board's menu button, the
// pause menu and "MAIN MENU" (the walk through the menus, and Zen, whose game
// has no end; the walk through the menus then opens the store, buys a pack
// through the platform's purchase sheet, answers the store's alert and goes
// back), or moves chosen to bring the end near are dragged (in Ice Storm a few,
// then the ice is left to rise) until the game is over and, past the badges it
// awarded, shows its end-game menu. Once in each game, after a drag, the
// board's menu button is clicked while gems fall, RESUME is clicked, and once
// the board is still the walk says whether every cell holds its gem. Before it
// leaves its Classic game, the walk through the menus rests until the automatic
// hint shows and says after how many steps of a still, playable board it came.
// The consent form, wherever it shows over the game, is answered as a grown-up
// player who takes the ads. Each step looks at the screen and, once what it
// touches has come to rest, clicks the next control in its middle: SDL mouse
// events in a window (the mouse's own path into the game), the host's scripted
// touches headless. Each action and each screen it comes to (its interface
// state) is printed ("qv3: walk: ...").
class MenuWalk {
public:
    // The walk through the menus: Classic, three swaps, back to the main menu.
    explicit MenuWalk(Qv3App* app);
    // A game of the mode (GameMode) played to its end.
    MenuWalk(Qv3App* app, int gameMode);

    // The modes by the names the host flag takes, in GameMode order.
    static const std::vector<std::string>& ModeNames();
    // The GameMode of a name of ModeNames, or -1.
    static int GameModeNamed(const std::string& name);

    // Called after each update step; true once the walk is over.
    bool Step();

private:
    enum class Stage {
        NewPlayer, StartMode, Playing, PauseMidFall, ResumeMidFall, WholeAfterResume, PauseMenu, BackOnMainMenu,
        OpenStore, BoostPacks, BuyPack, PurchaseSheet, StoreAlert, LeaveStore, EndGameMenu, Done
    };
    struct MouseEvent {
        int delay; // update steps after the previous event
        int phase; // 0 down, 1 moved, 2 up
        int x, y;
    };

    MenuWalk(Qv3App* app, int gameMode, int swapsBeforeMenu);

    // True when the widget answers touches and has stopped moving.
    static bool Settled(Qv3Widget* panel);
    bool ModeButtonsSettled();
    // The main menu's ball that starts the walk's mode.
    Widget* ModeBall();
    void Play();
    // Once in a game, the pause taken in the middle of a fall: the board's
    // menu button clicked while gems fall, RESUME, and once the board is
    // still again the walk says whether every cell holds a piece at rest.
    void PauseMidFall();
    // The consent form's answer while it shows over the game: the page names
    // its next control (its main button, or the year of birth while that
    // is under age) and the walk clicks it; a list the page opened is
    // answered by a click on its lowest row. False while no form shows.
    bool AnswerConsentForm();
    // The platform's screens that ask the player, answered as a player
    // would: the system's tracking question (Allow), the age gate (the wheel
    // dragged to an age, then OK) and Game Center's sign-in (Sign In). True
    // when one took the step.
    bool AnswerPlatformScreen();
    static const hostkit::ui::View* FindButton(const hostkit::ui::View& view, const std::string& title);
    // A dialog of the game (a tip, an offer) answered by its first button;
    // an offer to play on past the end by its second, once it has opened.
    void AnswerDialog();
    // A dialog takes no touch while it opens; a player clicks once it
    // stands at full size, where its buttons are drawn where they are hit.
    static bool DialogOpen(Qv3Dialog& dialog);
    // Whether a gem of the board shows the hint's arrows.
    static bool HintShown(Board& board);
    // The drags played and the moves the game counted, for the log.
    std::string Played();
    // The walk's log line when it has found nothing to do for a long time.
    void SayWhatIsSeen();
    // A click in the middle of the widget (or of the platform's view, or at
    // the point); the walk's log names it.
    void Click(Widget* widget, const std::string& what);
    void Click(const hostkit::ui::View& view, const std::string& what);
    void ClickAt(int x, int y, const std::string& what);
    // A click at a point of the screen in the platform's points.
    void ClickAtPoint(float x, float y, const std::string& what);
    // A drag up by the points from just inside the view's lower edge.
    void DragUp(const hostkit::ui::View& view, float points);
    // The store's steps: in from the main menu, one pack bought through the
    // purchase sheet, the store's alert answered, out by its close button.
    void VisitStore();
    // A move the board offers, dragged from its gem to the neighbour.
    bool DragAMove();
    // The move to play of those the board offers (column, row, to column,
    // to row), chosen to bring the end near: one that clears none of the
    // cells to leave; in Classic many gems cleared on the first level, then
    // the fewest moves left; the first from the top among equals.
    bool ChooseMove(int* move);
    // The cells ([row * 8 + column]) whose gems the walk leaves alone so
    // that the end comes: the butterflies (they climb to the spider) and the
    // time gems (Lightning's clock runs out).
    std::vector<bool> CellsToLeave();
    void Emit(const MouseEvent& event);
    // A line of the walk's log with the step it was taken at, flushed at
    // once: a run stopped from outside shows how far it went.
    void Say(const std::string& line);

    Qv3App* mApp;
    const int mGameMode;
    // Swaps played before the game is left through the pause menu; 0 plays
    // the game to its end.
    const int mSwapsBeforeMenu;
    Stage mStage = Stage::NewPlayer;
    // The walk through the menus buys in the store before it ends.
    bool mVisitStore = false;
    // The walk through the menus rests on its board after its last drag
    // until the automatic hint points at a move, counting the steps in
    // which the board stood still and playable.
    bool mAwaitHint = false;
    int mRestSteps = 0;
    bool mHintCounted = false;
    bool mDragInFlight = false;
    void CountRest();
    std::vector<MouseEvent> mPending;
    int mWait = 0; // update steps until the walk looks again
    int mSwaps = 0;
    bool mPausedMidFall = false; // the pause in the middle of a fall has been taken
    int mSteps = 0;     // update steps since the walk began
    int mSeenState = -1; // the interface state the walk last said it saw
    int mIdleSteps = 0; // update steps since the last action
    // The consent form's next control, as its page answers: its middle in
    // the page's points and what it is; asked is set while the page thinks.
    struct FormControl {
        bool asked = false;
        std::optional<std::pair<float, float>> at;
        std::string what;
    };
    std::shared_ptr<FormControl> mFormControl = std::make_shared<FormControl>();
};

} // namespace Vilo
