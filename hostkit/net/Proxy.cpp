/*
 * Reads the proxy from the settings on each call; without a host there is none, and a port of zero
 * or below stays unset.
 */
#include "hostkit/net/Net.h"

#include "hostkit/settings/Settings.h"

namespace hostkit::net {

std::optional<Proxy> SystemProxy() {
    Proxy proxy;
    proxy.host = settings::Get("net.proxy.host", std::string());
    if (proxy.host.empty())
        return std::nullopt;
    const int port = settings::Get("net.proxy.port", 0);
    if (port > 0)
        proxy.port = port;
    return proxy;
}

} // namespace hostkit::net
