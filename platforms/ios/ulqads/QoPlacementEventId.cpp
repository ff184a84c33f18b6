/*
 * Keeps one id per advertisement type and placement, so that the separate events of one show can
 * be tied together. A started show draws and stores a new id, and later events and the last-shown
 * lookup read it back until the next start or a reset. Each public function holds the same mutex
 * while it touches the map and the generator.
 */
#include "platforms/ios/ulqads/QoPlacementEventId.h"

#include <map>
#include <mutex>
#include <random>

#include "hostkit/clock/Clock.h"
#include "platforms/ios/ulqads/UlqAdsConstants.h"

namespace ulqads::QoPlacementEventId {

namespace {

struct Ids {
    std::mutex mutex;
    std::map<std::string, std::string> byPlacement; // type and placement joined without a separator
    std::minstd_rand generator{static_cast<std::minstd_rand::result_type>(hostkit::clock::WallSeconds())};
};

Ids& ids() {
    // Allocated on first use and not deleted, so calls made during static destruction still find
    // live state.
    static Ids* state = new Ids;
    return *state;
}

// A draw of the generator in [0, n).
unsigned draw(std::minstd_rand& generator, unsigned n) { return static_cast<unsigned>(generator() % n); }

std::string newId(std::minstd_rand& generator) {
    std::string id(10, '0');
    for (char& c : id) {
        // The kind of character is drawn first, so a given digit comes up about once in 30
        // characters and a given letter about once in 78.
        switch (draw(generator, 3)) {
        case 0: c = char('0' + draw(generator, 10)); break;
        case 1: c = char('a' + draw(generator, 26)); break;
        default: c = char('A' + draw(generator, 26)); break;
        }
    }
    return id;
}

} // namespace

std::string trackIDFor(const std::string& advertisementType, const std::string& placement, const std::string& status) {
    Ids& state = ids();
    std::lock_guard lock(state.mutex);
    const std::string key = advertisementType + placement;
    if (status == UlqAds_Status_ShowStarted) return state.byPlacement[key] = newId(state.generator);
    // For an unseen key, operator[] inserts an empty string and returns it.
    if (status == UlqAds_Status_ShowFinished || status == UlqAds_Status_ContentUpdated) return state.byPlacement[key];
    return {};
}

std::string getLastShownIDFor(const std::string& advertisementType, const std::string& placement) {
    Ids& state = ids();
    std::lock_guard lock(state.mutex);
    return state.byPlacement[advertisementType + placement];
}

void reset() {
    Ids& state = ids();
    std::lock_guard lock(state.mutex);
    state.generator.seed(static_cast<std::minstd_rand::result_type>(hostkit::clock::WallSeconds()));
    state.byPlacement.clear();
}

} // namespace ulqads::QoPlacementEventId
