#pragma once

#include <atomic>

namespace Tandrel::ServicePlatform {

// Decides whether the component may ask the marketing server now.
class PellinThrottle {
public:
    virtual ~PellinThrottle() = default;
    virtual bool CanMakePellinRequests() = 0;
};

// The throttle a component starts with: never throttles, and says so once
// (the first time it is asked; it stays so for the component's life).
class DefaultMarketingThrottle : public PellinThrottle {
public:
    bool CanMakePellinRequests() override;

private:
    std::atomic<bool> mSaid{false};
};

} // namespace Tandrel::ServicePlatform
