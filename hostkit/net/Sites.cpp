/*
 * Answers requests from content files when their URL lies under a configured base, producing the
 * same report sequence as the network worker. Transfer::Start asks here before any policy check.
 */
#include "hostkit/net/Engine.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

namespace hostkit::net::detail {

std::optional<std::vector<Report>> SiteReports(const Request& request) {
    const std::optional<nlohmann::json> sites = settings::Find("net.sites");
    if (!sites || !sites->is_object() || request.method != "GET")
        return std::nullopt;
    // Keys come in sorted order and the first match answers, so of two nested bases the shorter
    // one wins. The URL has already been escaped by Start, so a base must be written in escaped
    // form to match.
    for (const auto& [base, folder] : sites->items()) {
        if (!folder.is_string() || base.empty() || request.url.compare(0, base.size(), base) != 0)
            continue;
        std::string path = request.url.substr(base.size());
        path = path.substr(0, path.find_first_of("?#"));
        if (path.empty() || path.back() == '/')
            path += "index.json";
        const std::optional<std::string> file = fs::Resolve(folder.get<std::string>() + "/" + path, fs::Root::Content);
        // A path that does not resolve and a file that cannot be read both end as a 404; an empty
        // file is still a 200.
        const std::optional<Bytes> body = file ? fs::ReadFile(*file) : std::nullopt;
        std::vector<Report> reports(3);
        reports[0].kind = Report::Kind::Response;
        reports[0].response.status = body ? 200 : 404;
        reports[0].response.statusLine = body ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found";
        reports[0].response.headers = {{"Content-Type", "application/json"}};
        reports[0].response.expectedLength = body ? static_cast<int64_t>(body->size()) : 0;
        reports[0].response.finalUrl = request.url;
        reports[1].kind = Report::Kind::Data;
        reports[1].data = body.value_or(Bytes{});
        reports[2].kind = Report::Kind::Finish;
        return reports;
    }
    return std::nullopt;
}

} // namespace hostkit::net::detail
