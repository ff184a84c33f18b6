// The built-in consent form as the browser engine shows it, loaded as the
// consent view loads it: its notice fits the player, and the terms and the
// privacy policy it names open inside the form from the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "hostkit/fs/Fs.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace {

using hostkit::testing::Evaluate;
using hostkit::testing::WaitFor;

// The form's commands are the host's: navigations to them are cancelled.
struct FormHost : hostkit::web::Delegate {
    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType, const std::string& url) override {
        return url.rfind("consent:", 0) == 0 ? hostkit::web::Policy::Cancel : hostkit::web::Policy::Allow;
    }
};

class ConsentFormTest : public ::testing::Test {
protected:
    ConsentFormTest() {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT_DIR"), roots.Data());
    }
    ~ConsentFormTest() override { hostkit::testing::Reset(); }

    // The form shown with the notice page due, as at a first start or to a
    // player who accepted older terms.
    std::unique_ptr<hostkit::web::WebView> ShowNotice(bool seenBefore) {
        return Show({{"show_terms_update", true}, {"notice_seen", seenBefore}, {"show_ads_consent", true}});
    }
    // The form shown over a screen of the size with the configuration's pages.
    std::unique_ptr<hostkit::web::WebView> Show(nlohmann::json info, int width = 1024, int height = 768) {
        auto platform = ulqcentralservices::createPlatformIOS([] { return nullptr; });
        std::string url;
        platform->defaultConsentForm(url, nullptr);
        const std::optional<hostkit::fs::Bytes> html = hostkit::fs::ReadFile(url.substr(7));
        EXPECT_TRUE(html);
        hostkit::web::Config config;
        config.transparent = true; // as the consent view shows it, over the game
        auto view = std::make_unique<hostkit::web::WebView>(config);
        view->SetDelegate(&host);
        view->SetFrame({0, 0, float(width), float(height)});
        hostkit::ui::Window::Key().AddSubview(&view->View());
        view->LoadHTML(std::string(html->begin(), html->end()), "file://" + hostkit::fs::ContentDir() + "/");
        EXPECT_TRUE(WaitFor([&] { return Evaluate(*view, "typeof setUpConsentDialog") == "\"function\""; }));
        info["consent_form_url"] = url;
        info["app_name"] = "Quorvin";
        const nlohmann::json argument = {{"args", {{"info", info.dump()}}}};
        Evaluate(*view, "setUpConsentDialog(" + argument.dump() + ")");
        EXPECT_TRUE(hostkit::testing::WaitForPaint(*view));
        return view;
    }
    // The texts of the elements the selector finds that show.
    static std::string Shown(hostkit::web::WebView& view, const std::string& selector) {
        return Evaluate(view, "Array.from(document.querySelectorAll('" + selector +
                                  "')).filter(function(e) { return e.offsetParent !== null; })"
                                  ".map(function(e) { return e.textContent.trim(); }).join(' | ')")
            .value_or("<no answer>");
    }
    // The reader's page as the player sees it: its address, and whether the
    // frame it opens in shows a document's heading (drawn in the form's
    // brown, which the reader page itself does not show).
    static std::string ReaderAddress(hostkit::web::WebView& view) {
        return Evaluate(view, "document.getElementById('document').src").value_or("<no answer>");
    }
    static bool ReaderShowsAHeading(hostkit::web::WebView& view) {
        const std::optional<hostkit::ui::Rect> box = hostkit::testing::ElementOnScreen(view, "#document");
        if (!box) return false;
        std::vector<uint8_t> pixels(1024 * 768 * 4, 255);
        hostkit::ui::Draw(view.View(), {pixels.data(), 1024, 768}, 1.0f);
        for (int y = int(box->y); y < int(box->y + box->h); ++y)
            for (int x = int(box->x); x < int(box->x + box->w); ++x) {
                const uint8_t* p = &pixels[size_t(y * 1024 + x) * 4];
                if (std::abs(p[0] - 0x7a) < 8 && std::abs(p[1] - 0x3b) < 8 && std::abs(p[2] - 0x12) < 8) return true;
            }
        return false;
    }

    hostkit::testing::TempRoots roots;
    FormHost host;
};

