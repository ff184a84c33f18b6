// Image ads on a loopback server: the picture download and what counts as
// loaded, the ad on screen, tracking of views, clicks and actions, and the
// ways it closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/pellin/MarketingIOSPellinViewController.h"
#include "game/services/pellin/PellinImageNativeAdManager.h"
#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/tests/ImageAdStage.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using Tandrel::ServicePlatform::IAd;
using Tandrel::ServicePlatform::PellinImageNativeAdManager;
using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// Sets only the status and the body; other fields of Reply keep their defaults. A route that needs
// more, such as hold, sets it on the result.
Reply Answer(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The manager's callbacks are plain function pointers, so their lambdas cannot capture the fixture
// and write to these globals instead. They outlive a test, which is why the fixture's constructor
// clears them.
std::vector<std::string> gActions;
std::vector<std::string> gViews;

class ImageAdTest : public hostkit::testing::HostTest {
protected:
    ImageAdTest() {
        server.Route("GET", "/a.png", Answer(200, ImageAdStage::Png()));
        // The body is a valid picture, so only the status can make this load fail. The text route
        // below is the reverse: status 200 with a body that does not decode.
        server.Route("GET", "/missing.png", Answer(404, ImageAdStage::Png()));
        server.Route("GET", "/text.png", Answer(200, "not a picture"));
        for (const char* path : {"/v", "/c", "/act"}) server.Route("POST", path, Answer(200, ""));
        // Made in the constructor's body, when the stage member already exists: the stage has to
        // be there before the manager.
        manager = std::make_shared<PellinImageNativeAdManager>();
        gActions.clear();
        gViews.clear();
    }
    ~ImageAdTest() override {
        manager.reset();
        // The log level is static and one test raises it to debug. Putting it back here covers a
        // test that stops early too.
        Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogWarn);
    }

    // Without an action the key is still there, with an empty value. The three tracking addresses
    // lead to the loopback server, so Posts() can see which of them were used.
    std::map<std::string, std::string> Payload(const std::string& asset, const std::string& action = "") {
        return {{"adProvider", "pellin"}, {"asset", asset}, {"action", action},
                {"view_track", server.Url("/v")}, {"click_track", server.Url("/c")},
                {"action_track", server.Url("/act")}};
    }

    // A new ad of the payload, loaded; the outcomes heard.
    std::vector<bool> Load(const std::map<std::string, std::string>& payload) {
        ad = manager->CreateAd(payload);
        std::vector<bool> outcomes;
        // The callback writes to a local by reference, so the run loop must go idle before this
        // method returns. A result of {true} also means that the load reported just once.
        ad->LoadAd([&outcomes](bool loaded) { outcomes.push_back(loaded); });
        hostkit::runloop::testing::RunUntilIdle();
        return outcomes;
    }

    // Shows the ad; counts its closes.
    bool Show() {
        // The click function fails the test, so each tap made after this Show() also checks that a
        // click is reported through the action callback and not here.
        return ad->Show([this] { ++closes; }, [] { ADD_FAILURE() << "the click function is not called"; });
    }

    // The paths posted to, sorted (concurrent posts arrive in any order).
    std::vector<std::string> Posts() {
        // Tracking posts may still be on their way; without this turn of the run loop they could
        // be missed.
        hostkit::runloop::testing::RunUntilIdle();
        std::vector<std::string> paths;
        // The server's log covers the whole test, so the result adds up: "/v" from the show is
        // still listed after a tap adds "/act" and "/c". Picture downloads are GETs and are left
        // out.
        for (const auto& request : server.Requests())
            if (request.method == "POST") {
                paths.push_back(request.target);
                EXPECT_EQ(request.body, "");
                // Image ads post without the networker's JSON header.
                EXPECT_NE(request.Header("Content-type"), "application/json");
            }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Members are built in this order: the stage first, from the base class's roots, then root,
    // which refers into it. Moving root above stage would bind it to an object not yet built.
    ImageAdStage stage{roots};
    hostkit::ui::ViewController& root = stage.root;
    LoopbackServer server;
    std::shared_ptr<PellinImageNativeAdManager> manager;
    std::shared_ptr<IAd> ad;
    int closes = 0;
};

TEST_F(ImageAdTest, OnlyAPictureThatArrivedAndDecodedCountsAsLoaded) {
    struct Case {
        const char* name;
        std::string asset;
        bool loaded;
        // Whether the loopback server saw a request. The closed port is false because that attempt
        // goes to another port.
        bool fetched;
    };
    const Case cases[] = {
        {"picture", server.Url("/a.png"), true, true},
        {"404", server.Url("/missing.png"), false, true},
        {"no picture", server.Url("/text.png"), false, true},
        {"closed port", "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/a.png", false, false},
        {"local file", "file:///etc/hosts", false, false},
        {"no asset", "", false, false},
    };
    // The rows share one manager, so a failed load must also not pass for loaded because of the
    // picture that the first row fetched.
    for (const Case& c : cases) {
        const size_t before = server.Requests().size();
        std::map<std::string, std::string> payload = Payload(c.asset);
        // Erased so that the last row has no "asset" key at all, instead of an empty value.
        if (c.asset.empty()) payload.erase("asset");
        EXPECT_EQ(Load(payload), std::vector<bool>{c.loaded}) << c.name;
        EXPECT_EQ(ad->IsAdLoaded(), c.loaded) << c.name;
        EXPECT_EQ(server.Requests().size() > before, c.fetched) << c.name;
        EXPECT_EQ(ImageAdStage::AdOnScreen(), std::optional<double>(0.0)) << c.name; // waiting, transparent
    }
    // An ad that did not load closes at once when shown, unseen and untracked.
    EXPECT_FALSE(Show());
    EXPECT_EQ(closes, 1);
    // No value means that the view has left the window, unlike the 0.0 above, where it is there
    // but transparent.
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::nullopt);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(ImageAdTest, ATapOnTheAdTracksAndAWebActionClosesIt) {
    manager->SetActionCallback([](const char* action) { gActions.push_back(action); });
    manager->SetViewCallback([](const char* tag) { gViews.push_back(tag); });
    EXPECT_EQ(Load(Payload(server.Url("/a.png"), "https://store.example/app")), std::vector<bool>{true});
    EXPECT_TRUE(Show());
    MarketingIOSPellinViewController& controller = manager->ViewController();
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::optional<double>(1.0));
    EXPECT_EQ(root.Presented(), &controller);
    // The width of the picture from ImageAdStage::Png(), which is 3 by 2, so the button shows the
    // downloaded image.
    EXPECT_EQ(controller.assetView->BackgroundImage(hostkit::ui::ControlState::Normal)->width, 3);
    // This text is not in the payload: the view callback gets a tag of the manager's own.
    EXPECT_EQ(gViews, std::vector<std::string>{"MainMenu_IronSource"});
    EXPECT_EQ(Posts(), std::vector<std::string>{"/v"});

    controller.assetView->Tap();
    // Checked without turning the run loop: the action, the close and the view's removal are all
    // done when Tap() returns. Only the posts need the loop, which Posts() turns.
    EXPECT_EQ(gActions, std::vector<std::string>{"https://store.example/app"});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::nullopt);
    EXPECT_EQ(root.Presented(), nullptr);
    EXPECT_EQ(Posts(), (std::vector<std::string>{"/act", "/c", "/v"}));
}

