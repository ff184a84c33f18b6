/*
 * Keeps the privacy and test settings of two ad SDKs as plain observable state. Each setter
 * records its call first and then stores the value under one shared mutex; the getters return
 * copies taken under that mutex.
 */
#include "hostkit/adsim/NetworkSettings.h"

#include "hostkit/adsim/AdNetwork.h"
#include "hostkit/record/Record.h"

#include <mutex>

namespace hostkit::adsim {
namespace {

// One mutex guards the settings of both SDKs. The optionals stay empty until set, so an unset
// tracking flag can be told from one set to false.
struct State {
    std::mutex mutex;
    std::optional<bool> tracking;
    std::optional<fan::DataProcessing> processing;
    std::vector<std::string> testDevices;

    void Clear() {
        tracking.reset();
        processing.reset();
        testDevices.clear();
    }
};

Value TextList(const std::vector<std::string>& texts) {
    Array list;
    for (const std::string& t : texts) list.push_back(Value(t));
    return Value(std::move(list));
}

State& Shared() { return SdkState<State>(nullptr); }

} // namespace

namespace fan {
void SetAdvertiserTrackingEnabled(bool enabled) {
    record::Add("sim.ads.fan", "setAdvertiserTrackingEnabled", Value(enabled));
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.tracking = enabled;
}

std::optional<bool> AdvertiserTrackingEnabled() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.tracking;
}

void SetDataProcessingOptions(std::vector<std::string> options, int country, int state) {
    // TextList copies the texts here, before options is moved into the stored struct; moving first
    // would record an empty list.
    record::Add("sim.ads.fan", "setDataProcessingOptions",
                Value(Dict{{"options", TextList(options)}, {"country", Value(country)}, {"state", Value(state)}}));
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.processing = DataProcessing{std::move(options), country, state};
}

// Goes through the full overload, so it is recorded the same way, with country 0 and state 0, and
// replaces any earlier country and state.
void SetDataProcessingOptions(std::vector<std::string> options) { SetDataProcessingOptions(std::move(options), 0, 0); }

std::optional<DataProcessing> DataProcessingOptions() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.processing;
}
} // namespace fan

namespace gma {
// Replaces the whole list rather than adding to it; an empty list clears it.
void SetTestDeviceIdentifiers(std::vector<std::string> identifiers) {
    record::Add("sim.ads.gma", "setTestDeviceIdentifiers", TextList(identifiers));
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.testDevices = std::move(identifiers);
}

std::vector<std::string> TestDeviceIdentifiers() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.testDevices;
}
} // namespace gma

} // namespace hostkit::adsim
