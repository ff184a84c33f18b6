#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/ui/Png.h"
#include "hostkit/ui/Ui.h"

// Stand-ins for the platform's system screens an application presents: the
// photo picker and the Game Center leaderboard and achievement screens. The
// player's actions on them are the sim calls below. Main thread only.
namespace hostkit::ui {

class ImagePickerController;
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void DidFinishPicking(ImagePickerController& picker, const Picture& picture) = 0;
};

class ImagePickerController : public ViewController {
public:
    void SetDelegate(ImagePickerDelegate* delegate) { mDelegate = delegate; }
    // The player chooses a photo: the delegate hears of it.
    void Pick(const Picture& picture);

private:
    ImagePickerDelegate* mDelegate = nullptr;
};

class GameCenterViewController;
class GameCenterDelegate {
public:
    virtual ~GameCenterDelegate() = default;
    virtual void DidFinish(GameCenterViewController& screen) = 0;
};

// A leaderboard or the achievements, as the platform's Game Center screens
// show them.
class GameCenterViewController : public ViewController {
public:
    enum class Kind { Leaderboard, Achievements };
    explicit GameCenterViewController(Kind kind) : mKind(kind) {}
    Kind GetKind() const { return mKind; }
    void SetDelegate(GameCenterDelegate* delegate) { mDelegate = delegate; }
    // Leaderboards: the board shown and its time scope (0 today, 1 this
    // week, 2 all time).
    std::string category;
    int timeScope = 2;
    // The player closes the screen: the delegate hears of it.
    void Close();

private:
    Kind mKind;
    GameCenterDelegate* mDelegate = nullptr;
};

} // namespace hostkit::ui
