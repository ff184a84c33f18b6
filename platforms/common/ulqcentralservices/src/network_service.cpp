#include "platforms/common/ulqcentralservices/src/network_service.h"

#include <algorithm>
#include <limits>

#include "hostkit/settings/Settings.h"
#include "platforms/common/ulqcentralservices/src/crypto/hmac-sha256.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

constexpr size_t kLoggedBodyBytes = 100;

std::string loggedBody(const std::string& body) {
    return body.size() > kLoggedBodyBytes ? body.substr(0, kLoggedBodyBytes) + "..." : body;
}

std::string httpCodeMessage(int status) { return "HTTP code = " + std::to_string(status); }

// HTTP header names are not case-sensitive: any spelling of the name counts.
const std::string* findHeader(const Platform::Headers& headers, const std::string& lowerName) {
    for (const auto& [name, value] : headers)
        if (stringLowerCase(name) == lowerName) return &value;
    return nullptr;
}

bool integrityHolds(const Platform::Headers& headers, const std::string& body, const std::string& integrityKey,
                    const std::string& salt) {
    const std::string* code = findHeader(headers, "x-integrity-code");
    if (!code) return false;
    const std::string key = integrityKey + salt;
    const std::string digest =
        cryptoVerify(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                     reinterpret_cast<const uint8_t*>(body.data()), body.size());
    return !digest.empty() && *code == digest;
}

// The envelope in a body, when the body is one: an object whose "status" is
// an object with a number other than 0 as "code".
bool readEnvelope(const std::string& body, Json& parsed, ResponseStatus& status, std::string& parseError) {
    if (!parseJSONText(body, parsed, parseError)) return false;
    if (!parsed.is_object()) return false;
    const auto found = parsed.find("status");
    if (found == parsed.end() || !found->is_object()) return false;
    status = ResponseStatus(*found);
    return status.hasCode;
}

} // namespace

std::string CRYPTO_SALT() { return hostkit::settings::Get(kCryptoSaltSetting, ""); }

