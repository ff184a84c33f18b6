#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The high-score screen (interface slot 16).
class HighScoresMenu : public Qv3Widget {
public:
    HighScoresMenu() : Qv3Widget(16, true, 17) {}
};

} // namespace Vilo
