#pragma once

#include <string>

// The banner the platform slides in from the top of the screen when the
// player is signed in: "Welcome back" over the player's alias. It slides in,
// stays kBannerHoldMs and slides out on the host clock, taking no touches.
// Main thread only.
namespace hostkit::gamecenter {

inline constexpr double kBannerSlideSeconds = 0.35;
inline constexpr double kBannerHoldMs = 2500;

void ShowWelcomeBanner(const std::string& alias);
// Whether the banner is on screen now.
bool WelcomeBannerShown();

namespace testing {
// Takes the banner away.
void ForgetBanner();
} // namespace testing

} // namespace hostkit::gamecenter
