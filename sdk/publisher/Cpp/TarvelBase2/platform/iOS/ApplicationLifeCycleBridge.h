#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/ApplicationLifeCycleObserver.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationLifeCycleImpl.h"

#include <memory>
#include <vector>

namespace Qo::Tarvel::Base {

// Passes the lifecycle component's events on to portable observers, which it
// does not own. One bridge per process, registered once with the lifecycle
// component when first asked for.
class ApplicationLifeCycleBridge : public TarvelApplicationLifecycleObserver {
public:
    static ApplicationLifeCycleBridge* getInstance();

    void addObserver(ApplicationLifeCycleObserver* observer);
    void removeObserver(ApplicationLifeCycleObserver* observer);

    void onApplicationLaunchWithOptions(const hostkit::Value& options) override;
    void onApplicationBackground() override;
    void onApplicationForeground() override;
    void onApplicationTerminate() override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                  const hostkit::Value& annotation) override;
    bool handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const hostkit::Value& annotation) override;
    void onPushNotificationReceivedWithUserInfo(const hostkit::Value& userInfo) override;

private:
    std::vector<ApplicationLifeCycleObserver*> m_observers;
};

} // namespace Qo::Tarvel::Base
