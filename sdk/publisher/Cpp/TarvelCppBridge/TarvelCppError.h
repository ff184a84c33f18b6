#pragma once

#include "sdk/publisher/iOS/Base/TarvelError.h"

#include <memory>
#include <ostream>
#include <string>

namespace Qo::Tarvel::Base {

// Holds the platform error a portable error value wraps.
struct TarvelCppErrorBridge {
    TarvelErrorRef reference;
};

// The error value of every portable callback: a shared wrapper of a platform
// error, or of none (no error).
class TarvelCppError {
public:
    using Code = int64_t;

    TarvelCppError() = default;
    // An error of the SDK's domain with the reason as it stands.
    TarvelCppError(Code code, const std::string& reason);
    explicit TarvelCppError(TarvelErrorRef error);
    virtual ~TarvelCppError() = default;

    bool isNull() const { return !m_bridge || !m_bridge->reference; }
    explicit operator bool() const { return !isNull(); }
    std::string getReason() const;
    Code getCode() const { return isNull() ? 0 : m_bridge->reference->code(); }
    TarvelErrorRef platformError() const { return isNull() ? nullptr : m_bridge->reference; }

private:
    std::shared_ptr<TarvelCppErrorBridge> m_bridge;
};

std::ostream& operator<<(std::ostream& out, const TarvelCppError& error);

} // namespace Qo::Tarvel::Base
