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
// The answer given, else "privacy.att" (0). The answer to the question is
// kept in the data folder: later starts report it without asking again.
int TrackingAuthorizationStatus();
// While not determined the system's tracking question shows on the system
// layer (ui::AskPlayer) and the player answers it: "Allow" authorises (3),
// "Ask App Not to Track" denies (2). A script answers in the player's place
// with "privacy.attAnswer" 3 or 2 (the question shows and that button is
// tapped); another number is the device's own status, given without a
// question. done gets the status on a global queue.
void RequestTrackingAuthorization(std::function<void(int status)> done);
// "privacy.idfa", upper case, once tracking is authorised; all zeros until
// then (and by default).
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
// Forgets what this run knows of the answers (as a new start does); the
// data folder keeps the stored one.
void Reset();
// As a new install: the answer kept in the data folder goes as well.
void Uninstall();
} // namespace testing

} // namespace hostkit::privacy
