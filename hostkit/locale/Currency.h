#pragma once

#include <string>

// Prices as the store shows them: an amount in a currency, written the way a
// locale writes money. Thread-safe.
namespace hostkit::locale {

// The locale a store product is priced in: the storefront's, which need not
// be the device's.
struct PriceLocale {
    std::string currencySymbol; // "€"
    std::string currencyCode;   // ISO 4217, "EUR"
    std::string countryCode;    // "DE"
    std::string id;             // "de_DE", or with "@currency=EUR"
    bool operator==(const PriceLocale&) const = default;
};

// The amount as a currency text of the price locale ("1,99 €" for de_DE in
// EUR, "€1.99" for en_US in EUR). The currency code, when given, overrides
// the one the identifier implies. One formatter per locale and currency is
// made on first use and kept, since a store screen formats its prices every
// frame. Empty when the locale's formatter cannot be made.
std::u32string FormatCurrency(double amount, const PriceLocale& locale);

} // namespace hostkit::locale
