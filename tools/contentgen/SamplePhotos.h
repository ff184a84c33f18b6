#pragma once

#include "tools/contentgen/Paint.h"

// The photo library the host's photo picker offers: a few landscapes of our
// own, "host/photos/photo_1.png" to "photo_<kSamplePhotos>.png".
namespace contentgen {

inline constexpr int kSamplePhotos = 6;
inline constexpr int kSamplePhotoWidth = 320;
inline constexpr int kSamplePhotoHeight = 240;

// Photo index 0 .. kSamplePhotos - 1: a sky, a sun or moon and hills in its
// own colours.
Canvas SamplePhoto(int index);

} // namespace contentgen
