#pragma once

#include "Server Data/TermsServerData.h"

#include <memory>

namespace terms {

// How a downloader reports to its owner, on the main thread: at most one of
// the two per download, neither for a cancelled one.
class TermsHTTPDelegate {
public:
    virtual ~TermsHTTPDelegate() = default;
    virtual void termsUpdatedWithData(std::shared_ptr<TermsServerData> data) = 0;
    virtual void termsDownloadFailed() = 0;
};

} // namespace terms
