#pragma once

#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "hostkit/net/Net.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// What came back, as callers read it.
class TarvelHttpResponse {
public:
    virtual ~TarvelHttpResponse() = default;
    virtual bool isCompleted() const = 0;
    virtual std::string url() const = 0;
    virtual int64_t statusCode() const = 0;
    virtual std::map<std::string, std::string> headers() const = 0;
    // Negative when the peer announced none.
    virtual int64_t expectedContentLength() const = 0;
    virtual int64_t downloadedContentLength() const = 0;
    // Wall-clock seconds since 1970.
    virtual std::optional<double> lastModified() const = 0;
    // The body held in memory; none when it went to a file.
    virtual const std::optional<std::string>& data() const = 0;
    virtual TarvelErrorRef error() const = 0;
};

// The network layer's side: every field settable.
class TarvelHttpResponseImpl : public TarvelHttpResponse {
public:
    bool isCompleted() const override { return m_isCompleted; }
    std::string url() const override { return m_systemResponse ? m_systemResponse->finalUrl : std::string(); }
    int64_t statusCode() const override { return m_systemResponse ? m_systemResponse->status : 0; }
    std::map<std::string, std::string> headers() const override;
    int64_t expectedContentLength() const override { return m_systemResponse ? m_systemResponse->expectedLength : 0; }
    int64_t downloadedContentLength() const override { return m_downloadedContentLength; }
    std::optional<double> lastModified() const override { return m_lastModified; }
    const std::optional<std::string>& data() const override { return m_data; }
    TarvelErrorRef error() const override { return m_error; }

    const std::optional<hostkit::net::Response>& systemResponse() const { return m_systemResponse; }
    void setSystemResponse(std::optional<hostkit::net::Response> response) { m_systemResponse = std::move(response); }
    void setIsCompleted(bool completed) { m_isCompleted = completed; }
    void setDownloadedContentLength(int64_t length) { m_downloadedContentLength = length; }
    void setLastModified(std::optional<double> time) { m_lastModified = time; }
    void setData(std::optional<std::string> data) { m_data = std::move(data); }
    std::optional<std::string>& mutableData() { return m_data; }
    void setError(TarvelErrorRef error) { m_error = std::move(error); }

private:
    bool m_isCompleted = false;
    std::optional<hostkit::net::Response> m_systemResponse;
    int64_t m_downloadedContentLength = 0;
    std::optional<double> m_lastModified;
    std::optional<std::string> m_data;
    TarvelErrorRef m_error;
};
