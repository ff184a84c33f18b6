#pragma once

#include "Session/TermsSharedData.h"

#include "hostkit/ui/ResourceBundle.h"

#include <memory>
#include <string>

namespace terms {

// What the screens show for a missing text.
inline constexpr char kUnknownText[] = "<UNKNOWN>";

// The bundle's text of the key in its default table: the fallback when the
// key is missing and the fallback is not empty, else the key. The fallback
// (or the key) without a bundle.
inline std::string Localized(const std::shared_ptr<hostkit::ui::ResourceBundle>& bundle, const std::string& key,
                             const std::string& fallback) {
    if (!bundle)
        return fallback.empty() ? key : fallback;
    return bundle->LocalizedString(key, fallback);
}

// The bundle as the address selection reads it; an empty lookup for none.
inline LocalizedLookup LookupOf(const std::shared_ptr<hostkit::ui::ResourceBundle>& bundle) {
    if (!bundle)
        return {};
    return [bundle](const std::string& key, const std::string& fallback) {
        return bundle->LocalizedString(key, fallback);
    };
}

} // namespace terms
