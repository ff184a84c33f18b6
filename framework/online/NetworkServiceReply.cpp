// Replies: the bytes collected in the slot are decoded as an image, JSON
// (validated against the request's schema at status 200), a text reply or raw
// bytes, and handed to the request's listener.
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/graphics/ImageLib.h"
#include "framework/online/NetworkServiceManager.h"
#include "hostkit/log/Log.h"

#include <sstream>

namespace Vilo {
namespace {

bool BeginsWith(const std::string& text, const char* word) { return text.rfind(word, 0) == 0; }

NetworkServiceManager::Slot* SlotOf(IHttpTransaction* transaction) {
    return static_cast<NetworkServiceManager::Slot*>(transaction->GetUserData());
}

// The slot's response buffer, made (empty) when no response header came.
Buffer* ResponseBuffer(NetworkServiceManager::Slot* slot) {
    if (slot->mResponseBuffer == nullptr)
        slot->mResponseBuffer = slot->mResponse.GetBufferForTextRead();
    return slot->mResponseBuffer;
}

// Sets a value for the life of a scope and puts the old one back after.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : mTarget(target), mOld(target) { mTarget = value; }
    ~ScopedValue() { mTarget = mOld; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& mTarget;
    T mOld;
};

// Hands the decoded reply to the request's listener: the image, the raw bytes
// or the document (printed first when the request is traced).
void Deliver(const NetworkServiceManager::Request& request, NetworkServiceManager::Slot& slot, ImageLib::Image* image,
             bool validated, bool raw) {
    NetworkServiceListener* listener = request.mListener;
    if (image != nullptr) {
        if (listener != nullptr)
            listener->ServiceRequestCompleted(image, request.mUserData);
        delete image;
        return;
    }
    if (listener == nullptr)
        return;
    if (raw) {
        listener->ServiceRequestCompleted(static_cast<const Buffer*>(slot.mResponseBuffer), request.mUserData);
        return;
    }
    if (!request.mTrace.empty()) {
        std::ostringstream text;
        JsonWriter(JsonWriter::Pretty).Write(text, slot.mResponse.Root());
        hostkit::log::Write(hostkit::log::Stream::Err, text.str());
    }
    if (validated)
        listener->ServiceRequestValidated(&slot.mResponse, request.mUserData);
    else
        listener->ServiceRequestCompleted(&slot.mResponse, request.mUserData);
}

} // namespace

void NetworkServiceManager::HttpReceivedResponse(IHttpTransaction* transaction) {
    Slot* slot = SlotOf(transaction);
    slot->mResponseBuffer = slot->mResponse.GetBufferForTextRead();
}

void NetworkServiceManager::HttpReceivedData(IHttpTransaction* transaction, void* bytes, size_t length) {
    ResponseBuffer(SlotOf(transaction))->WriteBytes(static_cast<const unsigned char*>(bytes), static_cast<int>(length));
}

void NetworkServiceManager::HttpTransactionError(IHttpTransaction* transaction) {
    Slot* slot = SlotOf(transaction);
    const std::string message = transaction->GetErrorMessage();
    slot->mResponse.Clear();
    slot->mResponse.BeginObject();
    slot->mResponse.AddString("error", message);
    slot->mResponse.EndObject();
    slot->mResponseBuffer = nullptr;
    const Request request = slot->mRequest;
    if (request.mListener != nullptr) {
        ScopedValue<Slot*> slotInUse(mDeliveringSlot, slot);
        ScopedValue<int> delivering(mDeliveringStatus, 0);
        request.mListener->ServiceRequestFailed(&slot->mResponse, request.mUserData);
    }
    Finish(slot, transaction);
}

void NetworkServiceManager::HttpTransactionComplete(IHttpTransaction* transaction) {
    Slot* slot = SlotOf(transaction);
    const int status = transaction->GetStatusCode();
    const std::string type = transaction->GetResponseHeader("Content-Type");
    Buffer* body = ResponseBuffer(slot);
    StructuredData& document = slot->mResponse;
    const Request request = slot->mRequest;

    ImageLib::Image* image = nullptr;
    bool validated = false;
    bool raw = false;
    if (BeginsWith(type, "image")) {
        body->SeekFront();
        image = ImageLib::GetImage(*body);
        if (image == nullptr) {
            document.Clear();
            document.BeginObject();
            document.AddString("error", "Could not decode image.");
            document.AddString("contentType", type);
            document.EndObject();
        }
    } else {
        unsigned char* const begin = body->GetDataPtr();
        unsigned char* const end = begin + body->GetDataLen();
        bool parsed = false;
        if (BeginsWith(type, "application/json") || JsonReader().Inspect(begin, end)) {
            // The reader decodes strings in place: a copy lets a reply that
            // does not parse go out as the bytes that came.
            const std::string bytes(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
            parsed = JsonReader().Read(body, &document, nullptr);
            if (!parsed) {
                body = document.GetBufferForTextRead();
                body->WriteBytes(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
                slot->mResponseBuffer = body;
            }
        }
        if (parsed && request.mSchema != nullptr && status == 200) {
            StructuredData errors;
            errors.BeginObject();
            validated = document.Validate(request.mSchema, &errors);
            errors.EndObject();
            if (!validated)
                document = errors;
        } else if (!parsed && BeginsWith(type, "text")) {
            const std::string text(reinterpret_cast<const char*>(body->GetDataPtr()),
                                   static_cast<size_t>(body->GetDataLen()));
            document.Clear();
            slot->mResponseBuffer = nullptr;
            document.BeginObject();
            document.AddInteger("statusCode", status);
            document.AddString("statusLine", transaction->GetStatusLine());
            document.AddString("response", text.c_str());
            document.EndObject();
        } else if (!parsed) {
            raw = true;
        }
    }

    {
        ScopedValue<Slot*> slotInUse(mDeliveringSlot, slot);
        ScopedValue<int> delivering(mDeliveringStatus, status);
        Deliver(request, *slot, image, validated, raw);
    }
    Finish(slot, transaction);
}

void NetworkServiceManager::Finish(Slot* slot, IHttpTransaction* transaction) {
    // A listener that cancelled its channel has released the request already.
    if (slot->mRequest.mTransaction == transaction)
        slot->mRequest.Release();
    SlotNextRequest(slot->mChannel);
}

} // namespace Vilo
