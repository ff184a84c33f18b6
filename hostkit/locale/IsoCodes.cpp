#include "hostkit/locale/IsoCodes.h"

#include <unicode/uloc.h>

#include <algorithm>

namespace hostkit::locale {
namespace {

std::vector<std::string> Collect(const char* const* list) {
    std::vector<std::string> codes;
    for (; list && *list; ++list)
        codes.emplace_back(*list);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

bool Contains(const std::vector<std::string>& sorted, const std::string& code) {
    return std::binary_search(sorted.begin(), sorted.end(), code);
}

} // namespace

const std::vector<std::string>& IsoLanguages() {
    static const std::vector<std::string> codes = Collect(uloc_getISOLanguages());
    return codes;
}

const std::vector<std::string>& IsoCountries() {
    static const std::vector<std::string> codes = Collect(uloc_getISOCountries());
    return codes;
}

bool IsIsoLanguage(const std::string& code) {
    return Contains(IsoLanguages(), code);
}

bool IsIsoCountry(const std::string& code) {
    return Contains(IsoCountries(), code);
}

} // namespace hostkit::locale
