#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace Vilo {

// The age and privacy requirements of the player's location, asked once of
// the publisher SDK's age-compliance service; the country code the answer
// carries is kept. The main menu starts the request; the about menu reads the
// country code. Main thread only, except the service's answer, which may come
// on an SDK thread and is applied on the main thread.
class GDPRUtils : public std::enable_shared_from_this<GDPRUtils> {
public:
    // The process-wide instance.
    static GDPRUtils* GetInstance();

    // Sends the request once the SDK's backend environment has its data, at
    // most once for this object (so once per process for the instance).
    void FetchLocationRequirements();
    bool IsLocationRequirementsFetched() const { return mRequirementsFetched.load(std::memory_order_acquire); }
    // True at start and after a failed answer, false after a successful one.
    bool IsFetchPending() const { return mFetchPending; }
    // The country code of the fetched requirements, else the device locale's
    // (two letters, for example "DE").
    std::string GetDeviceLocale() const;

private:
    // Runs on the main thread with what the service answered.
    void ApplyAnswer(const std::string& countryCode, const std::string& failure);

    std::string mCountryCode;
    bool mFetchPending = true;
    // Set (release) after mCountryCode is written; read with acquire.
    std::atomic<bool> mRequirementsFetched{false};
    // The request has been sent; never cleared.
    bool mRequestSent = false;
};

} // namespace Vilo
