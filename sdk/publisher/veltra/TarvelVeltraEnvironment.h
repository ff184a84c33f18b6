#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <memory>
#include <optional>
#include <string>

// The backend environment, registered under "com.qo.tarvel.environment.veltra".
class TarvelVeltraEnvironment : public TarvelComponent {
public:
    // The registered component, or null (then no environment data exists).
    static std::shared_ptr<TarvelVeltraEnvironment> getComponent();

    // True when the component holds the director's reply.
    virtual bool isDataAvailable() = 0;
    virtual std::optional<std::string> getKorrinClientId() = 0;
    virtual std::optional<std::string> getServerUrlWithKey(const std::string& key) = 0;
};
