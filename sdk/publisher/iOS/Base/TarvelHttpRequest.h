#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include "hostkit/net/Net.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// HTTP method codes of a request.
enum TarvelHttpMethod : int { TARVEL_HTTP_GET = 0, TARVEL_HTTP_HEAD = 1, TARVEL_HTTP_POST = 2, TARVEL_HTTP_PUT = 3,
                              TARVEL_HTTP_DELETE = 4 };

// What to send: a platform request (URL, method, body, header fields, time-out
// and cache policy) with a download target and the background flag.
class TarvelHttpRequest : public TarvelLogSource {
public:
    // A request for the URL.
    static std::shared_ptr<TarvelHttpRequest> requestWithURL(const std::string& url);
    // Around a new, empty platform request.
    TarvelHttpRequest();
    explicit TarvelHttpRequest(const std::string& url);

    std::string url();
    void setUrl(const std::string& url);
    // GET when the platform method is none of the five (with a fatal line).
    int method();
    // Codes 0 to 4; any other is refused (fatal line) and the method stays.
    void setMethod(int method);
    std::string data();
    void setData(const std::string& data);
    std::map<std::string, std::string> headers();
    // Replaces every header field.
    void setHeaders(const std::map<std::string, std::string>& headers);
    double timeout();
    // Also the platform request's (idle) time-out interval.
    void setTimeout(double seconds);

    hostkit::net::Request& systemRequest() { return m_systemRequest; }
    const std::optional<std::string>& targetFilePath() const { return m_targetFilePath; }
    void setTargetFilePath(std::optional<std::string> path) { m_targetFilePath = std::move(path); }
    bool runInBackground() const { return m_runInBackground; }
    void setRunInBackground(bool runInBackground) { m_runInBackground = runInBackground; }

    std::string getLogSourceTitle() override { return "HttpRequest"; }

private:
    hostkit::net::Request m_systemRequest;
    std::optional<std::string> m_targetFilePath;
    double m_timeout = 30;
    bool m_runInBackground = false;
};
using TarvelHttpRequestRef = std::shared_ptr<TarvelHttpRequest>;
