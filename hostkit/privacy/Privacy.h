#pragma once

#include <functional>
#include <optional>
#include <string>

// The privacy simulator: app-tracking authorisation, the advertising
// identifier and the consent-management (IAB CMP) form, driven by settings
// "privacy.*". Every request is recorded under "sim.privacy".
namespace hostkit::privacy {

// App-tracking authorisation. Statuses: 0 not determined, 1 restricted,
// 2 denied, 3 authorized.
bool TrackingFrameworkPresent();   // "privacy.attPresent" (true)
bool TrackingUsageDescribed();     // "privacy.attUsageDescription" (true): the Info key is there
int TrackingAuthorizationStatus(); // the answer given, else "privacy.att" (0)
// While not determined the user answers "privacy.attAnswer" (3), which is
// kept; done gets the status on a global queue.
void RequestTrackingAuthorization(std::function<void(int status)> done);
// "privacy.idfa", upper case (all zeros by default).
std::string AdvertisingIdentifier();

// The consent-management form. Consent statuses: 1 required, 2 not required,
// 3 obtained. A region is "privacy.cmpRegion" (false); "privacy.cmpError"
// (text) fails every request with that description.
struct FormError {
    int code = 0;
    std::string description;
};
using FormDone = std::function<void(const std::optional<FormError>& error)>;
// Completes on the main queue.
void RequestConsentInfoUpdate(bool underAge, FormDone done);
int ConsentStatus();
// 1 required inside a region, 2 not required.
int PrivacyOptionsRequirementStatus();
// Shows the form when required: the answers "privacy.cmpAnswers" ({key:
// text}) go into the standard preferences (the IABTCF_* keys). Completes on
// the main queue.
void LoadAndPresentIfRequired(FormDone done);
void PresentPrivacyOptionsForm(FormDone done);

namespace testing {
// Forgets answers given.
void Reset();
} // namespace testing

} // namespace hostkit::privacy
