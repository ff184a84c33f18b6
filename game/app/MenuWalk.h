#pragma once

#include <vector>

namespace Vilo {

class Qv3App;
class Qv3Widget;
class Widget;

// A walk through the game played by the mouse, for the executable's --walk
// flag: the first player saved under the offered name, Classic started by
// its crystal ball, its help closed, a few swaps dragged on the gems (the
// dialogs met on the way answered by their first button), the pause menu
// opened by the board's menu button, "MAIN MENU", and the end of the run.
// Each step looks at the screen and, once what it touches has come to rest,
// clicks the next control in its middle: SDL mouse events in a window (the
// mouse's own path into the game), the host's scripted touches headless.
// Each action is printed ("qv3: walk: ...").
class MenuWalk {
public:
    explicit MenuWalk(Qv3App* app) : mApp(app) {}

    // Called after each update step; true once the walk is over.
    bool Step();

private:
    enum class Stage { NewPlayer, StartMode, Playing, PauseMenu, BackOnMainMenu, Done };
    struct MouseEvent {
        int delay; // update steps after the previous event
        int phase; // 0 down, 1 moved, 2 up
        int x, y;
    };

    // True when the widget answers touches and has stopped moving.
    static bool Settled(Qv3Widget* panel);
    bool ModeButtonsSettled();
    // A click in the middle of the widget; the walk's log names it.
    void Click(Widget* widget, const char* what);
    // A move the board offers, dragged from its gem to the neighbour.
    bool DragAMove();
    void Emit(const MouseEvent& event);

    Qv3App* mApp;
    Stage mStage = Stage::NewPlayer;
    std::vector<MouseEvent> mPending;
    int mWait = 0; // update steps until the walk looks again
    int mSwaps = 0;
};

} // namespace Vilo
