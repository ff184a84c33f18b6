#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/SharedPointer.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Qo::Tarvel::Base {

using Qo::Tarvel::TarvelCppData;

class TarvelCppHttpClient;
class TarvelCppSocketClient;

// One HTTP request of the portable half: a plain value copied into its client.
struct TarvelCppHttpRequest {
    enum Method { GET = 0, HEAD = 1, POST = 2, PUT = 3, DELETE = 4, PATCH = 5 };
    // With a target file: ask the server for the file's modification time.
    static constexpr int OPTION_FILE_TIME = 2;

    // Query parameters in key order; a key may repeat.
    class Parameters : public std::multimap<std::string, std::string> {
    public:
        void insert(const std::string& key, const std::string& value) { emplace(key, value); }
    };

    using HeaderCallback = std::function<void(TarvelCppHttpClient& client, const std::map<std::string, std::string>& headers)>;
    // Answers how many bytes of the view it consumed.
    using DataCallback = std::function<size_t(TarvelCppHttpClient& client, const TarvelCppData& data)>;
    using ErrorCallback = std::function<void(TarvelCppHttpClient& client, const TarvelCppError& error)>;
    using CompletionCallback = std::function<void(TarvelCppHttpClient& client)>;

    TarvelCppHttpRequest(Method method, std::string url, CompletionCallback completionCallback)
        : url(std::move(url)), method(method), completionCallback(std::move(completionCallback)) {}

    std::string url;
    Method method;
    Parameters parameters;
    std::map<std::string, std::string> headers;
    std::string data;
    bool runInBackground = false;
    long timeout = 60;
    long maxRedirects = 0;
    bool verifySsl = true;
    std::string targetFile;
    int options = 0;
    HeaderCallback headerCallback;
    DataCallback dataCallback;
    ErrorCallback errorCallback;
    CompletionCallback completionCallback;
};

struct TarvelCppHttpResponse {
    std::string url;
    long statusCode = 0;
    std::map<std::string, std::string> headers;
    uint64_t expectedSize = 0;
    uint64_t downloadedSize = 0;
    TarvelCppData data;
    TarvelCppError error;
};

// The caller's handle of one HTTP transfer.
class TarvelCppHttpClient {
public:
    virtual ~TarvelCppHttpClient() = default;
    virtual const TarvelCppHttpRequest& getRequest() const = 0;
    virtual const TarvelCppHttpResponse& getResponse() const = 0;
    virtual bool isComplete() = 0;
    // Blocks until the transfer has ended; never call it from the request's
    // own callbacks.
    virtual void wait() = 0;
    virtual void cancel() = 0;
};

// One long-lived TCP (or TLS) connection of the portable half.
struct TarvelCppSocketRequest {
    using ClientCallback = std::function<void(TarvelCppSocketClient& client)>;
    using DataCallback = std::function<size_t(TarvelCppSocketClient& client, const TarvelCppData& data)>;
    using ErrorCallback = std::function<void(TarvelCppSocketClient& client, const TarvelCppError& error)>;

    std::string address; // host:port
    long connectTimeout = 0;
    long keepAliveInterval = 0;
    bool useTls = false;
    bool verifySsl = true;
    ClientCallback connectedCallback;
    ClientCallback disconnectedCallback;
    DataCallback dataCallback;
    ErrorCallback errorCallback;
};

class TarvelCppSocketClient {
public:
    enum State { Initial = 0, Connecting = 1, Connected = 2, Disconnecting = 3, Closed = 4 };

    virtual ~TarvelCppSocketClient() = default;
    virtual const TarvelCppSocketRequest& getRequest() const = 0;
    virtual State getState() = 0;
    // Answers the count of bytes sent (the owner resends the rest).
    virtual size_t sendData(const TarvelCppData& data) = 0;
    virtual void close() = 0;
};

// The portable network service, registered as "com.qo.tarvel.cpp.networkservice".
class TarvelCppNetworkService : public BaseInternal::TarvelCppComponent {
public:
    static std::shared_ptr<TarvelCppNetworkService> getService();

    virtual std::shared_ptr<TarvelCppSocketClient> send(const TarvelCppSocketRequest& request) = 0;
    virtual std::shared_ptr<TarvelCppHttpClient> send(const TarvelCppHttpRequest& request) = 0;
};

} // namespace Qo::Tarvel::Base
