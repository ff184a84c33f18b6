// Turning a request description into a transaction: the URL, the query, the
// method and the JSON or multipart body.
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/online/NetworkServiceManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Vilo {
namespace {

// Multipart boundary. It is fixed, and the body ends with the delimiter line
// without the closing "--": the services that read these forms expect
// exactly this form.
const char kFormBoundary[] = "_{{}}_";

void WriteText(Buffer& buffer, const std::string& text) {
    buffer.WriteBytes(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

// An integer of the description, held to the range of an int.
int IntegerOf(const StructuredData* description, const char* path, int defaultValue) {
    const long long value = description->IntegerForPath(path, defaultValue);
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::string TraceLabel(const char* channel, const void* userData) {
    char label[256];
    std::snprintf(label, sizeof label, "%s:%p", channel != nullptr && channel[0] != 0 ? channel : "default",
                  userData);
    return label;
}

} // namespace

void AppendPathComponent(std::string& text, const std::string& component) {
    const bool endsWithSlash = !text.empty() && text.back() == '/';
    const bool beginsWithSlash = !component.empty() && component.front() == '/';
    if (endsWithSlash && beginsWithSlash)
        text.append(component, 1);
    else if (!endsWithSlash && !beginsWithSlash)
        text += '/' + component;
    else
        text += component;
}

void NetworkServiceManager::MakeRequest(const StructuredData* description, NetworkServiceListener* listener,
                                        const void* userData) {
    if (description == nullptr)
        return;
    const char* base = description->StringForPath("$.url", nullptr);
    if (base == nullptr)
        return;
    std::string url = base;
    if (const char* path = description->StringForPath("$.path", nullptr))
        AppendPathComponent(url, path);
    std::string query;
    if (const StructuredData::Value* params = description->ObjectForPath("$.params"))
        params->AppendToQueryString(query);
    MakeRequest(description, url + query, listener, userData);
}

void NetworkServiceManager::MakeRequest(const StructuredData* description, const NetworkServiceProfile* profile,
                                        NetworkServiceListener* listener, const void* userData) {
    if (description == nullptr || profile == nullptr)
        return;
    std::string url = profile->mBaseURL;
    if (const char* path = description->StringForPath("$.path", nullptr))
        AppendPathComponent(url, path);
    std::string query;
    if (profile->mParams.Readable())
        profile->mParams.AppendToQueryString(query);
    if (const StructuredData::Value* params = description->ObjectForPath("$.params"))
        params->AppendToQueryString(query);
    MakeRequest(description, url + query, listener, userData);
}

void NetworkServiceManager::MakeRequest(const StructuredData* description, const std::string& url,
                                        NetworkServiceListener* listener, const void* userData) {
    if (description == nullptr || gViloAppBase == nullptr || gViloAppBase->mHttpDriver == nullptr)
        return;
    const StructuredData::Value* postData = description->ValueForPath("$.postData");
    const StructuredData::Value* formData = description->ObjectForPath("$.formData");
    const char* method =
        description->StringForPath("$.method", postData != nullptr || formData != nullptr ? "POST" : "GET");
    const char* channel = description->StringForPath("$.channel", defaultChannel);
    const char* schema = description->StringForPath("$.schema", nullptr);
    const char* trace = description->StringForPath("$.trace", nullptr);

    Request request;
    request.mTransaction = gViloAppBase->mHttpDriver->CreateHttpTransaction(method, url);
    if (request.mTransaction == nullptr)
        return;
    request.mTransaction->SetTimeout(IntegerOf(description, "$.timeout", defaultTimeout));
    request.mUserData = userData;
    request.mListener = listener;
    request.mPriority = IntegerOf(description, "$.priority", defaultPriority);
    if (trace != nullptr)
        request.mTrace = trace;
    else if (mTraceLevel > 0)
        request.mTrace = TraceLabel(channel, userData);

    if (postData != nullptr) {
        request.mBody = new Buffer();
        JsonWriter(JsonWriter::Compact).Write(request.mBody, postData);
        request.mTransaction->SetRequestHeader("Content-Type", "application/json");
        request.mTransaction->SetRequestBody(request.mBody->GetDataPtr(),
                                             static_cast<size_t>(request.mBody->GetDataLen()));
    } else if (formData != nullptr) {
        EncodeFormData(formData, request);
    }
    if (schema != nullptr)
        request.mSchema = GetSchema(schema);
    EnqueueRequest(channel, request);
}

void NetworkServiceManager::EncodeFormData(const StructuredData::Value* form, Request& request) {
    const std::string delimiter = std::string("--") + kFormBoundary + "\r\n";
    delete request.mBody;
    request.mBody = new Buffer();
    Buffer& body = *request.mBody;
    if (form != nullptr && form->IsObject()) {
        for (const StructuredData::Value* member = form->ChildrenBegin(); member != form->ChildrenEnd();
             member = member->Next()) {
            const std::string value = member->StringValue();
            if (value.empty())
                continue;
            WriteText(body, delimiter);
            WriteText(body, std::string("Content-Disposition: form-data; name=\"") +
                                (member->HasName() ? member->Name() : "") + "\"\r\n\r\n");
            WriteText(body, value + "\r\n");
        }
    }
    WriteText(body, delimiter);
    request.mTransaction->SetRequestHeader("Content-Type", std::string("multipart/form-data; boundary=") +
                                                               kFormBoundary);
    request.mTransaction->SetRequestHeader("Content-Length", std::to_string(body.GetDataLen()));
    request.mTransaction->SetRequestBody(body.GetDataPtr(), static_cast<size_t>(body.GetDataLen()));
}

} // namespace Vilo
