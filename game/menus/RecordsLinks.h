#pragma once

#include <string>

namespace Vilo {

class Qv3Widget;

// The addresses the info screens open (after the player confirms leaving the
// game): settings, with the publisher's pages as defaults.
struct LinkSettingKey {
    const char* mKey;
    const char* mDefault;
};
inline constexpr LinkSettingKey kTermsLink{"links.termsUrl", "https://www.tandrel.example/terms"};
inline constexpr LinkSettingKey kPrivacyLink{"links.privacyUrl", "https://www.tandrel.example/privacy"};
inline constexpr LinkSettingKey kImprintLink{"links.imprintUrl", "https://www.tandrel.example/impressum"};
inline constexpr LinkSettingKey kTrademarksLink{"links.trademarksUrl", "https://www.tandrel.example/trademarks"};

// The setting's address, widened.
std::wstring LinkSetting(const LinkSettingKey& key);
// Sets the application's, the more-games catalogue's and the profile's
// usage-sharing flags and writes the profile.
void SetUsageSharingFlags(bool on);
// The panels' commands 10001 (to the main menu) and 10002 (the top button,
// to the main menu animated), each followed by the panel's slide-out; false
// for any other id.
bool LeaveForMainMenu(Qv3Widget* panel, int id);

} // namespace Vilo
