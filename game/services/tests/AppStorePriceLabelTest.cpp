// The no-ads price label: the price in white on the "ribon" image, turned
// into a framework image once.

#include <cmath>
#include <string>

#include "framework/render/DeviceImage.h"
#include "game/services/AppStorePriceLabel.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Measure.h"
#include "hostkit/ui/Png.h"

namespace gametest {
namespace {

using Vilo::AppStorePriceLabel;
using hostkit::locale::PriceLocale;

// The symbol, currency code, country and locale id decide how 2.99 is written: "$2.99" here, and
// "2,99 €" with a no-break space for the euro locale below.
const PriceLocale kUsDollars{"$", "USD", "US", "en_US"};
const PriceLocale kEuros{"€", "EUR", "DE", "de_DE"};
// Alpha is the top byte, then red, green and blue: the same colour WriteRibbon stores as the RGBA
// bytes 80 00 00 FF.
constexpr uint32_t kRibbonRed = 0xFF800000;

class AppStorePriceLabelTest : public hostkit::testing::HostTest {
protected:
    AppStorePriceLabelTest() {
        // A fixed scale makes the plain file the one in use until a test overrides it. Both files
        // are 48 by 28 points, the second at two pixels a point.
        hostkit::settings::Override("screen.scale", 1);
        WriteRibbon("ribon.png", 48, 28);
        WriteRibbon("ribon@2x.png", 96, 56);
    }
    // The label is static and outlives the fixture. Left in place, it would turn the next test's
    // Init into a no-op.
    ~AppStorePriceLabelTest() override { AppStorePriceLabel::Release(); }

    // A plain opaque red ribbon of that size in pixels.
    void WriteRibbon(const std::string& name, int width, int height) {
        hostkit::ui::Picture picture{width, height, {}};
        for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), {0x80, 0, 0, 0xFF});
        // ASSERT_TRUE needs a function that returns void; on failure it leaves this helper, not
        // its caller.
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(roots.Content() + "/" + name, hostkit::ui::EncodePng(picture)).ok());
    }
    // The price text's width in points, as the label measures it.
    static double TextWidth(const std::string& text) {
        // Font and size must match what the tests pass to Init, or the expected widths are those
        // of another text.
        return hostkit::ui::MeasureText(text, {"Arial-BoldMT", 15}, hostkit::ui::LineBreakMode::Clip, 0).width;
    }
};

TEST_F(AppStorePriceLabelTest, TheRibbonIsSixteenPointsWiderThanThePriceAsHighAsTheImageWithThePriceInWhite) {
    const struct {
        float scale;
        PriceLocale locale;
        std::string text; // as the price locale writes 2.99
    } cases[] = {{1, kUsDollars, "$2.99"}, {2, kUsDollars, "$2.99"}, {1, kEuros, "2,99\u00a0€"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at scale " + std::to_string(c.scale));
        hostkit::settings::Override("screen.scale", c.scale);
        // Release must come between the new scale and Init, because Init keeps a label that is
        // already built.
        AppStorePriceLabel::Release();
        AppStorePriceLabel::Init("Arial-BoldMT", 15, "$", 2.99, c.locale);
        Vilo::DeviceImage* image = AppStorePriceLabel::GetNoAdsImage();
        ASSERT_NE(image, nullptr);
        // A text 40.2 points wide at scale 2 gives (40.2 + 16) * 2 = 112.4, rounded up to 113
        // pixels.
        EXPECT_EQ(image->GetWidth(), static_cast<int>(std::ceil((TextWidth(c.text) + 16) * c.scale)));
        EXPECT_EQ(image->GetHeight(), static_cast<int>(28 * c.scale));
        // The caps are the ribbon's; the text between them is white.
        const uint32_t* bits = image->GetBits();
        const int width = image->GetWidth();
        // The second pixel of the middle row, which lies in the left cap, clear of the text.
        EXPECT_EQ(bits[image->GetHeight() / 2 * width + 1], kRibbonRed);
        int white = 0;
        for (int i = 0; i < width * image->GetHeight(); ++i) white += bits[i] == 0xFFFFFFFF;
        // Only fully white pixels count, not blended glyph edges. The bound grows with the area:
        // 20 at scale 1, 80 at scale 2.
        EXPECT_GT(white, 20 * c.scale * c.scale);
    }
}

TEST_F(AppStorePriceLabelTest, ASecondInitChangesNothingAndReleaseLetsTheNextBuildAgain) {
    AppStorePriceLabel::Init("Arial-BoldMT", 15, "$", 2.99, kUsDollars);
    Vilo::DeviceImage* first = AppStorePriceLabel::GetNoAdsImage();
    ASSERT_NE(first, nullptr);
    const int width = first->GetWidth();
    // Every argument differs from the first call, so a rebuild would show in the pointer or the
    // width.
    AppStorePriceLabel::Init("DejaVuSans", 40, "€", 123456.78, kEuros);
    EXPECT_EQ(AppStorePriceLabel::GetNoAdsImage(), first);
    EXPECT_EQ(first->GetWidth(), width);

    AppStorePriceLabel::Release();
    EXPECT_EQ(AppStorePriceLabel::GetNoAdsImage(), nullptr);
    EXPECT_EQ(AppStorePriceLabel::GetPokerLabel(), nullptr);
    AppStorePriceLabel::Init("Arial-BoldMT", 15, "$", 123456.78, kUsDollars);
    ASSERT_NE(AppStorePriceLabel::GetNoAdsImage(), nullptr);
    EXPECT_GT(AppStorePriceLabel::GetNoAdsImage()->GetWidth(), width);
}

TEST_F(AppStorePriceLabelTest, WithoutTheRibbonImageTheLabelIsKeptWithoutAFrameworkImage) {
    // Only the scale 1 file goes. The @2x file stays, and the null image below shows that it does
    // not stand in at this scale.
    ASSERT_TRUE(hostkit::fs::Remove(roots.Content() + "/ribon.png").ok());
    AppStorePriceLabel::Init("Arial-BoldMT", 15, "$", 2.99, kUsDollars);
    EXPECT_NE(AppStorePriceLabel::GetNoAdsLabel(), nullptr);
    EXPECT_EQ(AppStorePriceLabel::GetNoAdsImage(), nullptr);
    EXPECT_EQ(AppStorePriceLabel::GetPokerLabel(), nullptr);
    // Built once: the ribbon arriving later changes nothing until a release.
    WriteRibbon("ribon.png", 48, 28);
    AppStorePriceLabel::Init("Arial-BoldMT", 15, "$", 2.99, kUsDollars);
    EXPECT_EQ(AppStorePriceLabel::GetNoAdsImage(), nullptr);
}

} // namespace
} // namespace gametest
