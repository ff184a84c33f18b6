#pragma once

#include "game/menus/ProfileMenuBase.h"

namespace Vilo {

// The profile screen (interface slot 14): the player's name, picture and rank.
class ProfileMenu : public ProfileMenuBase {
public:
    ProfileMenu() : ProfileMenuBase(14, true, 17) {}
};

} // namespace Vilo
