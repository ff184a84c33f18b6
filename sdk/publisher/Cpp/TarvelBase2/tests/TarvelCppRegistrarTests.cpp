#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceService.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"

#include <gtest/gtest.h>

namespace Qo::Tarvel::Base {
namespace {

// The core the registrars created before main: its list holds the portable
// components after the platform ones, and its stages drive them.
TEST(TarvelCppRegistrarTest, RegistrarsJoinTheCoreBeforeMainInOrder) {
    TarvelBase::setupTarvel();
    std::vector<std::string> ids;
    for (const TarvelComponentRef& component : TarvelBase::getComponentList("com.qo.tarvel.cpp."))
        ids.push_back(component->getComponentId());
    EXPECT_EQ(ids, (std::vector<std::string>{"com.qo.tarvel.cpp.networkclientmanager", "com.qo.tarvel.cpp.networkservice",
                                             "com.qo.tarvel.cpp.agecomplianceservice"}));
    EXPECT_TRUE(TarvelCppAgeComplianceService::getService());
    auto manager = TarvelCppNetworkClientManager::getComponent();
    EXPECT_EQ(manager->runState(), TarvelCppNetworkClientManager::RUN_STATE_RUNNING); // restore started it
    TarvelBase::teardownTarvel();
    EXPECT_EQ(manager->runState(), TarvelCppNetworkClientManager::RUN_STATE_IDLE);
    EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
}

} // namespace
} // namespace Qo::Tarvel::Base
