#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The secret-modes screen; lives from DoSecretMenu until a game starts from it.
class SecretMenu : public Qv3Widget {
public:
    SecretMenu() : Qv3Widget(0, false, 0) { mIsSlidingMenu = false; }
};

} // namespace Vilo
