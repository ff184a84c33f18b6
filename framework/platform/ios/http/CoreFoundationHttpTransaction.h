#pragma once

#include "framework/platform/ios/http/IHttpDriver.h"

#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vilo {

// A transaction over the host's HTTP engine. Events arrive through the run
// loop of the thread that called Start; a watchdog timer on that loop fails
// the transaction after mTimeout seconds of silence.
class CoreFoundationHttpTransaction final : public IHttpTransaction {
public:
    CoreFoundationHttpTransaction(const std::string& method, const std::string& url);

    void SetListener(IHttpListener* listener) override { mListener = listener; }
    void SetUserData(void* data) override { mUserData = data; }
    void SetRequestHeader(const std::string& name, const std::string& value) override;
    void SetRequestBody(const void* bytes, size_t length) override;
    void SetTimeout(int seconds) override { mTimeout = seconds; }
    void Start() override;
    void Release() override { delete this; }
    void* GetUserData() override { return mUserData; }
    int GetStatusCode() override;
    std::string GetStatusLine() override;
    int GetResponseLength() override;
    std::string GetResponseHeader(const std::string& name) override;
    std::string GetSerializedRequest() override;
    std::string GetErrorMessage() override;

    static constexpr size_t kReadBufferSize = 2048;
    static constexpr const char* kErrorDomain = "com.tandrel.framework.ErrorDomain";

private:
    ~CoreFoundationHttpTransaction() override;

    void ReceivedResponse(const hostkit::net::Response& response);
    void ReceivedData(std::span<const uint8_t> bytes);
    void Failed(const hostkit::net::Error& error);
    void TimerCallBack();
    void ResetWatchdog();
    void CloseStream();

    IHttpListener* mListener = nullptr;
    void* mUserData = nullptr;
    hostkit::net::Request mRequest;
    std::optional<hostkit::net::Response> mResponse;
    std::optional<hostkit::net::Transfer> mReadStream;
    std::optional<hostkit::net::Error> mError;
    hostkit::runloop::TimerId mTimer = 0;
    hostkit::runloop::RunLoop* mLoop = nullptr;
    double mTimeout = 30.0;
    std::unique_ptr<uint8_t[]> mReadBuffer;
    unsigned mReadBufferSize = 0;
    // Cleared when the transaction is deleted, so a chunk loop that a
    // listener's Release interrupted stops.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Vilo
