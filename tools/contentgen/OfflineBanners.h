#pragma once

#include "tools/contentgen/Paint.h"

// The platform images of the game's offline banners: the frame
// "banner_bg.png" and the two banners "banner_ipad_01.png" and
// "banner_ipad_02.png" that stand in its rim. The game draws them in the
// place of a 320 × 50 banner (points of a 1024-point-wide screen) and
// scales them with the screen; they are drawn at twice that size so that
// the largest screen shows them sharp.
namespace contentgen {

inline constexpr int kOfflineBannerFrameWidth = 640;
inline constexpr int kOfflineBannerFrameHeight = 100;
// The rim's width: the banner's inset from the frame's corner.
inline constexpr int kOfflineBannerRim = 8;
inline constexpr int kOfflineBannerWidth = kOfflineBannerFrameWidth - 2 * kOfflineBannerRim;
inline constexpr int kOfflineBannerHeight = kOfflineBannerFrameHeight - 2 * kOfflineBannerRim;

Canvas OfflineBannerFrame();
// Banner 0 promotes the studio's web page, banner 1 the game's store page.
Canvas OfflineBanner(int index);

} // namespace contentgen
