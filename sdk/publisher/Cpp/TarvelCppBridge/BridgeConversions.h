#pragma once

#include "sdk/publisher/Cpp/TarvelCppBridge/FastDelegate.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/SharedPointer.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelJson.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/value/Value.h"

#include <memory>
#include <optional>
#include <string>

// Conversions between the SDK's JSON values and the platform's objects
// (hostkit values: texts, typed numbers, arrays, dictionaries, bytes, null
// and errors), and notifications carried across the two halves.
namespace Qo::Tarvel {

// Platform to JSON. Absent input (a null pointer) gives null for an object or
// number, an empty array or an empty object for an array or dictionary.
Json::Value convert(const hostkit::Value& object);
Json::Value convert(const hostkit::Dict* dictionary);
Json::Value convert(const hostkit::Array* array);
Json::Value convert(const hostkit::Number* number);
Json::Value convertJson(const hostkit::Error* error);
Json::Value convertJson(const TarvelError* error);

// A view of a data object's bytes (valid while the object lives) and its
// standard padded Base64 text.
TarvelCppData convert(const hostkit::Bytes& data);
std::string base64StringFromData(const TarvelCppData& data);

// JSON to platform: the converter of each target kind. Number, array and
// dictionary converters answer nothing for null and for a value of another kind.
template <class T>
struct JsonConverter;

template <>
struct JsonConverter<hostkit::Value> {
    static hostkit::Value convertJson(const Json::Value& value);
};
template <>
struct JsonConverter<hostkit::Number> {
    static std::optional<hostkit::Number> convertJson(const Json::Value& value);
};
template <>
struct JsonConverter<hostkit::Array> {
    static std::optional<hostkit::Array> convertJson(const Json::Value& value);
};
template <>
struct JsonConverter<hostkit::Dict> {
    static std::optional<hostkit::Dict> convertJson(const Json::Value& value);
};

namespace Base {

class NotificationCenter {
public:
    // Posts name with no sender and data (an object, or null for none) as the
    // user information, synchronously on the caller's thread.
    static void notifyListeners(const std::string& name, const Json::Value& data);
};

// What a portable listener's subscription holds on the platform side.
struct NotificationListenerBridge {
    hostkit::notify::Token token = 0;
};

// The portable handle handed to notification callbacks: shares the listener's bridge.
class NotificationListener {
public:
    explicit NotificationListener(std::shared_ptr<NotificationListenerBridge> bridge) : m_bridge(std::move(bridge)) {}
    const std::shared_ptr<NotificationListenerBridge>& bridge() const { return m_bridge; }

private:
    std::shared_ptr<NotificationListenerBridge> m_bridge;
};

// Delivers a platform notification to a portable callback.
class TarvelBridgeNotificationListener {
public:
    using Callback = FastDelegate<void(const std::string& name, const Json::Value& data, const NotificationListener& listener)>;

    void initWithCallback(Callback callback, std::shared_ptr<NotificationListenerBridge> listener);
    // Calls the callback (when set) with the name, the user information as a
    // JSON object (empty without one) and a handle sharing the listener.
    void onNotificationReceived(const hostkit::notify::Note& notification);

private:
    Callback m_callback;
    std::shared_ptr<NotificationListenerBridge> m_listener;
};

} // namespace Base
} // namespace Qo::Tarvel
