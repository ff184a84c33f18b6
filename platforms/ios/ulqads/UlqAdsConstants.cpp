/*
 * Looks up an error's description in its user information, giving an empty string when the entry
 * is missing or is not text.
 */
#include "platforms/ios/ulqads/UlqAdsConstants.h"

namespace ulqads {

std::string UlqAdsError::localizedDescription() const {
    const auto found = userInfo.find(kLocalizedDescriptionKey);
    return found != userInfo.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace ulqads
