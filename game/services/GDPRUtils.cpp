#include "game/services/GDPRUtils.h"

#include "hostkit/locale/Locale.h"
#include "hostkit/record/Record.h"

namespace Vilo {

GDPRUtils* GDPRUtils::GetInstance() {
    static GDPRUtils instance;
    return &instance;
}

void GDPRUtils::FetchLocationRequirements() {
    if (mRequestSent) return;
    mRequestSent = true;
    hostkit::record::Add("gdpr", "FetchLocationRequirements");
}

std::string GDPRUtils::GetDeviceLocale() const {
    return mLocationRequirementsFetched && !mFetchedCountryCode.empty() ? mFetchedCountryCode
                                                                      : hostkit::locale::CountryCode();
}

} // namespace Vilo
