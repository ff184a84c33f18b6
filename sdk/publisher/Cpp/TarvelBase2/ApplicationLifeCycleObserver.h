#pragma once

#include <map>
#include <string>

namespace Qo::Tarvel::Base {

// A portable observer of the application's lifecycle, fed by
// ApplicationLifeCycleBridge.
class ApplicationLifeCycleObserver {
public:
    virtual ~ApplicationLifeCycleObserver() = default;
    virtual void onApplicationLaunch(const std::map<std::string, std::string>& info) = 0;
    virtual void onApplicationBackground() = 0;
    // Always called with an empty map.
    virtual void onApplicationForeground(const std::map<std::string, std::string>& info) = 0;
    virtual void onApplicationTerminate() = 0;
    virtual void onApplicationOpenedByUrl(const std::string& url) = 0;
    virtual void onPushNotificationReceived(const std::map<std::string, std::string>& info) = 0;
    virtual bool handleApplicationOpenedByUrl(const std::string& url) = 0;
};

} // namespace Qo::Tarvel::Base
