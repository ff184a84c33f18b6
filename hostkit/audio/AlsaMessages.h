#pragma once

namespace hostkit::audio::detail {

// alsa-lib writes its errors straight to standard error, which on a machine
// without a sound card is a dozen lines for one device SDL fails to open.
// From the first call on, they go to the log at debug level instead, so they
// show with QV3_LOG_LEVEL=debug and the device's failure is told once by the
// caller.
void RouteAlsaMessagesToTheLog();

} // namespace hostkit::audio::detail
