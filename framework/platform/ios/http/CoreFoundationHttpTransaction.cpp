#include "framework/platform/ios/http/CoreFoundationHttpTransaction.h"

#include <algorithm>
#include <cstring>

namespace Vilo {

namespace {

constexpr double kWatchdogRepeatSeconds = 22118400.0; // 256 days

bool IsAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Existing escapes in the URL stay escapes (so "%26" or "%2F" in outside data
// never turn into delimiters); only what a URL cannot hold is escaped.
CoreFoundationHttpTransaction::CoreFoundationHttpTransaction(const std::string& method, const std::string& url) {
    mRequest.method = method;
    mRequest.url = hostkit::net::EscapeUrl(url);
    mRequest.followRedirects = true;
}

CoreFoundationHttpTransaction::~CoreFoundationHttpTransaction() {
    *mAlive = false;
    CloseStream();
}

void CoreFoundationHttpTransaction::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!IsAscii(name) || !IsAscii(value))
        return;
    for (auto& [n, v] : mRequest.headers)
        if (SameName(n, name)) {
            v = value;
            return;
        }
    mRequest.headers.emplace_back(name, value);
}

void CoreFoundationHttpTransaction::SetRequestBody(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    mRequest.body.assign(p, p + (p ? length : 0));
}

void CoreFoundationHttpTransaction::Start() {
    mLoop = &hostkit::runloop::RunLoop::Current();
    hostkit::net::Events events;
    events.onResponse = [this](const hostkit::net::Response& r) { ReceivedResponse(r); };
    events.onData = [this](std::span<const uint8_t> d) { ReceivedData(d); };
    events.onFinish = [this] {
        CloseStream();
        if (mListener)
            mListener->HttpTransactionComplete(this);
    };
    // A stream that cannot be made (a bad URL, an offline host) ends in an
    // error through the loop as well, never in silence.
    events.onError = [this](const hostkit::net::Error& e) { Failed(e); };
    mReadStream = hostkit::net::Transfer::Start(mRequest, std::move(events), *mLoop);
    if (mTimeout != 0)
        mTimer = mLoop->AddTimer(mTimeout * 1000.0, kWatchdogRepeatSeconds * 1000.0, [this] { TimerCallBack(); },
                                 hostkit::runloop::Mode::Default);
}

void CoreFoundationHttpTransaction::ReceivedResponse(const hostkit::net::Response& response) {
    ResetWatchdog();
    if (mResponse)
        return;
    mResponse = response;
    if (mListener)
        mListener->HttpReceivedResponse(this);
}

void CoreFoundationHttpTransaction::ReceivedData(std::span<const uint8_t> bytes) {
    if (!mReadBuffer) {
        mReadBuffer = std::make_unique<uint8_t[]>(kReadBufferSize);
        mReadBufferSize = kReadBufferSize;
    }
    const std::shared_ptr<bool> alive = mAlive;
    for (size_t at = 0; at < bytes.size() && *alive;) {
        const size_t n = std::min<size_t>(mReadBufferSize, bytes.size() - at);
        std::memcpy(mReadBuffer.get(), bytes.data() + at, n);
        at += n;
        ResetWatchdog();
        if (mListener)
            mListener->HttpReceivedData(this, mReadBuffer.get(), n); // may Release this
    }
}

void CoreFoundationHttpTransaction::Failed(const hostkit::net::Error& error) {
    mError = error;
    CloseStream();
    if (mListener)
        mListener->HttpTransactionError(this);
}

void CoreFoundationHttpTransaction::TimerCallBack() {
    hostkit::net::Error e;
    e.domain = kErrorDomain;
    e.code = 100;
    e.description = "HTTP transaction timed out.";
    Failed(e);
}

void CoreFoundationHttpTransaction::ResetWatchdog() {
    if (mTimer && mTimeout != 0)
        mLoop->SetNextFire(mTimer, mTimeout * 1000.0);
}

void CoreFoundationHttpTransaction::CloseStream() {
    if (mTimer && mLoop)
        mLoop->Invalidate(mTimer);
    mTimer = 0;
    if (mReadStream)
        mReadStream->Cancel();
    mReadStream.reset();
}

int CoreFoundationHttpTransaction::GetStatusCode() {
    return mResponse ? mResponse->status : 0;
}

std::string CoreFoundationHttpTransaction::GetStatusLine() {
    return mResponse ? mResponse->statusLine : std::string();
}

int CoreFoundationHttpTransaction::GetResponseLength() {
    if (!mResponse || mResponse->expectedLength < 0 || mResponse->expectedLength > INT32_MAX)
        return -1;
    return static_cast<int>(mResponse->expectedLength);
}

std::string CoreFoundationHttpTransaction::GetResponseHeader(const std::string& name) {
    if (!mResponse || !IsAscii(name))
        return {};
    return mResponse->Header(name).value_or(std::string());
}

std::string CoreFoundationHttpTransaction::GetSerializedRequest() {
    return hostkit::net::Serialize(mRequest);
}

std::string CoreFoundationHttpTransaction::GetErrorMessage() {
    return mError ? mError->description : std::string();
}

} // namespace Vilo
