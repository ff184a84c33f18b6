#include "hostkit/locale/Currency.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace hostkit::locale {
namespace {

struct FormatterCloser {
    void operator()(UNumberFormat* formatter) const { unum_close(formatter); }
};
using Formatter = std::unique_ptr<UNumberFormat, FormatterCloser>;

// Formatters by locale identifier and currency code; none where ICU cannot
// make one (kept too, so a bad locale is not retried every frame).
struct CurrencyFormatters {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Formatter> byLocale;
};

CurrencyFormatters& Formatters() {
    static CurrencyFormatters formatters;
    return formatters;
}

Formatter MakeCurrencyFormatter(const PriceLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    Formatter formatter(unum_open(UNUM_CURRENCY, nullptr, 0, locale.id.c_str(), nullptr, &status));
    if (U_FAILURE(status))
        return nullptr;
    if (locale.currencyCode.size() == 3) {
        UChar code[3];
        for (int i = 0; i < 3; ++i)
            code[i] = static_cast<unsigned char>(locale.currencyCode[i]);
        unum_setTextAttribute(formatter.get(), UNUM_CURRENCY_CODE, code, 3, &status);
        if (U_FAILURE(status))
            return nullptr;
    }
    return formatter;
}

} // namespace

std::u32string FormatCurrency(double amount, const PriceLocale& locale) {
    CurrencyFormatters& formatters = Formatters();
    std::lock_guard lock(formatters.mutex);
    auto key = std::make_pair(locale.id, locale.currencyCode);
    auto it = formatters.byLocale.find(key);
    if (it == formatters.byLocale.end())
        it = formatters.byLocale.emplace(std::move(key), MakeCurrencyFormatter(locale)).first;
    if (!it->second)
        return {};

    std::u16string text(64, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unum_formatDouble(it->second.get(), amount, text.data(), 64, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) { // a huge amount
        text.resize(static_cast<size_t>(length));
        status = U_ZERO_ERROR;
        length = unum_formatDouble(it->second.get(), amount, text.data(), length, nullptr, &status);
    }
    if (U_FAILURE(status) || length <= 0)
        return {};
    std::u32string out(static_cast<size_t>(length), U'\0');
    int32_t outLength = 0;
    u_strToUTF32(reinterpret_cast<UChar32*>(out.data()), length, &outLength, text.data(), length, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<size_t>(outLength));
    return out;
}

} // namespace hostkit::locale