TEST_F(ImageAdTest, AnOtherActionStaysUpUntilTheCloseButton) {
    manager->SetActionCallback([](const char* action) { gActions.push_back(action); });
    // "level:7" is not a web address, so the tap is reported and tracked as usual but leaves the
    // ad up.
    Load(Payload(server.Url("/a.png"), "level:7"));
    EXPECT_TRUE(Show());
    MarketingIOSPellinViewController& controller = manager->ViewController();
    controller.assetView->Tap();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::optional<double>(1.0));
    // A second show while it is up presents nothing more.
    EXPECT_FALSE(Show());
    // One "/v" although Show() was called twice: the refused second show is not tracked as another
    // view.
    EXPECT_EQ(Posts(), (std::vector<std::string>{"/act", "/c", "/v"}));
    // Back in the foreground, a showing ad says it resumes.
    Tandrel::ServicePlatform::PellinLog::SetLogLevel(Tandrel::ServicePlatform::kLogDebug);
    hostkit::log::Capture(true);
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    EXPECT_EQ(hostkit::log::Take(),
              (std::vector<hostkit::log::Line>{{hostkit::log::Stream::System, "DEBUG: Pellin: resuming ad."}}));
    controller.close->Tap();
    // The close button reports through the same callback as a tap, with "dismissed" in place of
    // the payload's action.
    EXPECT_EQ(gActions, (std::vector<std::string>{"level:7", "dismissed"}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ImageAdStage::AdOnScreen(), std::nullopt);
    EXPECT_FALSE(controller.showed());
    // Throws away anything logged while closing, so the check below sees only what the second
    // notification prints.
    hostkit::log::Take();
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    EXPECT_TRUE(hostkit::log::Take().empty());
}

TEST_F(ImageAdTest, TheNewestAdsPayloadIsLoadedAndTracked) {
    Load(Payload(server.Url("/a.png")));
    auto payload = Payload(server.Url("/a.png"), "https://x.example/");
    payload["view_track"] = "ftp://127.0.0.1/v"; // not a web address: not posted
    // This ad's own asset would fail to decode. The {true} heard from its load below therefore
    // shows that the payload of the ad made after it was used.
    auto older = manager->CreateAd(Payload(server.Url("/text.png")));
    ad = manager->CreateAd(payload);
    std::vector<bool> outcomes;
    older->LoadAd([&](bool loaded) { outcomes.push_back(loaded); }); // loads the newest payload
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(older->Show([this] { ++closes; }, nullptr));
    // The older ad's payload has a valid "/v", so an empty list shows that the view was tracked
    // with the newest payload, whose ftp address is skipped.
    EXPECT_TRUE(Posts().empty());
    manager->ViewController().assetView->Tap();
    // The older payload has no action; the close comes from the newest one's web address.
    EXPECT_EQ(closes, 1);
}

// The held reply fixes the order: the request is under way, the ad and the manager are dropped,
// and only then does Release() let the picture through.
TEST_F(ImageAdTest, AManagerGoneWhileItsPictureIsOnTheWayHearsNothing) {
    server.Route("GET", "/slow.png", [](const hostkit::testing::LoggedRequest&) {
        Reply reply = Answer(200, ImageAdStage::Png());
        reply.hold = true;
        return reply;
    });
    ad = manager->CreateAd(Payload(server.Url("/slow.png")));
    bool heard = false;
    ad->LoadAd([&](bool) { heard = true; });
    ad.reset();
    manager.reset();
    server.Release();
    // Gives the late picture its chance to be delivered; without this the check below would pass
    // without testing anything.
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_FALSE(heard);
}

} // namespace
} // namespace pellintest
