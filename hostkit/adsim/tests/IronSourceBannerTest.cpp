/*
 * Checks the simulated banner side of the SDK: how a load is answered, who owns the resulting
 * view, which player actions reach the delegate, and how creatives are read from content. A shared
 * delegate turns callbacks into texts and keeps the latest view, which the tests then inspect or
 * destroy. Callbacks are dispatched, so a check on them follows Settle(), and with a latency set
 * it also follows an advance of the simulated clock.
 */
#include "hostkit/adsim/IronSourceBanner.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Png.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hostkit::adsim::ironsource {
namespace {

// Nothing here is locked, so the tests look at calls only after Settle(). The banner member is
// overwritten by each load and keeps its view alive even after DestroyBanner().
struct Heard : BannerDelegate {
    std::vector<std::string> calls;
    std::shared_ptr<BannerView> banner;
    void bannerDidLoad(const std::shared_ptr<BannerView>& view) override {
        banner = view;
        // The name comes from the requested size but the numbers from the view's frame, so "loaded
        // BANNER 320x50" also proves that the frame was given that size.
        calls.push_back("loaded " + view->Size().description + " " + std::to_string(int(view->frame.w)) + "x" +
                        std::to_string(int(view->frame.h)));
    }
    void bannerDidFailToLoad(const Error& e) override {
        calls.push_back("failed " + std::to_string(e.code) + " " + e.description);
    }
    void didClickBanner() override { calls.push_back("click"); }
    void bannerWillPresentScreen() override { calls.push_back("present"); }
    void bannerDidShow() override { calls.push_back("shown"); }
    void bannerDidDismissScreen() override { calls.push_back("dismiss"); }
    void bannerWillLeaveApplication() override { calls.push_back("leave"); }
};

class IronSourceBannerTest : public hostkit::testing::HostTest {
protected:
    IronSourceBannerTest() {
        adsim::testing::Reset();
        // Member initializers run before the constructor's body, so the delegate declared below
        // already exists here.
        SetBannerDelegate(heard);
    }
    ~IronSourceBannerTest() override { adsim::testing::Reset(); }
    static void Settle() { ASSERT_TRUE(dispatch::testing::Drain()); }
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    ui::ViewController root;
};

TEST_F(IronSourceBannerTest, LoadsAnswerFromTheQueueThenTheSettingsAfterTheLatency) {
    settings::Override("sim.ads.ironsource.latencyMs", 400);
    settings::Override("sim.ads.ironsource.errorCode", 509);
    settings::Override("sim.ads.ironsource.errorMessage", "No ads to show");
    // The three scripted outcomes are used up in order by the first three rows of the table.
    Network().ScriptLoad("banner", LoadOutcome::FilledBy("ironSource"));
    Network().ScriptLoad("banner", LoadOutcome::Failed(520, "Internet unavailable"));
    Network().ScriptLoad("banner", LoadOutcome::Unanswered());
    // The rows depend on their order. Row 1 loads although its setting says no fill and row 2
    // fails although its setting says fill, because the queue answers first. Rows 4 and 5 follow
    // the setting. The last two would be filled, but a missing view controller or a zero width
    // fails them with 606 instead of the configured 509.
    const struct {
        BannerSize size;
        ui::ViewController* controller;
        bool fill; // the setting, once the queue is empty
        std::vector<std::string> calls;
    } cases[] = {
        {{"RECTANGLE", 300, 250}, &root, false, {"loaded RECTANGLE 300x250", "shown"}},
        {{"BANNER", 320, 50}, &root, true, {"failed 520 Internet unavailable"}},
        {{"BANNER", 320, 50}, &root, true, {}}, // never answers
        {{"BANNER", 320, 50}, &root, false, {"failed 509 No ads to show"}},
        {{"BANNER", 320, 50}, &root, true, {"loaded BANNER 320x50", "shown"}},
        {{"BANNER", 320, 50}, nullptr, true, {"failed 606 Banner load failed"}},
        {{"TINY", 0, 50}, &root, true, {"failed 606 Banner load failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.description + (c.controller ? "" : " without a view controller"));
        settings::Override("sim.ads.ironsource.fill", c.fill);
        // Cleared for each row, so an answer arriving late from the row before would show up as an
        // extra call.
        heard->calls.clear();
        LoadBanner(c.controller, c.size);
        Settle();
        EXPECT_TRUE(heard->calls.empty()) << "nothing before the latency";
        clock::testing::Advance(400);
        Settle();
        EXPECT_EQ(heard->calls, c.calls);
    }
    const std::vector<record::Call> loads = record::Calls("sim.ads.ironsource");
    // Rejected and unanswered loads are recorded too, so there is one record for each row.
    ASSERT_EQ(loads.size(), std::size(cases));
    EXPECT_EQ(loads[0].name, "loadBanner");
    EXPECT_EQ(loads[0].args, Value(Dict{{"description", Value("RECTANGLE")}, {"width", Value(300)}, {"height", Value(250)}}));
}

TEST_F(IronSourceBannerTest, TheSdkHoldsEachBannerUntilItIsDestroyedOnce) {
    LoadBanner(&root, {"BANNER", 320, 50});
    Settle();
    // Copied now because the next load replaces heard->banner.
    const std::shared_ptr<BannerView> first = heard->banner;
    LoadBanner(&root, {"BANNER", 320, 50});
    Settle();
    const std::shared_ptr<BannerView> second = heard->banner;
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Serial(), 1);
    EXPECT_EQ(second->Serial(), 2);
    // A second load does not replace the first banner: both stay live, in the order they were
    // loaded.
    EXPECT_EQ(sim::LiveBanners(), (std::vector<std::shared_ptr<BannerView>>{first, second}));

    root.view()->AddSubview(first.get());
    // Drops the records of the two loads, so the count below covers the destroy calls alone. Three
    // are made, but the repeated one and the null one leave no record.
    record::Clear();
    DestroyBanner(first);
    DestroyBanner(first); // a second release is ignored
    DestroyBanner(nullptr);
    EXPECT_EQ(first->Superview(), nullptr) << "a destroyed banner leaves the screen";
    EXPECT_EQ(sim::LiveBanners(), std::vector<std::shared_ptr<BannerView>>{second});
    const std::vector<record::Call> calls = record::Calls("sim.ads.ironsource");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "destroyBanner");
    // The record names the banner by its serial, here 1 for the first one loaded.
    EXPECT_EQ(calls[0].args, Value(1));
}

TEST_F(IronSourceBannerTest, ThePlayersActionsReachTheDelegateOnlyWithABannerOnScreen) {
    // Without a banner these report false, and the delegate hears nothing even once the queue is
    // drained.
    EXPECT_FALSE(sim::ClickBanner());
    EXPECT_FALSE(sim::LeaveApplicationFromBanner());
    Settle();
    EXPECT_TRUE(heard->calls.empty());

    LoadBanner(&root, {"BANNER", 320, 50});
    Settle();
    // Forgets "loaded" and "shown", so that only the player's actions are compared.
    heard->calls.clear();
    EXPECT_TRUE(sim::PresentBannerScreen());
    EXPECT_TRUE(sim::DismissBannerScreen());
    EXPECT_TRUE(sim::LeaveApplicationFromBanner());
    Settle();
    EXPECT_EQ(heard->calls, (std::vector<std::string>{"present", "dismiss", "leave"}));

    DestroyBanner(heard->banner);
    // The delegate still holds the view, but a destroyed banner no longer counts as being on
    // screen.
    EXPECT_FALSE(sim::ClickBanner());
}

// The creatives of the simulator's content take turns; each shows its
// picture and its line, and a tap on the banner is a click that opens its
// landing page (recorded, not fetched) until its Close button is tapped.
TEST_F(IronSourceBannerTest, ABannerShowsItsCreativeAndATapOpensItsLandingUntilClosed) {
    // Four bytes for each pixel: 4 x 3 pixels need 48 bytes.
    const ui::Picture red{4, 3, std::vector<uint8_t>(4 * 3 * 4, 0xff)};
    const std::vector<uint8_t> png = ui::EncodePng(red);
    roots.WriteContent("ads/one.png", std::string(png.begin(), png.end()));
    // The second creative names a picture that is never written, which gives a banner with its
    // text alone.
    roots.WriteContent("host/adsim/banners.json",
                       R"([{"picture": "ads/one.png", "text": "Tea by the lake", "landing": "https://tea.example/"},)"
                       R"( {"picture": "ads/none.png", "text": "Maps for hikes", "landing": "https://maps.example/"}])");
    // Depth-first search that tries the view itself before its children and returns null when no
    // name matches. It goes through a std::function because a lambda cannot name itself to
    // recurse.
    const auto named = [](const ui::View& view, const std::string& name) {
        std::function<const ui::View*(const ui::View&)> find = [&](const ui::View& v) -> const ui::View* {
            if (v.name == name) return &v;
            for (const ui::View* child : v.Children())
                if (const ui::View* found = find(*child)) return found;
            return nullptr;
        };
        return find(view);
    };
    struct Case {
        const char* text;
        bool picture;
        const char* landing;
    };
    // The order of the cases matters: each pass makes one load, and each load takes the next
    // creative in the list.
    for (const Case& c : {Case{"Tea by the lake", true, "https://tea.example/"},
                          Case{"Maps for hikes", false, "https://maps.example/"}}) {
        SCOPED_TRACE(c.text);
        LoadBanner(&root, {"BANNER", 320, 50});
        Settle();
        const ui::View& banner = *heard->banner;
        const auto* text = dynamic_cast<const ui::Label*>(named(banner, "BannerText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.text);
        // A dynamic_cast of a null pointer gives null, so a banner without a picture ends up here
        // as null rather than as an error.
        const auto* picture = dynamic_cast<const ui::ImageView*>(named(banner, "BannerPicture"));
        ASSERT_EQ(picture != nullptr, c.picture);
        if (picture != nullptr) {
            // A 4 x 3 picture scaled to a height of 50 is 50 * 4 / 3, about 66.7 wide, and the
            // text must start no further left than that edge.
            EXPECT_EQ(picture->frame, (ui::Rect{0, 0, 50.0f * 4 / 3, 50})) << "its shape kept at the banner's height";
            EXPECT_LE(picture->frame.w, text->frame.x);
        }

        heard->calls.clear();
        record::Clear();
        auto* tap = dynamic_cast<const ui::Button*>(named(banner, "BannerTap"));
        ASSERT_NE(tap, nullptr);
        // The search returns const pointers, but the view itself was not created const, so casting
        // that away to tap it is allowed.
        const_cast<ui::Button*>(tap)->Tap();
        Settle();
        EXPECT_EQ(heard->calls, (std::vector<std::string>{"click", "present"}));
        const auto calls = record::Calls("sim.ads.ironsource");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "openLanding");
        EXPECT_EQ(calls[0].args, Value(c.landing));
        ASSERT_TRUE(sim::LandingShown());
        EXPECT_TRUE(sim::ClickBanner()); // a click while it is up opens no second one
        Settle();
        EXPECT_EQ(record::Calls("sim.ads.ironsource").size(), 1u);
        ASSERT_TRUE(sim::CloseLanding());
        Settle();
        EXPECT_FALSE(sim::LandingShown());
        // The second click is reported but adds no "present", as the landing page was already up;
        // closing the page adds the one "dismiss".
        EXPECT_EQ(heard->calls, (std::vector<std::string>{"click", "present", "click", "dismiss"}));
        DestroyBanner(heard->banner);
    }
}

// A creative whose field holds anything but a text is left out with a
// warning; the others still take turns, and a list with none left shows no
// banner: the load fails as an unfilled one does.
TEST_F(IronSourceBannerTest, ACreativeThatIsNotWellFormedIsLeftOutAndAListWithNoneLeftShowsNoBanner) {
    const char* good = R"({"text": "Tea by the lake", "landing": "https://tea.example/"})";
    const struct {
        const char* name;
        // A field may be left out, as the good creative does with its picture, but a field that is
        // present must hold a text, so a null landing counts as malformed.
        const char* creative;
    } malformed[] = {
        {"a number for its text", R"({"text": 1})"},
        {"a list for its picture", R"({"picture": ["ads/one.png"], "text": "Maps"})"},
        {"no landing", R"({"text": "Boats", "landing": null})"},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.name);
        for (const bool withGood : {false, true}) {
            // The malformed creative comes first, as in [{"text": 1}, good], so the good one has
            // to be reached past it. The warning below counts creatives from 1.
            const std::string list = std::string("[") + c.creative + (withGood ? std::string(", ") + good : "") + "]";
            roots.WriteContent("host/adsim/banners.json", list);
            heard->calls.clear();
            // Capture must be on before the load, and the lines are taken before it is switched
            // off. Exactly one line is expected, so the good creative may not log anything.
            log::Capture(true);
            LoadBanner(&root, {"BANNER", 320, 50});
            Settle();
            const std::vector<log::Line> lines = log::Take();
            log::Capture(false);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, "ironSource: banner creative 1 of host/adsim/banners.json is not an object of "
                                     "texts; left out");
            if (!withGood) {
                EXPECT_EQ(heard->calls, (std::vector<std::string>{"failed 509 No ads to show"}));
                // The failed load must not leave a view behind in the SDK's list.
                EXPECT_TRUE(sim::LiveBanners().empty());
                continue;
            }
            EXPECT_EQ(heard->calls, (std::vector<std::string>{"loaded BANNER 320x50", "shown"}));
            ASSERT_NE(heard->banner, nullptr);
            EXPECT_EQ(heard->banner->Creative().text, "Tea by the lake");
            // Destroyed here so that the next round's check for no live banners is not met by this
            // one.
            DestroyBanner(heard->banner);
        }
    }
}

} // namespace
} // namespace hostkit::adsim::ironsource
