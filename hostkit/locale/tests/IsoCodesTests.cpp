#include "hostkit/locale/IsoCodes.h"

#include <gtest/gtest.h>

namespace hostkit::locale {
namespace {

TEST(IsoCodesTest, KnownAndUnknownCodes) {
    for (const char* code : {"en", "de", "zh", "haw"})
        EXPECT_TRUE(IsIsoLanguage(code)) << code;
    for (const char* code : {"xx", "EN", "", "english"})
        EXPECT_FALSE(IsIsoLanguage(code)) << code;
    for (const char* code : {"US", "DE", "CN", "GB"})
        EXPECT_TRUE(IsIsoCountry(code)) << code;
    for (const char* code : {"YY", "us", "", "USA"})
        EXPECT_FALSE(IsIsoCountry(code)) << code;
    EXPECT_GT(IsoLanguages().size(), 150u);
    EXPECT_GT(IsoCountries().size(), 200u);
    EXPECT_TRUE(std::is_sorted(IsoCountries().begin(), IsoCountries().end()));
}

} // namespace
} // namespace hostkit::locale
