#pragma once

#include "hostkit/locale/Currency.h"

#include <optional>
#include <string>
#include <vector>

// The simulated App Store's products, from the setting "sim.store.products":
// an array of {"id", "price", "prices": {currency code: price}, "title",
// "titles": {language: title}, "consumable" (default false)}. The store is
// one storefront, with one country and currency: "sim.store.locale" ({"id",
// "currencyCode", "currencySymbol", "countryCode"}), else the device's
// (locale.*). Every product is priced in it: at its "prices" entry for the
// storefront's currency, else at "price"; its title is the "titles" entry
// for the storefront's language (its locale id's first part), else "title",
// else its id. Entries without a text id or with a price that is not a
// finite number of at least 0 are skipped; the first of repeated ids wins.
namespace hostkit::store {

struct Product {
    std::string id;
    double price = 0.0;
    std::string title;
    locale::PriceLocale priceLocale;
    bool consumable = false;
};

// Every product, in the order of the setting.
std::vector<Product> Catalogue();
// The product with the id, or none.
std::optional<Product> FindProduct(const std::string& id);

} // namespace hostkit::store
