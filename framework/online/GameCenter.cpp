#include "framework/online/GameCenter.h"

#include "hostkit/settings/Settings.h"

namespace Vilo {

bool GameCenter_IsGameCenterAvailable() { return hostkit::settings::Get("sim.gamecenter.available", false); }

} // namespace Vilo
