// The static registrars of the portable components, in the SDK's order: the
// first one creates the SDK core before main.
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkServiceImpl.h"

namespace Qo::Tarvel::Base {
namespace {

const BaseInternal::TarvelCppComponentRegistrar<TarvelCppNetworkClientManager>
    networkClientManagerRegistrar("com.qo.tarvel.cpp.networkclientmanager");
const BaseInternal::TarvelCppComponentRegistrar<TarvelCppNetworkServiceImpl>
    networkServiceRegistrar("com.qo.tarvel.cpp.networkservice");

} // namespace
} // namespace Qo::Tarvel::Base
