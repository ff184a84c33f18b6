#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/records.h"

// The one HTTP layer of the central-services modules: requests go out through
// the platform, replies come back as the SDK's envelope result.
namespace ulqcentralservices {

// The setting that holds the response-integrity salt shared with the servers
// that sign replies (27 printable characters). Never logged.
inline constexpr char kCryptoSaltSetting[] = "ucs.cryptoSalt";
std::string CRYPTO_SALT();

// The envelope's "status" object, read leniently: a missing or mistyped
// member reads as 0 or empty; numbers are clamped to 32 bits.
struct ResponseStatus {
    ResponseStatus() = default;
    explicit ResponseStatus(const Json& status);

    int32_t code = 0;
    std::string type;
    std::string errorMessage;
    // "code" was a number other than 0: only then is the object an envelope.
    bool hasCode = false;
};

// The caller's options, or a time-out of 60000 ms when there are none.
void httpOptionsOrDefault(const HTTPOptions* options, HTTPOptions& out);

// What a reply to an envelope request means: the useful data and the error.
// The integrity check runs when the key is not empty.
void parseEnvelopeReply(int status, const std::string& body, const Platform::Headers& headers,
                        const std::string& integrityKey, const std::string& salt, CommonResponse& response,
                        NetworkError& error);
// The same for a server that answers with plain JSON.
void parseSimpleReply(int status, const std::string& body, CommonResponse& response, NetworkError& error);

class NetworkService {
public:
    using Callback = std::function<void(const CommonResponse&, const NetworkError&, const Platform::Headers&)>;
    using DownloadCallback = std::function<void(const std::string& path, const NetworkError&)>;

    NetworkService(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig);

    // An envelope request; the callback, when set, is called exactly once on
    // the platform's completion thread.
    void makeRequestWithURL(const std::string& method, const std::string& url, const Platform::Headers& headers,
                            const std::string& body, const HTTPOptions* options, const std::string& integrityKey,
                            Callback callback);
    // A request to a server answering plain JSON: no envelope, no integrity.
    void makeSimpleRequest(const std::string& method, const std::string& url, const Platform::Headers& headers,
                           const std::string& body, const HTTPOptions* options, Callback callback);
    // Downloads into the destination (a full private path); the flag goes to
    // the platform unchanged.
    void downloadFileWithURL(const std::string& url, const std::string& destination, const HTTPOptions* options,
                             DownloadCallback callback, bool flag);

private:
    using ReplyParser = std::function<void(int status, const std::string& body, const Platform::Headers& headers,
                                           CommonResponse& response, NetworkError& error)>;
    // Sends the request and hands the reply, read by parse, to the callback;
    // name begins the verbose lines.
    void send(const std::string& name, const std::string& method, const std::string& url,
              const Platform::Headers& headers, const std::string& body, const HTTPOptions* options,
              ReplyParser parse, Callback callback);
    Platform::Headers requestHeaders(const std::string& method, const Platform::Headers& headers,
                                     const std::string& body) const;

    std::shared_ptr<Platform> mPlatform;
    std::shared_ptr<Logger> mLogger;
};

} // namespace ulqcentralservices
