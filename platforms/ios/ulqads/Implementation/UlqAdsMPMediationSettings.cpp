/*
 * Builds the one settings object on first use; C++ makes that thread-safe.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"

namespace ulqads {

UlqAdsMPMediationSettings& UlqAdsMPMediationSettings::sharedInstance() {
    static UlqAdsMPMediationSettings settings;
    return settings;
}

} // namespace ulqads
