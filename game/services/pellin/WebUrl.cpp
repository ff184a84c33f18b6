/*
 * Filters server-supplied addresses by scheme and host, and posts tracking only to those that
 * pass.
 */
#include "game/services/pellin/WebUrl.h"

#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinNetworker.h"
#include "hostkit/net/Net.h"

namespace Tandrel::ServicePlatform {

bool IsWebUrl(const std::string& url) {
    const std::optional<hostkit::net::UrlParts> parts = hostkit::net::SplitUrl(url);
    // An address that does not split, or has no host, is refused even if its scheme is http.
    return parts && !parts->host.empty() && (parts->scheme == "http" || parts->scheme == "https");
}

bool TrackableUrl(const std::string& url) {
    // An empty URL means no tracking was asked for, so it is skipped without a warning.
    if (url.empty()) return false;
    if (IsWebUrl(url)) return true;
    PellinLog().Log(kLogWarn, "Pellin: not tracking to '%s': not a web address", url.c_str());
    return false;
}

void PostTracking(PellinNetworker& networker, const std::string& url) {
    if (!TrackableUrl(url)) return;
    networker.HttpPost(url, "", [](int, const std::string&) {});
}

} // namespace Tandrel::ServicePlatform
