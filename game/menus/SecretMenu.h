#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The secret games screen: a grey panel headed "SECRET GAMES" with one text
// button per quest definition of the secret set ("properties\secret.cfg")
// and a "Back" button (1000) to the main menu; the quest buttons do nothing.
// "r" reloads the configuration files and rebuilds the list. Created on
// demand and kept outside the interface slots.
class SecretMenu : public Qv3Widget {
public:
    static constexpr int kBackButton = 1000;

    SecretMenu();
    ~SecretMenu() override;

    void Draw(Graphics* g) override;
    void KeyChar(wchar_t c) override;
    void ButtonDepress(int id) override;
    bool ButtonsEnabled() override { return mVisible; }

    // Makes the back button and one button per secret quest definition.
    void InitWidgets();
};

} // namespace Vilo
