#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <string>

#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// The one object that talks to the Firebase Analytics SDK. Calls made before
// the module's configuration is settled wait in a list, in order, and are
// replayed by initialize.
namespace ulqanalytics {

class UlqFirebase : public std::enable_shared_from_this<UlqFirebase> {
public:
    static std::shared_ptr<UlqFirebase> create();
    ~UlqFirebase();

    void initialize(const Json& config);
    void logEventWithName(const std::string& name, const std::optional<Json>& parameters);
    void setAdsConsentStatus(bool allowed);
    void setUnderAgeUserStatus(bool underAge);
    void setUserID(const std::string& id);

    bool initialized() const { return mFirebaseInitialized; }

private:
    UlqFirebase() = default;
    // Runs the call now when initialised, else keeps it for initialize.
    void runOrDefer(std::function<void(UlqFirebase&)> call);
    void doLogEvent(const std::string& name, const std::optional<Json>& parameters);
    void doSetAdsConsentStatus(bool allowed);

    std::mutex mMutex;
    std::deque<std::function<void()>> mCacheQueue;
    std::atomic<bool> mFirebaseInitialized{false};
    std::atomic<bool> mFirebaseEnabled{false};
    std::atomic<bool> mSendRevID{false};
    std::atomic<bool> mUnderAgeUser{false};
};

} // namespace ulqanalytics
