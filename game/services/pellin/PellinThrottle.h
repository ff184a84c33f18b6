#pragma once

namespace Tandrel::ServicePlatform {

// Decides whether the component may ask the marketing server now.
class PellinThrottle {
public:
    virtual ~PellinThrottle() = default;
    virtual bool CanMakePellinRequests() = 0;
};

// The throttle a component starts with: never throttles, and says so.
class DefaultMarketingThrottle : public PellinThrottle {
public:
    bool CanMakePellinRequests() override;
};

} // namespace Tandrel::ServicePlatform
