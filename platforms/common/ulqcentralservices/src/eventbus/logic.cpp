#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"

namespace ulqcentralservices {

// The routing logic's rule sets come with the central services; until then
// the shared bus runs without it.
void enableLogic(ulqeventbus_EventBus*) {}

} // namespace ulqcentralservices
