#pragma once

namespace Vilo {

// The studio's network services: the metrics manager sends its reports
// through it. No service is reached yet; the application makes it at
// construction and the metrics manager keeps it.
class NetworkServiceManager {
public:
    NetworkServiceManager();
};

} // namespace Vilo
