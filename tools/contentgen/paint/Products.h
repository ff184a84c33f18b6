#pragma once

#include <string>

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The store's product pictures: "poker" (the Poker mode: a hand of cards on
// a felt table) and "noads" (removing the ads: an ad crossed out).
enum class Product { Poker, NoAds };

bool ProductNamed(const std::string& name, Product* product);

// The picture filling the canvas, its lettering set in the bold face; false
// when the face does not load.
bool DrawProduct(Canvas& c, Product product, const std::string& boldFace);

} // namespace contentgen
