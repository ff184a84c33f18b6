#pragma once

#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"

namespace Ostrel {

// The game's side of the consent module: copies each consent update into the
// wrapper, the application and the current profile.
class ConsentCallback : public ulqcentralservices::IConsent::Callback {
public:
    // Logs; a form that starts showing marks the wrapper's form open.
    void onShowConsent(const ulqcentralservices::IConsent::ShowConsentResult& result) override;
    // Runs on the thread the consent module uses; the effects run on the main
    // thread, and the wrapper's done flag is set after them.
    void onConsentUpdate(const ulqcentralservices::IConsent::ConsentUpdateResult& result) override;
};

// The answer reported when no real one can come (no central services) or
// none came in time: under age (age value 10, not age-compliant), no ads,
// targeted-ads or tracking consent, no custom properties. Main thread only.
// It neither sets the wrapper's done flag nor fixes the age compliance: a
// real answer that arrives later replaces it whole.
void ReportRestrictiveConsent();

} // namespace Ostrel
