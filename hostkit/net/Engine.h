#pragma once

#include "hostkit/net/Net.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The curl worker behind Transfer: one multi handle on its own thread.
namespace hostkit::net::detail {

// What the worker reports about one job, in order.
struct Report {
    enum class Kind { Response, Data, Finish, Error } kind = Kind::Finish;
    Response response;
    Bytes data;
    Error error;
};

class Job {
public:
    virtual ~Job() = default;
    // Called on the worker thread; the receiver posts it to its loop.
    virtual void Deliver(Report report) = 0;
};

// Starts the request; reports go to job until it ends or is cancelled. The
// request's URL must already have passed the policy checks.
void Submit(const Request& request, std::shared_ptr<Job> job);
// Stops the job's transfer; nothing more is reported.
void Cancel(const std::shared_ptr<Job>& job);
// Cancels every job.
void CancelAll();

// The answer of a remote site that the settings stand in for with content
// files ("net.sites": {"https://host/base/": "folder under the content
// root"}): a GET of an address under a base reads the file at the address's
// path below the base (the query left out, "index.json" for a path ending in
// '/'), 200 with its bytes or 404 when there is none; nothing goes out on the
// network. Nothing for any other request.
std::optional<std::vector<Report>> SiteReports(const Request& request);

// Why the URL may not be fetched: bad, unsupported scheme, offline host.
std::optional<Error> CheckUrl(const std::string& url);
// Why a redirect from one URL to another may not be followed.
std::optional<Error> CheckRedirect(const std::string& from, const std::string& to);

} // namespace hostkit::net::detail
