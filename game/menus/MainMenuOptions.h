#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The dock of buttons along the bottom of the menu screens (interface slot
// 5): records, options, more games, a sibling game and the game store. The
// button of the screen on display is highlighted. Its first appearance waits
// for the main menu's mode buttons to arm it and for the edit-profile screen
// to close; it never shows without a named player.
class MainMenuOptions : public Qv3Widget {
public:
    MainMenuOptions();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetVisible(bool visible) override { Widget::SetVisible(visible); }
    bool SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) override;
    void Show() override;
    void Hide() override;
    void ShowCompleted() override;
    void InterfaceStateChanged(InterfaceState state) override;
    void OrderChanged() override;
    void ButtonDepress(int id) override;
    void LinkUpAssets() override;
    void AllowSlideIn(bool allow, Qv3Button* button) override;

    // The label scale of the sibling-game and store buttons for a language;
    // 0 keeps the button's default.
    static float LabelScaleForLanguage(const std::string& language);

    Qv3Button* mRecordsButton = nullptr;   // child, id 0
    Qv3Button* mOptionsButton = nullptr;   // child, id 1
    Qv3Button* mMoreGamesButton = nullptr; // child, id 2
    bool mSlideInPending = false;
    bool mSlidIn = false;
    Qv3Button* mSiblingButton = nullptr; // child, id 5
    Qv3Button* mStoreButton = nullptr;   // child, id 6
    // Kept for the shell, which folds the strip on its way back to the main menu.
    bool mExpanded = false;
};

} // namespace Vilo
