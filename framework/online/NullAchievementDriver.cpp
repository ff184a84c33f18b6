#include "framework/online/NullAchievementDriver.h"

namespace Vilo {

IAchievementDriver* IAchievementDriver::CreateAchievementDriver() { return new NullAchievementDriver; }

} // namespace Vilo
