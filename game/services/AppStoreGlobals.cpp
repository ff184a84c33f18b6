/*
 * Defines the no-ads flag, which is false until something sets it.
 */
#include "game/services/AppStoreGlobals.h"

namespace Vilo {

bool gAppNoAdPurchased = false;

} // namespace Vilo
