/*
 * Splits one ad type's rules between the two caps. Without rules for the type the cross-promotion
 * cap is left alone, while the own-ads cap still takes the document.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsFrequencyRules.h"

namespace ulqads {

void UlqAds_updateFrequencyWithCrossPromo(const std::string& advertisementType, const Json& document,
                                          UlqAdsBlocker& frequencyCap, UlqAdsBlocker& frequencyCapCrossPromo) {
    if (document.is_object()) {
        auto rules = document.find(advertisementType);
        if (rules != document.end() && rules->is_object()) {
            Json collected = Json::object();
            for (const auto& [placement, rule] : rules->items()) {
                if (!rule.is_object()) continue;
                const bool changed = frequencyCap.updateCount(rule, placement, false);
                auto crossPromo = rule.find("crossPromo");
                // Without a "crossPromo" entry the placement's cross-promotion count is untouched
                // and its rule is missing from collected. Example: with rules for A and B, but
                // "crossPromo" only in A, the cross-promotion cap receives A alone.
                if (crossPromo == rule.end()) continue;
                frequencyCapCrossPromo.updateCount(*crossPromo, placement, changed);
                collected[placement] = *crossPromo;
            }
            frequencyCapCrossPromo.updateCap(Json{{advertisementType, collected}});
        }
    }
    frequencyCap.updateCap(document);
}

} // namespace ulqads
