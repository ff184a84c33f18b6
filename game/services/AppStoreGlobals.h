#pragma once

namespace Vilo {

// True once the no-ads product is owned; loading a profile may set it, never clear it.
extern bool gAppNoAdPurchased;

} // namespace Vilo
