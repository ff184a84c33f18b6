#pragma once

#include "sdk/publisher/Cpp/TarvelCppBridge/FastDelegate.h"

#include "hostkit/value/Value.h"

#include <cstdint>
#include <functional>

// What a push-notification connection reports to its delegate. Bytes may be
// absent (null).
class PushConnectionDelegate {
public:
    virtual ~PushConnectionDelegate() = default;
    virtual void receivedRegistrationData(const hostkit::Bytes* data, int64_t statusCode) = 0;
    virtual void connectionError(const hostkit::Error& error) = 0;
    virtual void receivedEventTrackingResponseWithData(const hostkit::Bytes*, int64_t) {}
    virtual void receivedInAppNotificationResponseWithData(const hostkit::Bytes*, int64_t) {}
};

namespace Qo::Tarvel::Base {

// Both delegates of the portable half: each reply goes to its callback as the
// status cut to int and the body's UTF-8 text (a null pointer when the bytes
// are absent or not UTF-8; valid only during the call). An empty callback is
// skipped.
template <class Callback>
class PushConnectionForwarder : public PushConnectionDelegate {
public:
    Callback registerCallback() const { return m_registerCallback; }
    void setRegisterCallback(Callback callback) { m_registerCallback = callback; }
    Callback errorCallback() const { return m_errorCallback; }
    void setErrorCallback(Callback callback) { m_errorCallback = callback; }
    Callback trackingCallback() const { return m_trackingCallback; }
    void setTrackingCallback(Callback callback) { m_trackingCallback = callback; }
    Callback inAppCallback() const { return m_inAppCallback; }
    void setInAppCallback(Callback callback) { m_inAppCallback = callback; }

    void receivedRegistrationData(const hostkit::Bytes* data, int64_t statusCode) override {
        forward(m_registerCallback, "Push Notification Recieved Registration Data: %s", data, statusCode);
    }
    void connectionError(const hostkit::Error& error) override;
    void receivedEventTrackingResponseWithData(const hostkit::Bytes* data, int64_t statusCode) override {
        forward(m_trackingCallback, "Push Notification Received Event Tracking Response: %s", data, statusCode);
    }
    void receivedInAppNotificationResponseWithData(const hostkit::Bytes* data, int64_t statusCode) override {
        forward(m_inAppCallback, "Push Notification Received In App Notification Response: %s", data, statusCode);
    }

private:
    void forward(const Callback& callback, const char* consoleFormat, const hostkit::Bytes* data, int64_t statusCode);

    Callback m_registerCallback;
    Callback m_errorCallback;
    Callback m_trackingCallback;
    Callback m_inAppCallback;
};

using PNFastDelegate = PushConnectionForwarder<FastDelegate<void(int, const char*)>>;
using PNStdDelegate = PushConnectionForwarder<std::function<void(int, const char*)>>;

extern template class PushConnectionForwarder<FastDelegate<void(int, const char*)>>;
extern template class PushConnectionForwarder<std::function<void(int, const char*)>>;

} // namespace Qo::Tarvel::Base
