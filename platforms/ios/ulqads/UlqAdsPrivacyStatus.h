#pragma once

#include <optional>

namespace ulqads {

// The privacy record handed to the networks' consent handlers. A new status
// has every flag false and no age.
struct UlqAdsPrivacyStatus {
    bool gdprApplies = false;
    bool hasConsent = false;
    bool ccpaApplies = false;
    bool ccpaOptOut = false;
    bool underAgeUser = false;
    std::optional<double> ageOfUser;
};

} // namespace ulqads
