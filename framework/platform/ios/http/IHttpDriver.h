#pragma once

#include <cstddef>
#include <string>

namespace Vilo {

class IHttpTransaction;

// Receives a transaction's events on the run loop of the thread that started
// it: the response (at most once), data chunks, then exactly one of complete
// or error.
class IHttpListener {
public:
    virtual ~IHttpListener() = default;
    virtual void HttpReceivedResponse(IHttpTransaction*) {}
    // bytes are valid only during the call.
    virtual void HttpReceivedData(IHttpTransaction*, void* /*bytes*/, size_t /*length*/) {}
    virtual void HttpTransactionComplete(IHttpTransaction*) {}
    virtual void HttpTransactionError(IHttpTransaction*) {}
};

// One HTTP request and its response. Its owner ends it with Release().
class IHttpTransaction {
public:
    virtual void SetListener(IHttpListener* listener) = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void SetRequestHeader(const std::string& name, const std::string& value) = 0;
    virtual void SetRequestBody(const void* bytes, size_t length) = 0;
    virtual void SetTimeout(int seconds) = 0;
    virtual void Start() = 0;
    virtual void Release() = 0;
    virtual void* GetUserData() = 0;
    virtual int GetStatusCode() = 0;
    virtual std::string GetStatusLine() = 0;
    virtual int GetResponseLength() = 0;
    virtual std::string GetResponseHeader(const std::string& name) = 0;
    virtual std::string GetSerializedRequest() = 0;
    virtual std::string GetErrorMessage() = 0;
    virtual ~IHttpTransaction() = default;
};

// Told the new network status: 0 unreachable, 1 cellular, 2 another link,
// 3 not yet known.
class INetworkStatusListener {
public:
    virtual ~INetworkStatusListener() = default;
    virtual void NetworkStatusChanged(int status) = 0;
};

class ViloAppBase;

// The platform's web service: transactions and network status.
class IHttpDriver {
public:
    virtual ~IHttpDriver() = default;
    static IHttpDriver* CreateHttpDriver(ViloAppBase* app);
    virtual void Update() = 0;
    // The caller owns the transaction and ends it with its Release().
    virtual IHttpTransaction* CreateHttpTransaction(const std::string& method, const std::string& url) = 0;
    virtual int GetNetworkStatus() = 0;
    virtual void AddNetworkStatusListener(INetworkStatusListener* listener) = 0;
    virtual void RemoveNetworkStatusListener(INetworkStatusListener* listener) = 0;
    virtual std::string GetPrimaryMACAddress() = 0;
};

} // namespace Vilo
