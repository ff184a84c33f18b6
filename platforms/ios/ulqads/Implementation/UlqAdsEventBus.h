#pragma once

#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"
#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include <string>

// The ads module's way onto the services SDK's event bus: the bus class is
// looked up by its name, as the platform looks a class up at run time, and
// the module runs without a bus when the class is not there.
namespace ulqads {

using ulqcentralservices::IUlqEvent;
using ulqcentralservices::IUlqEventBus;
using ulqcentralservices::TokenRef;
using ulqcentralservices::UlqEventError;

// The process's bus, or none when "UlqEventBusIOS" is not found.
IUlqEventBus* UlqAds_lookupEventBus();

// Publishes a data dictionary under the token (the bus's global token when
// none) with an empty sender, unless given one.
void UlqAds_publish(IUlqEventBus& bus, const TokenRef& token, const std::string& channel, const std::string& action,
                    const Json& data, const std::string& sender = "");

} // namespace ulqads
