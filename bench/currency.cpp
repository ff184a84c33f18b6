// Price texts as the store screen makes them every frame: nine prices in
// three price locales through the kept formatters, against making (and
// closing) an ICU currency formatter for each price, as a formatter made per
// call would.
#include <benchmark/benchmark.h>

#include <unicode/unum.h>

#include <string>
#include <vector>

#include "hostkit/locale/Currency.h"

namespace {

using hostkit::locale::PriceLocale;

const std::vector<std::pair<PriceLocale, double>>& Prices() {
    static const std::vector<std::pair<PriceLocale, double>> prices = [] {
        const PriceLocale locales[] = {{"$", "USD", "US", "en_US"},
                                       {"€", "EUR", "DE", "de_DE"},
                                       {"¥", "JPY", "JP", "ja_JP"}};
        std::vector<std::pair<PriceLocale, double>> out;
        for (int i = 0; i < 9; ++i)
            out.emplace_back(locales[i % 3], 0.99 + i);
        return out;
    }();
    return prices;
}

void BM_NinePricesKeptFormatters(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& [locale, price] : Prices())
            benchmark::DoNotOptimize(hostkit::locale::FormatCurrency(price, locale));
}
BENCHMARK(BM_NinePricesKeptFormatters);

void BM_NinePricesFormatterPerCall(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& [locale, price] : Prices()) {
            UErrorCode status = U_ZERO_ERROR;
            UNumberFormat* formatter = unum_open(UNUM_CURRENCY, nullptr, 0, locale.id.c_str(), nullptr, &status);
            UChar code[3] = {UChar(locale.currencyCode[0]), UChar(locale.currencyCode[1]),
                             UChar(locale.currencyCode[2])};
            unum_setTextAttribute(formatter, UNUM_CURRENCY_CODE, code, 3, &status);
            UChar text[64];
            benchmark::DoNotOptimize(unum_formatDouble(formatter, price, text, 64, nullptr, &status));
            unum_close(formatter);
        }
}
BENCHMARK(BM_NinePricesFormatterPerCall);

} // namespace
