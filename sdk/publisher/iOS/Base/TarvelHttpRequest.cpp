/*
 * Keeps a request's settings in m_systemRequest and translates between its form and the simpler
 * types callers use: method codes, strings, a header map and seconds. Setters write straight into
 * it, and getters read back from it, except that the timeout is also held in m_timeout as given.
 */
#include "sdk/publisher/iOS/Base/TarvelHttpRequest.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <cmath>

namespace {

// A name's position is its method code, so 2 is "POST"; method and setMethod both rely on this
// order and on there being five names.
constexpr const char* kMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};

} // namespace

std::shared_ptr<TarvelHttpRequest> TarvelHttpRequest::requestWithURL(const std::string& url) {
    TarvelLog::getComponent().writeTitle(TARVEL_LOG_VERBOSE, "HttpRequest", "%s [Line %d] called...", __func__, __LINE__);
    return std::make_shared<TarvelHttpRequest>(url);
}

// The timeout goes through the setter so that m_timeout and the system request's milliseconds
// agree from the start.
TarvelHttpRequest::TarvelHttpRequest() {
    m_systemRequest.reloadIgnoringCache = true;
    setTimeout(30);
}

TarvelHttpRequest::TarvelHttpRequest(const std::string& url) : TarvelHttpRequest() {
    m_systemRequest.url = url;
}

std::string TarvelHttpRequest::url() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return m_systemRequest.url;
}

void TarvelHttpRequest::setUrl(const std::string& url) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_systemRequest.url = url;
}

int TarvelHttpRequest::method() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    for (int code = 0; code < 5; ++code)
        if (m_systemRequest.method == kMethods[code])
            return code;
    // A method name outside the table is logged and reported as GET; the request itself is left as
    // it is.
    TarvelLog::getComponent().writeSource(TARVEL_LOG_FATAL, *this, "Unknown HTTP method %s",
                                          m_systemRequest.method.c_str());
    return TARVEL_HTTP_GET;
}

void TarvelHttpRequest::setMethod(int method) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    // A code out of range leaves the former method in place.
    if (method < 0 || method > 4) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_FATAL, *this, "Unknown HTTPMethod enum %d", method);
        return;
    }
    m_systemRequest.method = kMethods[method];
}

// Copies by length, so null bytes in the body are kept.
std::string TarvelHttpRequest::data() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return std::string(m_systemRequest.body.begin(), m_systemRequest.body.end());
}

void TarvelHttpRequest::setData(const std::string& data) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_systemRequest.body.assign(data.begin(), data.end());
}

// The map holds one value per name, sorted by name.
std::map<std::string, std::string> TarvelHttpRequest::headers() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return {m_systemRequest.headers.begin(), m_systemRequest.headers.end()};
}

void TarvelHttpRequest::setHeaders(const std::map<std::string, std::string>& headers) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_systemRequest.headers.assign(headers.begin(), headers.end());
}

double TarvelHttpRequest::timeout() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return m_timeout;
}

void TarvelHttpRequest::setTimeout(double seconds) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    m_timeout = seconds;
    // 2.5 seconds become 2500 ms. Zero or a negative value becomes 0, which also keeps a negative
    // number out of the unsigned field, while timeout still returns the value given.
    m_systemRequest.idleTimeoutMs = seconds > 0 ? static_cast<uint64_t>(std::llround(seconds * 1000)) : 0;
}
