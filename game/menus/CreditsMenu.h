#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The credits screen (interface slot 18).
class CreditsMenu : public Qv3Widget {
public:
    CreditsMenu() : Qv3Widget(18, true, 17) {}
};

} // namespace Vilo
