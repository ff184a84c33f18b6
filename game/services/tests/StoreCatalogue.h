#pragma once

// The App Store simulator's catalogue of the game's product table, and a US
// storefront selling it: what the tests of the store, headless or in a
// window, give the simulator.

#include <string>
#include <nlohmann/json.hpp>

#include "game/services/StoreProducts.h"
#include "hostkit/settings/SettingsJson.h"

namespace gametest {

// Every product of the table at its US-dollar price, the no-ads product also
// at its price in euros (sold so on a German storefront).
inline nlohmann::json StoreCatalogue() {
    nlohmann::json products = nlohmann::json::array();
    for (const Vilo::StoreProduct& product : Vilo::kStoreProducts) {
        nlohmann::json entry = {{"id", std::string(product.id)}, {"price", product.usdPrice},
                                {"consumable", product.consumable}};
        if (product.id == Vilo::kStoreProducts[Vilo::kProductNoAds].id) entry["prices"] = {{"EUR", 2.49}};
        products.push_back(entry);
    }
    return products;
}

// The simulator sells the catalogue on a US storefront, at its dollar prices.
inline void SellOnUsStorefront() {
    hostkit::settings::Override("sim.store.locale",
                                {{"id", "en_US"}, {"currencyCode", "USD"}, {"currencySymbol", "$"}, {"countryCode", "US"}});
    hostkit::settings::Override("sim.store.products", StoreCatalogue());
}

} // namespace gametest
