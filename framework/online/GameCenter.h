#pragma once

namespace Vilo {

// Whether Game Center can be used on this device (the host setting
// "sim.gamecenter.available", off by default).
bool GameCenter_IsGameCenterAvailable();
// Whether the Game Center player is signed in (the host setting
// "sim.gamecenter.authenticated", off by default).
bool GameCenter_IsAuthenticated();

} // namespace Vilo
