#pragma once

#include "tools/contentgen/Paint.h"
#include "tools/contentgen/ResourceList.h"

// The scenes behind the menus and the boards. A level backdrop is three
// images the game drifts sideways at different speeds: layer 1 the sky with
// its light and the far hazed ridge, layer 2 the middle ground, layer 3 the
// near ground. A "backdrop" image holds a whole scene in one picture.
namespace contentgen {

// Paints a "backdrop" or "backdroplayer" resource into its canvas. The scene
// comes from the resource's group ("Backdrop_<scene>") or its "scene" setting.
void DrawBackdrop(Canvas& c, const Resource& res);

// Where a level backdrop's ridge (layer 2: middle, 3: near) runs, as
// fractions of the layer's height: its top stays within the amplitude above
// the base line, so the layer is solid below base + amplitude.
float RidgeBase(int layer);
float RidgeAmplitude(int layer);

} // namespace contentgen
