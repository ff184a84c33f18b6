#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkService.h"

#include <curl/curl.h>

#include <sys/types.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace Qo::Tarvel::Base {

// What the HTTP and socket clients share: an easy handle, a receive buffer,
// the library's error text and the client's lock.
class TarvelCppNetworkClientImpl : public std::enable_shared_from_this<TarvelCppNetworkClientImpl> {
public:
    virtual ~TarvelCppNetworkClientImpl();
    virtual std::string getLogSourceTitle() = 0;
    // Creates the easy handle and attaches the error buffer.
    virtual bool setup();
    virtual void onSuspend() {}
    virtual void onCurlMsg(CURLMsg* message) { (void)message; }
    // Fails the client at shutdown; clients that are not requests ignore it.
    virtual void onShutdown() {}

    CURL* easyHandle() const { return m_curl; }

protected:
    void cleanupEasyHandle();

    std::recursive_mutex m_mutex;
    CURL* m_curl = nullptr;
    std::string m_buffer;
    char m_errorBuffer[CURL_ERROR_SIZE + 1] = {};
};

class TarvelCppHttpClientImpl : public TarvelCppNetworkClientImpl, public TarvelCppHttpClient {
public:
    explicit TarvelCppHttpClientImpl(const TarvelCppHttpRequest& request);
    ~TarvelCppHttpClientImpl() override;

    std::string getLogSourceTitle() override { return "HttpClient"; }
    bool setup() override;
    void onSuspend() override;
    void onCurlMsg(CURLMsg* message) override;
    void onShutdown() override;

    const TarvelCppHttpRequest& getRequest() const override { return m_request; }
    const TarvelCppHttpResponse& getResponse() const override { return m_response; }
    bool isComplete() override;
    void wait() override;
    void cancel() override;

    void finish();
    void finishWithError(TarvelCppError::Code code, const std::string& reason);

    // The URL with the query of the request's parameters.
    static std::string buildUrl(const std::string& url, const TarvelCppHttpRequest::Parameters& parameters);

private:
    static size_t headerCallback(char* data, size_t size, size_t count, void* context);
    static size_t bodyCallback(char* data, size_t size, size_t count, void* context);
    static size_t uploadCallback(char* data, size_t size, size_t count, void* context);
    size_t onHeader(const char* data, size_t length);
    size_t onBody(const char* data, size_t length);
    size_t onUpload(char* data, size_t length);
    bool openTargetFile();
    void closeTargetFile();
    void pointDataView();
    void writeLog(bool complete);
    std::shared_ptr<TarvelCppHttpClientImpl> self();

    TarvelCppHttpRequest m_request;
    TarvelCppHttpResponse m_response;
    curl_slist* m_headerList = nullptr;
    uint64_t m_logId = 0;
    std::string m_fullUrl;
    // The download goes to a temporary file beside the target, renamed over
    // it when the transfer succeeds; the target's size and time are read
    // before anything touches it.
    FILE* m_file = nullptr;
    std::string m_tempPath;
    bool m_targetExists = false;
    off_t m_targetSize = 0;
    time_t m_targetTime = 0;
    bool m_transferSucceeded = false;
    size_t m_uploadPosition = 0;
    bool m_complete = false;
    std::condition_variable_any m_condition;
};

} // namespace Qo::Tarvel::Base
