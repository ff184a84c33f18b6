#include "hostkit/locale/Currency.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::locale {
namespace {

using CurrencyTest = hostkit::testing::HostTest;

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST_F(CurrencyTest, PricesAreWrittenAsTheirPriceLocaleWritesMoney) {
    struct Case {
        PriceLocale locale;
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {{"$", "USD", "US", "en_US"}, 1.99, "$1.99"},
        {{"$", "USD", "US", "en_US"}, 1234.5, "$1,234.50"},
        {{"€", "EUR", "DE", "de_DE"}, 1.99, "1,99\u00a0€"},
        {{"€", "EUR", "FR", "fr_FR@currency=EUR"}, 1234.5, "1\u202f234,50\u00a0€"},
        {{"£", "GBP", "GB", "en_GB"}, 0.99, "£0.99"},
        {{"¥", "JPY", "JP", "ja_JP"}, 120, "￥120"},
        {{"R$", "BRL", "BR", "pt_BR"}, 5.9, "R$\u00a05,90"},
        {{"€", "EUR", "US", "en_US"}, 0.99, "€0.99"},     // the code overrides the locale's currency
        {{"", "", "DE", "de_DE@currency=EUR"}, 2, "2,00\u00a0€"}, // or the identifier names it
        {{"$", "USD", "US", "en_US"}, -1, "-$1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.id + " " + c.locale.currencyCode);
        EXPECT_EQ(Utf8(FormatCurrency(c.amount, c.locale)), c.expected);
        EXPECT_EQ(Utf8(FormatCurrency(c.amount, c.locale)), c.expected) << "the kept formatter again";
    }
}

TEST_F(CurrencyTest, TheDeviceLocaleDoesNotChangeAProductsPrice) {
    settings::Override("locale.id", "en_US");
    const PriceLocale euro{"€", "EUR", "DE", "de_DE"};
    const std::u32string before = FormatCurrency(3.49, euro);
    settings::Override("locale.id", "ja_JP");
    EXPECT_EQ(FormatCurrency(3.49, euro), before);
    EXPECT_EQ(Utf8(before), "3,49\u00a0€");
}

TEST_F(CurrencyTest, HugeAmountsAreWrittenWhole) {
    const std::string text = Utf8(FormatCurrency(1e100, {"$", "USD", "US", "en_US"}));
    EXPECT_EQ(text.substr(0, 6), "$10,00");
    EXPECT_GT(text.size(), 100u);
}

TEST_F(CurrencyTest, ACurrencyCodeThatIsNotThreeLettersLeavesTheLocalesOwn) {
    EXPECT_EQ(Utf8(FormatCurrency(1, {"", "E", "", "en_US"})), "$1.00");
    EXPECT_EQ(Utf8(FormatCurrency(1, {"", "EURO", "", "de_DE"})), "1,00\u00a0€");
}

} // namespace
} // namespace hostkit::locale
