#pragma once

#include <string>

// Ids of ad shows: the "showStarted" event of a placement, its later
// "showFinished" or "contentUpdated" events and its reward carry the same
// 10-character id (digits and letters). Ids come from a generator of the
// module's own, so no other user of the C library's generator is disturbed.
namespace ulqads::QoPlacementEventId {

// "showStarted": a new id, stored and returned; "showFinished" and
// "contentUpdated": the stored one (empty when none); other statuses: "".
std::string trackIDFor(const std::string& advertisementType, const std::string& placement,
                       const std::string& status);
// The stored id of the placement's last show, or "".
std::string getLastShownIDFor(const std::string& advertisementType, const std::string& placement);
// Seeds the generator from the clock and forgets every stored id.
void reset();

} // namespace ulqads::QoPlacementEventId