ResponseStatus::ResponseStatus(const Json& status) {
    const long long number = config::getLongLong(status, "code", 0);
    code = int32_t(std::clamp<long long>(number, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
    hasCode = code != 0;
    type = config::getString(status, "type", "");
    errorMessage = config::getString(status, "errorMessage", "");
}

void httpOptionsOrDefault(const HTTPOptions* options, HTTPOptions& out) {
    if (options) {
        out = *options;
    } else {
        out = HTTPOptions{};
        out.timeoutMs = 60000;
    }
}

void parseEnvelopeReply(int status, const std::string& body, const Platform::Headers& headers,
                        const std::string& integrityKey, const std::string& salt, CommonResponse& response,
                        NetworkError& error) {
    response = CommonResponse{};
    if (status < 0) {
        error = {1000, "not connected"};
        return;
    }
    if (status == 408) {
        error = {4003, "http request timeout"};
        return;
    }
    Json parsed;
    ResponseStatus envelope;
    std::string parseError;
    const bool isEnvelope = readEnvelope(body, parsed, envelope, parseError);
    if (status < 200 || status > 299) {
        if (isEnvelope && envelope.code != 2000)
            error = {envelope.code, envelope.errorMessage};
        else
            error = {1001, httpCodeMessage(status)};
        return;
    }
    if (!isEnvelope) {
        error = {5000, parseError};
        return;
    }
    if (envelope.code != 2000) {
        error = {envelope.code, envelope.errorMessage};
        return;
    }
    if (!integrityKey.empty() && !integrityHolds(headers, body, integrityKey, salt)) {
        error = {5000, ""};
        return;
    }
    const auto data = parsed.find("data");
    if (data != parsed.end()) response.data = std::move(*data);
    error = {};
}

void parseSimpleReply(int status, const std::string& body, CommonResponse& response, NetworkError& error) {
    response = CommonResponse{};
    std::string parseError;
    Json parsed;
    const bool parses = parseJSONText(body, parsed, parseError);
    if (parses) response.data = std::move(parsed);
    if (status < 0)
        error = {1000, "not connected"};
    else if (status >= 200 && status <= 299)
        error = parses ? NetworkError{} : NetworkError{5000, parseError};
    else
        error = {status, httpCodeMessage(status)};
}

NetworkService::NetworkService(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig)
    : mPlatform(std::move(platform)), mLogger(std::make_shared<Logger>(loggerConfig, "NetworkService")) {}

Platform::Headers NetworkService::requestHeaders(const std::string& method, const Platform::Headers& headers,
                                                 const std::string& body) const {
    Platform::Headers out = headers;
    if (!body.empty() || (method != "GET" && method != "HEAD")) {
        // A caller's own length is replaced, whatever the case of its name.
        std::erase_if(out, [](const auto& header) { return stringLowerCase(header.first) == "content-length"; });
        out["Content-Length"] = std::to_string(body.size());
    }
    return out;
}

void NetworkService::send(const std::string& name, const std::string& method, const std::string& url,
                          const Platform::Headers& headers, const std::string& body, const HTTPOptions* options,
                          ReplyParser parse, Callback callback) {
    mLogger->v(name + ": method=" + method + ", url=" + url);
    HTTPOptions resolved;
    httpOptionsOrDefault(options, resolved);
    mPlatform->sendHTTPRequest(
        url, method, headers, body, resolved,
        [logger = mLogger, name, method, url, parse = std::move(parse), callback = std::move(callback)](
            int status, const std::vector<uint8_t>& bytes, const Platform::Headers& replyHeaders) {
            const std::string text(bytes.begin(), bytes.end());
            if (logger->canV())
                logger->v(name + "-cb: code=" + std::to_string(status) + ", method=" + method + ", url=" + url +
                          ", body=" + loggedBody(text));
            if (!callback) return;
            CommonResponse response;
            NetworkError error;
            parse(status, text, replyHeaders, response, error);
            callback(response, error, replyHeaders);
        });
}

void NetworkService::makeRequestWithURL(const std::string& method, const std::string& url,
                                        const Platform::Headers& headers, const std::string& body,
                                        const HTTPOptions* options, const std::string& integrityKey,
                                        Callback callback) {
    Platform::Headers sent = requestHeaders(method, headers, body);
    if (!integrityKey.empty()) sent["X-Integrity-Key"] = integrityKey;
    send("makeRequestWithURL", method, url, sent, body, options,
         [integrityKey](int status, const std::string& text, const Platform::Headers& replyHeaders,
                        CommonResponse& response, NetworkError& error) {
             parseEnvelopeReply(status, text, replyHeaders, integrityKey,
                                integrityKey.empty() ? std::string() : CRYPTO_SALT(), response, error);
         },
         std::move(callback));
}

void NetworkService::makeSimpleRequest(const std::string& method, const std::string& url,
                                       const Platform::Headers& headers, const std::string& body,
                                       const HTTPOptions* options, Callback callback) {
    send("makeSimpleRequest", method, url, requestHeaders(method, headers, body), body, options,
         [](int status, const std::string& text, const Platform::Headers&, CommonResponse& response,
            NetworkError& error) { parseSimpleReply(status, text, response, error); },
         std::move(callback));
}

void NetworkService::downloadFileWithURL(const std::string& url, const std::string& destination,
                                         const HTTPOptions* options, DownloadCallback callback, bool flag) {
    mLogger->v("downloadFileWithURL: url=" + url + ", dst=" + destination);
    HTTPOptions resolved;
    httpOptionsOrDefault(options, resolved);
    mPlatform->downloadFile(
        url, destination, resolved,
        [logger = mLogger, url, callback = std::move(callback)](int code, const std::string& path) {
            logger->v("downloadFileWithURL-cb: code=" + std::to_string(code) + ", url=" + url + ", dst=" + path);
            if (!callback) return;
            NetworkError error;
            if (code < 0)
                error = {1000, "not connected"};
            else if (code < 200 || code > 299)
                error = {1001, httpCodeMessage(code)};
            callback(path, error);
        },
        flag);
}

} // namespace ulqcentralservices
