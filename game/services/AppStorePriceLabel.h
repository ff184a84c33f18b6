#pragma once

#include <string>

#include "hostkit/locale/Currency.h"
#include "hostkit/ui/RenderText.h"

namespace Vilo {

class DeviceImage;
class Image;

// A product's price as a picture: the price text drawn in white on the
// "ribon" image of the resource folder, stretched between caps of 8 points,
// 16 points wider than the text and as high as the image, at the screen's
// scale.
class PriceLabel {
public:
    // The price formatted as money of the price locale, rendered in the font
    // (a name, a size in points). The currency symbol is part of the
    // formatted text and not used itself.
    PriceLabel(const std::string& face, int size, const std::string& symbol, double price,
               const hostkit::locale::PriceLocale& priceLocale);

    // The rendered picture; empty when the ribbon image or the font is missing.
    hostkit::ui::TextPicture ribbon;
};

// The store's price labels: the no-ads product's, made once from the first
// product list that holds it and turned into a framework image, and the
// Poker mode's, which no product response fills.
class AppStorePriceLabel {
public:
    // Builds the no-ads label and its framework image; nothing once the
    // label exists. The price is formatted in the product's price locale
    // (the device's when none is given).
    static void Init(const std::string& face, int size, const std::string& symbol, double price,
                     const hostkit::locale::PriceLocale& priceLocale = DeviceLocale());
    // Deletes the labels and their images; the next Init builds again.
    static void Release();
    // The Poker mode's price image, or null while there is none.
    static Image* GetPokerLabel() { return msPokerLabel; }
    // The no-ads label's framework image, or null while there is none.
    static DeviceImage* GetNoAdsImage();
    // The no-ads label, or null before Init.
    static const PriceLabel* GetNoAdsLabel();
    // The device's own locale as a price locale.
    static hostkit::locale::PriceLocale DeviceLocale();

    static inline Image* msPokerLabel = nullptr; // owned
};

} // namespace Vilo
