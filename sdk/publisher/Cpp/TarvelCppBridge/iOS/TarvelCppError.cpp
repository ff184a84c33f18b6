/*
 * Wraps platform errors for portable code and reads them back. The code-and-reason constructor
 * first builds a platform error without a cause, then delegates to the wrapping one.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppError.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"

namespace Qo::Tarvel::Base {

TarvelCppError::TarvelCppError(Code code, const std::string& reason)
    : TarvelCppError(TarvelError::initWithErrorCause(nullptr, TARVEL_ERROR_DOMAIN, code, reason)) {}

// A null error still gets a bridge, so isNull must test reference as well as m_bridge.
TarvelCppError::TarvelCppError(TarvelErrorRef error)
    : m_bridge(std::make_shared<TarvelCppErrorBridge>(TarvelCppErrorBridge{std::move(error)})) {}

std::string TarvelCppError::getReason() const {
    if (isNull() || !m_bridge->reference->reason())
        return {};
    return *m_bridge->reference->reason();
}

std::ostream& operator<<(std::ostream& out, const TarvelCppError& error) {
    if (!error.isNull())
        out << error.platformError()->description();
    return out;
}

} // namespace Qo::Tarvel::Base