TEST_F(ConsentFormTest, AFirstStartIsWelcomedToTheTermsAndAReturningPlayerToldTheyChanged) {
    for (const bool seenBefore : {false, true}) {
        SCOPED_TRACE(seenBefore ? "accepted older terms" : "first start");
        auto view = ShowNotice(seenBefore);
        EXPECT_EQ(Shown(*view, ".page.shown h1"), seenBefore ? "\"Our terms have changed\"" : "\"Welcome to Quorvin\"");
        EXPECT_EQ(Shown(*view, ".page.shown a"), "\"Terms of Service | Privacy Policy\"");
        // Round the notice the backdrop dims the game to 45%: white shows as grey 115.
        std::vector<uint8_t> pixels(1024 * 768 * 4);
        const auto dimmed = [&](int x, int y) {
            const uint8_t* p = &pixels[size_t(y * 1024 + x) * 4];
            return std::abs(p[0] - 115) <= 2 && p[0] == p[1] && p[1] == p[2] && p[3] == 255;
        };
        EXPECT_TRUE(WaitFor([&] {
            std::fill(pixels.begin(), pixels.end(), 255);
            hostkit::ui::Draw(view->View(), {pixels.data(), 1024, 768}, 1.0f);
            return dimmed(20, 740) && dimmed(1000, 20);
        })) << "grey " << int(pixels[size_t(740 * 1024 + 20) * 4]);
        view->View().RemoveFromSuperview();
    }
}

TEST_F(ConsentFormTest, TheTermsAndThePrivacyPolicyOpenInsideTheFormAndBackReturnsToTheNotice) {
    auto view = ShowNotice(false);
    for (const auto& [link, page, title] : {std::tuple{"#terms_link", "terms.html", "<title>Terms of Service</title>"},
                                            std::tuple{"#privacy_link", "privacy.html", "<title>Privacy Policy</title>"}}) {
        SCOPED_TRACE(link);
        const std::string address = "file://" + hostkit::fs::ContentDir() + "/UlqCentralServices.bundle/" + page;
        const std::optional<hostkit::fs::Bytes> document = hostkit::fs::ReadFile(address.substr(7));
        ASSERT_TRUE(document) << "a page of the content";
        EXPECT_NE(std::string(document->begin(), document->end()).find(title), std::string::npos);
        ASSERT_TRUE(hostkit::testing::Tap(*view, link));
        EXPECT_TRUE(WaitFor([&] { return ReaderAddress(*view) == "\"" + address + "\"" && ReaderShowsAHeading(*view); }))
            << ReaderAddress(*view);
        EXPECT_EQ(Shown(*view, ".page.shown button"), "\"Back\"");
        ASSERT_TRUE(hostkit::testing::Tap(*view, ".page.shown button"));
        EXPECT_TRUE(WaitFor([&] { return Shown(*view, ".page.shown button") == "\"Accept\""; }));
    }
    view->View().RemoveFromSuperview();
}

// Each page's card takes the same share of the screen at every screen size,
// its text growing with it, as the game's dialogs do: the card's cream and
// its heading's ink measured on the drawn pixels.
TEST_F(ConsentFormTest, ItsCardsTakeTheSameShareOfTheScreenAtEveryScreenSize) {
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        void Add(int x, int y) {
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
        int Width() const { return right - left + 1; }
        int Height() const { return bottom - top + 1; }
    };
    const auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8;
    };
    for (const char* page : {"show_terms_update", "show_age_gate"}) {
        SCOPED_TRACE(page);
        double cardWidth = 0, cardHeight = 0, headingHeight = 0; // shares of the 1024x768 screen
        for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{800, 600}, std::pair{1600, 1200}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            auto view = Show({{page, true}}, width, height);
            std::vector<uint8_t> pixels(size_t(width) * height * 4);
            Box card, heading;
            ASSERT_TRUE(WaitFor([&] {
                std::fill(pixels.begin(), pixels.end(), 255);
                hostkit::ui::Draw(view->View(), {pixels.data(), width, height}, 1.0f);
                card = heading = Box{};
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                        if (near(p, 0xfb, 0xf7, 0xee)) card.Add(x, y);
                        if (near(p, 0x7a, 0x3b, 0x12)) heading.Add(x, y);
                    }
                return card.right > 0 && heading.right > 0;
            }));
            if (width == 1024) {
                cardWidth = card.Width() / 1024.0, cardHeight = card.Height() / 768.0;
                headingHeight = heading.Height() / 768.0;
                EXPECT_NEAR(card.Width(), 616, 4); // 560 wide inside its rims
            }
            EXPECT_NEAR(card.Width(), cardWidth * width, 0.01 * width);
            EXPECT_NEAR(card.Height(), cardHeight * height, 0.01 * height);
            EXPECT_NEAR(heading.Height(), headingHeight * height, 2 + 0.005 * height);
            EXPECT_NEAR(card.left + card.Width() / 2.0, width / 2.0, 2) << "in the middle";
            view->View().RemoveFromSuperview();
        }
    }
}

} // namespace
