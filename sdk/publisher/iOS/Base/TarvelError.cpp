/*
 * Builds immutable error values, renders them as text and converts them to and from the platform
 * error object. The factories all end in initWithErrorCause; those taking a format first turn it
 * into the reason. Causes form a chain of shared errors, which description, toValue and fromValue
 * follow by recursion.
 */
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include <utility>

TarvelError::TarvelError(TarvelErrorRef cause, std::string domain, int64_t code, std::optional<std::string> reason)
    : m_domain(std::move(domain)), m_code(code), m_reason(std::move(reason)), m_cause(std::move(cause)) {}

TarvelErrorRef TarvelError::initWithErrorCause(TarvelErrorRef cause, std::string domain, int64_t code,
                                               std::optional<std::string> reason) {
    return std::make_shared<const TarvelError>(std::move(cause), std::move(domain), code, std::move(reason));
}

// A format that yields no text still gives a reason, present but empty, so description adds ": "
// and hasUserInfo is true. The overload without a format leaves the reason absent.
TarvelErrorRef TarvelError::errorWithErrorCause(TarvelErrorRef cause, int64_t code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string reason = TarvelFormatV(format, args);
    va_end(args);
    return initWithErrorCause(std::move(cause), TARVEL_ERROR_DOMAIN, code, std::move(reason));
}

TarvelErrorRef TarvelError::errorWithErrorCode(int64_t code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string reason = TarvelFormatV(format, args);
    va_end(args);
    return initWithErrorCause(nullptr, TARVEL_ERROR_DOMAIN, code, std::move(reason));
}

TarvelErrorRef TarvelError::errorWithErrorCause(TarvelErrorRef cause, int64_t code) {
    return initWithErrorCause(std::move(cause), TARVEL_ERROR_DOMAIN, code, std::nullopt);
}

TarvelErrorRef TarvelError::errorWithErrorCode(int64_t code) {
    return initWithErrorCause(nullptr, TARVEL_ERROR_DOMAIN, code, std::nullopt);
}

// An error 1006 with reason "Bad", caused by a plain 1002, reads "TarvelError(1006): Bad
// Cause:(TarvelError(1002) Cause: null)".
std::string TarvelError::description() const {
    std::string text = m_domain + "(" + std::to_string(m_code) + ")";
    if (m_reason)
        text += ": " + *m_reason;
    if (m_cause)
        text += " Cause:(" + m_cause->description() + ")";
    else
        text += " Cause: null";
    return text;
}

// Entries without a value are omitted, so an error with neither reason nor cause has an empty
// userInfo.
hostkit::Value TarvelError::toValue() const {
    hostkit::Error error{m_domain, m_code, {}};
    if (m_reason)
        error.userInfo[TARVEL_DICTIONARY_KEY_REASON_STRING] = hostkit::Value(*m_reason);
    if (m_cause)
        error.userInfo[TARVEL_DICTIONARY_KEY_CAUSE_ERROR] = m_cause->toValue();
    return hostkit::Value(std::move(error));
}

// The domain is kept as found, so errors from other domains survive the conversion.
TarvelErrorRef TarvelError::fromValue(const hostkit::Value& value) {
    const hostkit::Error* error = value.Err();
    if (!error)
        return nullptr;
    std::optional<std::string> reason;
    TarvelErrorRef cause;
    // A reason that is not text is ignored, not treated as a failure.
    if (auto it = error->userInfo.find(TARVEL_DICTIONARY_KEY_REASON_STRING); it != error->userInfo.end() && it->second.Text())
        reason = *it->second.Text();
    // A cause entry of another kind comes back null from the recursive call and so counts as no
    // cause.
    if (auto it = error->userInfo.find(TARVEL_DICTIONARY_KEY_CAUSE_ERROR); it != error->userInfo.end())
        cause = fromValue(it->second);
    return initWithErrorCause(cause, error->domain, error->code, reason);
}
