#pragma once

#include <string>

namespace Tandrel::ServicePlatform {

class PellinNetworker;

// Whether a URL that came from the server may be fetched or posted to: only
// http and https addresses are (never file or other local schemes).
bool IsWebUrl(const std::string& url);

// Whether to send tracking to a URL from the server: not when it is empty,
// nor (logged) when it is no web address.
bool TrackableUrl(const std::string& url);

// Posts an empty body to a tracking URL and ignores the reply; only to a
// trackable URL.
void PostTracking(PellinNetworker& networker, const std::string& url);

} // namespace Tandrel::ServicePlatform
