#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "framework/foundation/StructuredData.h"
#include "framework/platform/ios/http/IHttpDriver.h"

namespace ImageLib {
class Image;
}

namespace Vilo {

class Buffer;

// Hears how a service request ended. Every call carries the caller's
// user-data pointer; documents and buffers are valid only during the call.
class NetworkServiceListener {
public:
    // A JSON reply with status 200 that passed the request's schema.
    virtual void ServiceRequestValidated(const StructuredData* document, const void* userData) {
        ServiceRequestCompleted(document, userData);
    }
    // Any other reply that ended as a document: JSON (unvalidated, or the
    // validator's errors), a text reply, or an image that did not decode.
    virtual void ServiceRequestCompleted(const StructuredData* document, const void* userData) = 0;
    // An image reply: the listener keeps the image by setting the reference to
    // null; an image left there is deleted after the call.
    virtual void ServiceRequestCompleted(ImageLib::Image*& image, const void* userData) = 0;
    // A reply that is neither JSON, image nor text: the raw bytes.
    virtual void ServiceRequestCompleted(const Buffer* buffer, const void* userData) = 0;
    // The transport failed: {"error": message}.
    virtual void ServiceRequestFailed(const StructuredData* document, const void* userData) = 0;

protected:
    ~NetworkServiceListener() = default;
};

// A service's base URL and the query parameters every request to it carries.
struct NetworkServiceProfile {
    std::string mBaseURL;
    StructuredData mParams;
};

// Appends a path component to a URL with exactly one "/" between them.
void AppendPathComponent(std::string& text, const std::string& component);

// The framework's web-service client. A request is a structured-data
// description ("url", "path", "params", "method", "postData", "formData",
// "channel", "priority", "schema", "timeout", "trace"); it runs as one
// transaction of the platform HTTP driver on a named channel with a fixed
// number of slots, and its reply is decoded (JSON, optionally validated,
// image, text or raw bytes) and handed to the listener. Main thread only.
class NetworkServiceManager : public IHttpListener {
public:
    static const char* defaultChannel; // null: the default channel
    static const int defaultPriority = 0;
    static const int defaultTimeout = 30;

    class Request {
    public:
        bool operator<(const Request& other) const { return mPriority > other.mPriority; }
        // Ends the transaction and frees the body.
        void Release();

        IHttpTransaction* mTransaction = nullptr;
        Buffer* mBody = nullptr;
        const void* mUserData = nullptr;
        NetworkServiceListener* mListener = nullptr;
        const StructuredData* mSchema = nullptr;
        int32_t mPriority = defaultPriority;
        std::string mTrace;
    };

    struct Channel;

    struct Slot {
        Channel* mChannel = nullptr;
        Request mRequest;
        StructuredData mResponse;
        Buffer* mResponseBuffer = nullptr; // the response document's text buffer
    };

    struct Channel {
        std::priority_queue<Request> mQueue;
        std::vector<std::unique_ptr<Slot>> mSlots;
    };

    NetworkServiceManager();
    ~NetworkServiceManager() override;
    NetworkServiceManager(const NetworkServiceManager&) = delete;
    NetworkServiceManager& operator=(const NetworkServiceManager&) = delete;

    // The process-wide manager, made on first use and never destroyed.
    static NetworkServiceManager* DefaultNetworkServiceManager();

    bool RegisterSchemaJSON(const std::string& name, const std::string& jsonText, StructuredData* errors);
    bool StoreSchema(const std::string& name, StructuredData* schema, StructuredData* errors);
    // The registered schema of that name, or null.
    const StructuredData* GetSchema(const std::string& name) const;

    void MakeRequest(const StructuredData* description, NetworkServiceListener* listener, const void* userData);
    void MakeRequest(const StructuredData* description, const NetworkServiceProfile* profile,
                     NetworkServiceListener* listener, const void* userData);
    void MakeRequest(const StructuredData* description, const std::string& url, NetworkServiceListener* listener,
                     const void* userData);

    void ConfigureChannel(const char* name, int slotCount);
    Channel* GetChannel(const char* name);
    void EncodeFormData(const StructuredData::Value* form, Request& request);
    void EnqueueRequest(const char* channelName, Request& request);
    void SlotNextRequest(Channel* channel);
    void CancelRequests(Channel* channel);
    void CancelAllRequests();

    // The HTTP status of the reply being delivered, for a listener inside one
    // of its calls; 0 outside a delivery and for a transport failure.
    int DeliveringStatus() const { return mDeliveringStatus; }

    void HttpReceivedResponse(IHttpTransaction* transaction) override;
    void HttpReceivedData(IHttpTransaction* transaction, void* bytes, size_t length) override;
    void HttpTransactionComplete(IHttpTransaction* transaction) override;
    void HttpTransactionError(IHttpTransaction* transaction) override;

    std::map<std::string, std::unique_ptr<StructuredData>> mSchemas;
    StructuredData mMetaSchema;
    Channel mDefaultChannel;
    std::map<std::string, std::unique_ptr<Channel>> mChannels;
    int mTraceLevel = 0;

private:
    // Ends a transaction that reached its listener and starts what waits.
    void Finish(Slot* slot, IHttpTransaction* transaction);

    int mDeliveringStatus = 0;
    // The slot whose document or buffer a listener is reading: no request
    // starts in it until the call returns.
    Slot* mDeliveringSlot = nullptr;
};

} // namespace Vilo
