#pragma once

#include "hostkit/runloop/RunLoop.h"
#include "platforms/common/ulqcentralservices/src/platform.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

// HTTP for the platform on the host's URL-loading engine: transfers deliver
// on a worker thread of their own, never on the caller's stack.
namespace ulqcentralservices {

// The URL-loading thread's run loop (started on first use).
hostkit::runloop::RunLoop& urlLoadingLoop();

// One request; the callback gets any reply's status, body and headers, or -1
// when the transfer failed, exactly once, on the URL-loading thread.
void sendHTTP(const std::string& url, const std::string& method, const Platform::Headers& headers,
              const std::string& body, int64_t timeoutMs, Platform::HTTPCallback callback);

// Download attempts on the engine: into a temporary file of the caches
// folder, resumed by Range from the bytes an earlier attempt left.
DownloadTask hostDownloadTask();

} // namespace ulqcentralservices
