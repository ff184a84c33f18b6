#pragma once

#include "sdk/publisher/iOS/Base/TarvelHttpRequest.h"
#include "sdk/publisher/iOS/Base/TarvelHttpResponse.h"

#include <functional>
#include <memory>

// What callers hold of one transfer of the SDK's platform half.
class TarvelNetworkConnectionHandle {
public:
    using Callback = std::function<void(TarvelNetworkConnectionHandle& connection)>;

    virtual ~TarvelNetworkConnectionHandle() = default;
    // Blocks until the response is completed; never on the network thread.
    virtual void wait() = 0;
    // Safe from any thread.
    virtual void cancel() = 0;
    virtual TarvelHttpRequestRef request() = 0;
    virtual std::shared_ptr<TarvelHttpResponse> response() = 0;
    virtual Callback headerCallback() = 0;
    virtual void setHeaderCallback(Callback callback) = 0;
    virtual Callback progressCallback() = 0;
    virtual void setProgressCallback(Callback callback) = 0;
    virtual Callback completionCallback() = 0;
    virtual void setCompletionCallback(Callback callback) = 0;
};
using TarvelNetworkConnectionHandleRef = std::shared_ptr<TarvelNetworkConnectionHandle>;
