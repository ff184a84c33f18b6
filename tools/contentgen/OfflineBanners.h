#pragma once

#include "tools/contentgen/Paint.h"

// The platform images of the game's offline banners: the frame
// "banner_bg.png" and the two 300 × 250 banners "banner_ipad_01.png" and
// "banner_ipad_02.png" that stand in it at (13, 7).
namespace contentgen {

inline constexpr int kOfflineBannerWidth = 300;
inline constexpr int kOfflineBannerHeight = 250;
inline constexpr int kOfflineBannerFrameWidth = 326;
inline constexpr int kOfflineBannerFrameHeight = 264;

Canvas OfflineBannerFrame();
// Banner 0 promotes the studio's web page, banner 1 the game's store page.
Canvas OfflineBanner(int index);

} // namespace contentgen
