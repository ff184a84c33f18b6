#pragma once

namespace Vilo {

// Whether Game Center can be used on this device (the host setting
// "sim.gamecenter.available", off by default).
bool GameCenter_IsGameCenterAvailable();

} // namespace Vilo
