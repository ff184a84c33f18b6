#pragma once

#include <string>

namespace Vilo {

// The age and privacy requirements of the player's location, asked of the
// publisher SDK's age-compliance service. That service is not part of the
// game yet: the one request a process may send is recorded ("gdpr"
// "FetchLocationRequirements") and no answer arrives, so a fetch stays
// wanted and the requirements stay unfetched.
class GDPRUtils {
public:
    // The process-wide instance.
    static GDPRUtils* GetInstance();

    // Sends the request at most once per process.
    void FetchLocationRequirements();
    bool IsLocationRequirementsFetched() const { return mLocationRequirementsFetched; }
    // The country code of the fetched requirements, else the device locale's
    // (two letters, for example "DE").
    std::string GetDeviceLocale() const;

    // True at start and after a failed answer, false after a successful one.
    bool mFetchWanted = true;
    bool mLocationRequirementsFetched = false;
    bool mRequestSent = false;
    std::string mFetchedCountryCode;
};

} // namespace Vilo
