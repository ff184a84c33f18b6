#include "framework/online/NullLeaderboardDriver.h"

namespace Vilo {

ILeaderboardDriver* ILeaderboardDriver::CreateLeaderboardDriver() { return new NullLeaderboardDriver; }

} // namespace Vilo
