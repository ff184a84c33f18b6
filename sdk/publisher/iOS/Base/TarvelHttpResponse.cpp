#include "sdk/publisher/iOS/Base/TarvelHttpResponse.h"

std::map<std::string, std::string> TarvelHttpResponseImpl::headers() const {
    std::map<std::string, std::string> out;
    if (m_systemResponse)
        for (const auto& [name, value] : m_systemResponse->headers)
            out.emplace(name, value); // the first of a repeated name
    return out;
}
