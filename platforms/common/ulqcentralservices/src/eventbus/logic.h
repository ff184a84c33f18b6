#pragma once

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"

namespace ulqcentralservices {

// Attaches the routing logic to a bus; called once, when the shared bus is
// made.
void enableLogic(ulqeventbus_EventBus* bus);

} // namespace ulqcentralservices
