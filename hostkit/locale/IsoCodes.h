#pragma once

#include <string>
#include <vector>

// The ISO code lists the platform offers, taken from ICU.
namespace hostkit::locale {

// ISO 639 language codes (two- and three-letter, lower case), sorted.
const std::vector<std::string>& IsoLanguages();
// ISO 3166 two-letter region codes (upper case), sorted.
const std::vector<std::string>& IsoCountries();

bool IsIsoLanguage(const std::string& code);
bool IsIsoCountry(const std::string& code);

} // namespace hostkit::locale
