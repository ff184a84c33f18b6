/*
 * Reads the carrier setting afresh on each call and turns its JSON object into optional texts.
 */
#include "hostkit/device/Carrier.h"

#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

namespace hostkit::device {

std::optional<CarrierInfo> Carrier() {
    std::optional<nlohmann::json> setting = settings::Find("device.carrier");
    if (!setting || !setting->is_object())
        return std::nullopt;
    // A missing or non-string member comes back empty, without spoiling the others.
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = setting->find(key);
        if (it == setting->end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    return CarrierInfo{text("mcc"), text("mnc"), text("name"), text("radioTech")};
}

} // namespace hostkit::device
