/*
 * Finds the event bus by its class name and publishes events on it, filling in a fresh event for
 * every call.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"

#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"

namespace ulqads {

IUlqEventBus* UlqAds_lookupEventBus() {
    return ulqcentralservices::NamedClasses::instance<ulqcentralservices::UlqEventBusIOS>("UlqEventBusIOS");
}

void UlqAds_publish(IUlqEventBus& bus, const TokenRef& token, const std::string& channel, const std::string& action,
                    const Json& data, const std::string& sender) {
    std::shared_ptr<IUlqEvent> event = bus.newEvent();
    event->setChannel(channel);
    event->setAction(action);
    event->setSender(sender);
    event->setData(data);
    // A null token falls back to the bus's global token, so publishing also works without a
    // subscription.
    bus.publishWithToken(token ? token : bus.globalToken(), *event);
}

} // namespace ulqads
