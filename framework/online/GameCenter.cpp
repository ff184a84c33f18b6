#include "framework/online/GameCenter.h"

#include "hostkit/settings/Settings.h"

namespace Vilo {

bool GameCenter_IsGameCenterAvailable() { return hostkit::settings::Get("sim.gamecenter.available", false); }

bool GameCenter_IsAuthenticated() { return hostkit::settings::Get("sim.gamecenter.authenticated", false); }

} // namespace Vilo
