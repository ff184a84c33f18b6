#pragma once

#include "sdk/publisher/iOS/Base/TarvelFormat.h"

#include "hostkit/value/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TarvelError;
using TarvelErrorRef = std::shared_ptr<const TarvelError>;

// The error value of every failure of the SDK's platform half: a domain, a
// numeric code and an information dictionary holding only the entries that
// have a value, "reason" (text) and "cause" (the underlying error). Errors
// are immutable and shared.
class TarvelError {
public:
    // Codes of the domain "TarvelError".
    enum Code : int64_t {
        UNEXPECTED = 100,
        INVALID_BIRTH_DATE = 101,
        NOT_READY = 103,
        INVALID_ARGUMENT = 300,
        UNSUPPORTED_CONNECTION = 1001,
        NO_NETWORK = 1002,
        HOST_UNREACHABLE = 1003,
        REQUEST_TOO_LARGE = 1004,
        CANCELLED = 1005,
        BAD_RESPONSE = 1006,
        TIMED_OUT = 1007,
        CONNECTION_ERROR = 1010,
        SERVER_UNAVAILABLE = 2001,
        DIRECTION_TIMED_OUT = 2002,
        DEVICE_ID_REQUEST_FAILED = 2003,
        DEVICE_ID_VALIDATION_FAILED = 2004,
        ANONYMOUS_ID_REQUEST_FAILED = 2005,
        UPDATE_NOT_STARTED = 2006,
        LOGOUT_WRONG_AUTHENTICATOR = 5000,
        ALREADY_LOGGED_IN = 5001,
    };

    // Domain "TarvelError"; the reason is formatted from the format and its
    // arguments. A text that is not meant as a format goes through "%s".
    static TarvelErrorRef errorWithErrorCause(TarvelErrorRef cause, int64_t code, const char* format, ...)
        TARVEL_PRINTF(3, 4);
    static TarvelErrorRef errorWithErrorCode(int64_t code, const char* format, ...) TARVEL_PRINTF(2, 3);
    // Without a format: no reason.
    static TarvelErrorRef errorWithErrorCause(TarvelErrorRef cause, int64_t code);
    static TarvelErrorRef errorWithErrorCode(int64_t code);
    // Any domain, the reason taken as it stands; the base of the others.
    static TarvelErrorRef initWithErrorCause(TarvelErrorRef cause, std::string domain, int64_t code,
                                             std::optional<std::string> reason);

    const std::string& domain() const { return m_domain; }
    int64_t code() const { return m_code; }
    const std::optional<std::string>& reason() const { return m_reason; }
    const TarvelErrorRef& cause() const { return m_cause; }
    // Whether the error has an information dictionary (a reason or a cause).
    bool hasUserInfo() const { return m_reason || m_cause; }
    // Whether the failure is the device's having no network (1002), a
    // normal condition that the log writes below its warnings.
    bool isNoNetwork() const { return m_domain == "TarvelError" && m_code == NO_NETWORK; }

    // "TarvelError(1006): Empty response from server Cause: null"
    std::string description() const;
    // The platform error object: {domain, code, userInfo {"reason", "cause"}}.
    hostkit::Value toValue() const;
    // The error of a platform error object; null for a value of another kind.
    static TarvelErrorRef fromValue(const hostkit::Value& value);

    TarvelError(TarvelErrorRef cause, std::string domain, int64_t code, std::optional<std::string> reason);

private:
    std::string m_domain;
    int64_t m_code;
    std::optional<std::string> m_reason;
    TarvelErrorRef m_cause;
};
