#include "game/services/AppStorePriceLabel.h"

#include <cstring>
#include <memory>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Ui.h"

namespace Vilo {

namespace {

// The ribbon's ends keep this many points; its middle stretches.
constexpr float kRibbonCap = 8;
// How much wider than the price text the ribbon is, in points.
constexpr float kRibbonPadding = 16;

std::unique_ptr<PriceLabel> sNoAdsLabel;
std::unique_ptr<DeviceImage> sNoAdsImage;

// The "ribon" image of the resource folder as a stretchable background: the
// double-size file on a screen of scale 2 or more when there is one. Empty
// when neither file is a readable PNG.
hostkit::ui::NinePatch Ribbon() {
    hostkit::ui::NinePatch patch;
    patch.capLeft = patch.capRight = kRibbonCap;
    const bool doubled = hostkit::ui::Screen::Main().Scale() >= 2;
    for (const auto& [name, scale] : {std::pair{"ribon@2x", 2.0f}, std::pair{"ribon", 1.0f}}) {
        if (scale == 2.0f && !doubled) continue;
        const std::optional<std::string> path = hostkit::bundle::PathForResource(name, "png");
        if (!path) continue;
        const std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(*path);
        if (!bytes) continue;
        if (std::optional<hostkit::ui::Picture> picture = hostkit::ui::DecodePng(*bytes)) {
            patch.image = std::move(*picture);
            patch.imageScale = scale;
            break;
        }
    }
    return patch;
}

// The picture as a framework image, through its PNG bytes as the game
// decodes any image file; null when it has no PNG form or does not decode.
std::unique_ptr<DeviceImage> ToDeviceImage(const hostkit::ui::Picture& picture) {
    std::vector<uint8_t> png = hostkit::ui::EncodePng(picture);
    if (png.empty()) return nullptr;
    Buffer buffer;
    buffer.SetData(std::vector<unsigned char>(png.begin(), png.end()));
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(buffer));
    if (decoded == nullptr) return nullptr;
    auto image = std::make_unique<DeviceImage>();
    image->SetVolatile(true);
    image->Create(decoded->GetWidth(), decoded->GetHeight());
    image->SetImageMode(true, true);
    const size_t rowBytes = static_cast<size_t>(decoded->GetWidth()) * 4;
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < decoded->GetHeight(); ++y)
        std::memcpy(bits + static_cast<size_t>(y) * image->GetWidth(),
                    decoded->GetBits() + static_cast<size_t>(y) * decoded->GetWidth(), rowBytes);
    image->BitsChanged();
    image->CommitBits();
    return image;
}

} // namespace

PriceLabel::PriceLabel(const std::string& face, int size, const std::string& /*symbol*/, double price,
                       const hostkit::locale::PriceLocale& priceLocale) {
    const hostkit::ui::NinePatch background = Ribbon();
    // Without the ribbon the label has no height, so nothing is drawn.
    if (background.image.width == 0) return;
    const std::u32string formatted = hostkit::locale::FormatCurrency(price, priceLocale);
    const std::string text = WStringToUTF8String(std::wstring(formatted.begin(), formatted.end()));
    ribbon = hostkit::ui::RenderText({face, static_cast<double>(size)}, text, hostkit::ui::Color::Grey(1.0),
                                     &background, kRibbonPadding);
}

void AppStorePriceLabel::Init(const std::string& face, int size, const std::string& symbol, double price,
                              const hostkit::locale::PriceLocale& priceLocale) {
    if (sNoAdsLabel != nullptr) return;
    sNoAdsLabel = std::make_unique<PriceLabel>(face, size, symbol, price, priceLocale);
    sNoAdsImage = ToDeviceImage(sNoAdsLabel->ribbon.bitmap);
}

void AppStorePriceLabel::Release() {
    sNoAdsLabel.reset();
    sNoAdsImage.reset();
    delete msPokerLabel;
    msPokerLabel = nullptr;
}

DeviceImage* AppStorePriceLabel::GetNoAdsImage() { return sNoAdsImage.get(); }

const PriceLabel* AppStorePriceLabel::GetNoAdsLabel() { return sNoAdsLabel.get(); }

hostkit::locale::PriceLocale AppStorePriceLabel::DeviceLocale() {
    return {hostkit::locale::CurrencySymbol(), hostkit::locale::CurrencyCode(), hostkit::locale::CountryCode(),
            hostkit::locale::LocaleId()};
}

} // namespace Vilo
