/*
 * Turns the store's JSON settings into priced, titled products. Catalogue settles the storefront
 * first, since its currency picks each price and its language each title, then checks the entries
 * one by one and builds a product from those that pass. Nothing is cached: each call reads the
 * settings again, so a changed setting shows in the next call, and FindProduct builds the whole
 * list to look up one id.
 */
#include "hostkit/store/Catalogue.h"

#include "hostkit/locale/Locale.h"
#include "hostkit/settings/SettingsJson.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace hostkit::store {
namespace {

std::string TextField(const nlohmann::json& object, const char* key, std::string fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

locale::PriceLocale ReadPriceLocale(const nlohmann::json& object, const locale::PriceLocale& fallback) {
    if (!object.is_object())
        return fallback;
    // Falls back field by field: a setting with just an id and a currency code keeps the device's
    // symbol and country.
    return {TextField(object, "currencySymbol", fallback.currencySymbol),
            TextField(object, "currencyCode", fallback.currencyCode),
            TextField(object, "countryCode", fallback.countryCode), TextField(object, "id", fallback.id)};
}

locale::PriceLocale StorefrontLocale() {
    const locale::PriceLocale device{locale::CurrencySymbol(), locale::CurrencyCode(), locale::CountryCode(),
                                     locale::LocaleId()};
    std::optional<nlohmann::json> storefront = settings::Find("sim.store.locale");
    return storefront ? ReadPriceLocale(*storefront, device) : device;
}

// The entry's price in the currency from its "prices" table, where it has
// one that is a finite number of at least 0.
std::optional<double> StorefrontPrice(const nlohmann::json& entry, const std::string& currencyCode) {
    auto prices = entry.find("prices");
    if (prices == entry.end() || !prices->is_object())
        return std::nullopt;
    auto price = prices->find(currencyCode);
    if (price == prices->end() || !price->is_number() || !std::isfinite(price->get<double>()) ||
        price->get<double>() < 0)
        return std::nullopt;
    return price->get<double>();
}

// The entry's title in the language from its "titles" table, where it has one.
std::string TitleIn(const nlohmann::json& entry, const std::string& language, std::string fallback) {
    auto titles = entry.find("titles");
    return titles != entry.end() && titles->is_object() ? TextField(*titles, language.c_str(), std::move(fallback))
                                                        : fallback;
}

} // namespace

std::vector<Product> Catalogue() {
    std::vector<Product> products;
    std::optional<nlohmann::json> list = settings::Find("sim.store.products");
    if (!list || !list->is_array())
        return products;
    const locale::PriceLocale storefront = StorefrontLocale();
    // Without a separator find_first_of gives npos and substr keeps the whole id; "de_DE" and
    // "de-AT" both give "de".
    const std::string language = storefront.id.substr(0, storefront.id.find_first_of("_-"));
    std::set<std::string> seen;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object())
            continue;
        auto id = entry.find("id");
        auto price = entry.find("price");
        // The base price must be valid even where "prices" lists the storefront's currency.
        if (id == entry.end() || !id->is_string() || id->get<std::string>().empty() || price == entry.end() ||
            !price->is_number() || !std::isfinite(price->get<double>()) || price->get<double>() < 0)
            continue;
        // Ids are noted after the checks above, so a bad entry does not claim its id: "d" at -1
        // followed by "d" at 2 sells "d" at 2.
        if (!seen.insert(id->get<std::string>()).second)
            continue;
        Product product;
        product.id = id->get<std::string>();
        // With "price" 1.5 and "prices" {"USD": 0.99}, a USD storefront charges 0.99 and a GBP one
        // 1.5.
        product.price = StorefrontPrice(entry, storefront.currencyCode).value_or(price->get<double>());
        product.title = TitleIn(entry, language, TextField(entry, "title", product.id));
        product.priceLocale = storefront;
        auto consumable = entry.find("consumable");
        product.consumable = consumable != entry.end() && consumable->is_boolean() && consumable->get<bool>();
        products.push_back(std::move(product));
    }
    return products;
}

std::optional<Product> FindProduct(const std::string& id) {
    for (Product& product : Catalogue())
        if (product.id == id)
            return std::move(product);
    return std::nullopt;
}

} // namespace hostkit::store
