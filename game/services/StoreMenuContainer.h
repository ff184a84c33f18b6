#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// A tab's content on the store screen: its cells, drawn without a frame,
// placed by its scroll area. Showing it never changes the music.
class StoreMenuContainer : public Qv3Widget {
public:
    StoreMenuContainer();

    void Update() override;
    void Draw(Graphics*) override {}
    void Show() override;
    void PlayMenuMusic() override {}
};

} // namespace Vilo
