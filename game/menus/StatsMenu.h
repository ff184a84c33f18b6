#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The statistics screen (interface slot 15).
class StatsMenu : public Qv3Widget {
public:
    StatsMenu() : Qv3Widget(15, true, 17) {}
};

} // namespace Vilo
