#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

class PlayMenu;

// The quest screen; created on demand and kept outside the interface slots.
// Its content panel holds the quest pages.
class QuestMenu : public Qv3Widget {
public:
    explicit QuestMenu(PlayMenu* playMenu);
    ~QuestMenu() override;
    Qv3Widget* mContent = nullptr; // child
    PlayMenu* mPlayMenu = nullptr;
};

} // namespace Vilo
