/*
 * Judges the addresses a page asks for against one allowed folder and the network settings.
 * AllowFolderOf and AllowFolder replace that folder, and Check reads it for later navigations, so
 * it has to be set before the load starts. There is no lock here; WebView keeps these calls on the
 * main thread.
 */
#include "hostkit/web/Sandbox.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "hostkit/net/Net.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::web {

namespace {

// The platform's code for a file the application may not read.
constexpr int kNoPermissionToReadFile = -1102;

// The path with its links resolved and its dots gone, as far as it exists.
std::string Canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : canonical.string();
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The address's scheme in lower case; nothing when the address has none or
// holds spaces or control characters.
std::optional<std::string> SchemeOf(const std::string& url) {
    // Without the cast, bytes above 0x7f would be negative where char is signed and count as
    // control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return std::nullopt;
    const size_t colon = url.find(':');
    if (colon == 0 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::nullopt;
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // A later colon makes no scheme: docs/a:b stops at the slash.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return scheme;
}

} // namespace

std::optional<std::string> FilePath(const std::string& url) {
    if (!StartsWith(url, "file://"))
        return std::nullopt;
    std::string rest = url.substr(7);
    // Cut before decoding, so an escaped mark stays in the name: /a%3Fb?x becomes /a%3Fb, then
    // /a?b.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // file://localhost/path names the same path as file:///path.
    if (StartsWith(rest, "localhost/"))
        rest = rest.substr(9);
    if (!StartsWith(rest, "/"))
        return std::nullopt;
    return net::PercentDecode(rest);
}

void Sandbox::AllowFolderOf(const std::string& url) {
    const std::optional<std::string> path = FilePath(url);
    // Cleared before the check below, so a page without a file path does not inherit the previous
    // load's folder.
    mFolder.clear();
    mAddressFolder.clear();
    if (!path)
        return;
    const std::string folder = path->back() == '/' ? *path : std::filesystem::path(*path).parent_path().string();
    // The closing slash keeps siblings out: /docs would also be a prefix of /docs2/a.html, /docs/
    // is not.
    const auto ended = [](std::string f) { return f.empty() || f.back() != '/' ? f + '/' : f; };
    mFolder = ended(Canonical(folder));
    mAddressFolder = ended(folder);
}

void Sandbox::AllowFolder(const std::string& baseURL) {
    const std::optional<std::string> path = FilePath(baseURL);
    AllowFolderOf(path && path->back() != '/' ? baseURL + "/" : baseURL);
}

std::optional<Refusal> Sandbox::Check(const std::string& url) const {
    if (const std::optional<std::string> path = FilePath(url)) {
        // Links and dots are resolved before comparing, so /docs/../etc/x is judged as /etc/x.
        // Canonical may drop a closing slash; putting it back lets the folder /docs/ itself match.
        if (!mFolder.empty() && StartsWith(Canonical(*path) + (path->back() == '/' ? "/" : ""), mFolder))
            return std::nullopt;
        return Refusal{kNoPermissionToReadFile, "You don't have permission to view this file."};
    }
    const std::optional<std::string> scheme = SchemeOf(url);
    if (!scheme)
        return Refusal{net::kBadUrl, net::MakeError(net::kBadUrl).description};
    if (*scheme != "http" && *scheme != "https")
        return std::nullopt; // about:, data: and the application's own schemes
    const std::optional<net::UrlParts> parts = net::SplitUrl(url);
    if (!parts || parts->host.empty())
        return Refusal{net::kBadUrl, net::MakeError(net::kBadUrl).description};
    // Offline refuses loopback hosts too.
    if (settings::Get("net.offline", false) ||
        (settings::Get("net.loopbackOnly", true) && !net::IsLoopbackHost(parts->host)))
        return Refusal{net::kNotConnected, net::MakeError(net::kNotConnected).description};
    return std::nullopt;
}

} // namespace hostkit::web
