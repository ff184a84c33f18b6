#include "platforms/ios/ulqads/AdNetworks/UlqAdsAnzu.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsNativeAdManager.h"
#include "platforms/ios/ulqads/UlqAdsProxy.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

#include "hostkit/adsim/Anzu.h"
#include "hostkit/record/Record.h"

#include <memory>
#include <mutex>
#include <random>
#include <vector>
#include <nlohmann/json.hpp>

namespace ulqads::testing {
namespace {

namespace anzu = hostkit::adsim::anzu;
namespace adsim = hostkit::adsim;

class NativeAdTest : public AdsTest {
protected:
    NativeAdTest() {
        adsim::testing::Reset();
        hostkit::log::Capture(true);
        roots.WriteContent("Info.json", R"({"CFBundleIdentifier":"com.example.game"})");
    }
    ~NativeAdTest() override {
        Settle();
        adsim::testing::Reset();
    }
    // Sets the component up through the first privacy status, with a manager behind the proxy.
    std::shared_ptr<UlqAdsAdvertisingBase> Start(const std::string& method = "engine", bool debug = true) {
        proxy = std::make_shared<UlqAdsProxy>();
        proxy->setDelegate(delegate);
        UlqAdsAnzu::initialize("anzu-key", "qv3ads", method, debug, proxy)(UlqAdsPrivacyStatus{});
        return proxy->getConnection();
    }
    std::vector<hostkit::record::Call> Calls(const std::string& name) const {
        std::vector<hostkit::record::Call> calls;
        for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.anzu"))
            if (c.name == name) calls.push_back(c);
        return calls;
    }

    std::shared_ptr<UlqAdsProxy> proxy;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(NativeAdTest, FirstPrivacyStatusSetsTheComponentUpOnceWithTheRightVersion) {
    auto manager = Start();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Calls("initialize").size(), 1u);
    EXPECT_EQ(Calls("initialize")[0].args.Find("appKey")->AsText(), "<redacted>");
    EXPECT_TRUE(UlqAdsAnzu::sharedInstance().mediaSourceEngine());
    EXPECT_FALSE(UlqAdsAnzu::sharedInstance().mediaSourceRGBA32());
    EXPECT_TRUE(manager->isLoaded("nativeAd", "anything", Json()));

    adsim::testing::Reset();
    hostkit::record::Clear();
    hostkit::settings::Override("sim.ads.anzu.version", 5.2);
    Start();
    EXPECT_TRUE(Calls("initialize").empty()) << "another version is never initialised";
}

TEST_F(NativeAdTest, LoadCreatesTheChannelFromTheExtra) {
    auto manager = Start();
    manager->load("nativeAd", "board", Json{{"Width", 512}, {"height", 256}, {"video", true}, {"ASTC", true}});
    manager->load("nativeAd", "wall", Json{{"width", 8}});
    manager->load("nativeAd", "none", Json());
    std::vector<hostkit::record::Call> created = Calls("createChannel");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].args.Find("width")->AsInt(), 512);
    EXPECT_EQ(created[0].args.Find("height")->AsInt(), 256);
    EXPECT_EQ(created[0].args.Find("permissions")->AsInt(), 3076);
    EXPECT_TRUE(created[0].args.Find("shrinkToFit")->AsBool());
    EXPECT_EQ(created[1].args.Find("permissions")->AsInt(), 2) << "image content without video";
    EXPECT_EQ(LogLinesWith("Parameters for creating Channel missing").size(), 1u);
}

TEST_F(NativeAdTest, TextureContentReachesTheGameWithThePixels) {
    auto manager = Start();
    manager->load("nativeAd", "board", Json{{"width", 4}, {"height", 2}});
    Settle();
    std::vector<UlqAdsPlacementEvent> events = delegate->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, "contentUpdated");
    ASSERT_TRUE(events[0].textureInfo);
    EXPECT_EQ(events[0].textureInfo->width, 4);
    EXPECT_EQ(events[0].textureInfo->height, 2);
    EXPECT_EQ(events[0].textureInfo->size, 32);
    EXPECT_FLOAT_EQ(static_cast<float>(events[0].textureInfo->aspectRatio), 2.0f);
    // The component keeps the callback and the SDK calls it on its own
    // threads, also after this test: it holds what it fills.
    struct Received {
        std::mutex mutex;
        std::vector<uint8_t> pixels;
    };
    auto received = std::make_shared<Received>();
    const auto size = events[0].textureInfo->size;
    events[0].textureInfo->getPixelData([received, size](const uint8_t* pixels) {
        std::lock_guard lock(received->mutex);
        received->pixels.assign(pixels, pixels + size);
    });
    Settle();
    {
        std::lock_guard lock(received->mutex);
        EXPECT_EQ(received->pixels, anzu::TestTexture());
    }
    EXPECT_EQ(Calls("requestTextureUpdate").size(), 1u);
}

TEST_F(NativeAdTest, EmptyChannelGivesDefaultContentAndBadNumbersAreDropped) {
    auto manager = Start();
    hostkit::settings::Override("sim.ads.anzu.empty", true);
    manager->load("nativeAd", "board", Json{{"width", 4}});
    Settle();
    const int64_t id = Calls("createChannel").empty() ? 0 : 1;
    ASSERT_EQ(id, 1);
    ASSERT_EQ(delegate->Events().size(), 1u);
    const UlqAdsPlacementEvent loaded = delegate->Events()[0];
    EXPECT_EQ(loaded.status, "loadFinished");
    EXPECT_EQ(loaded.placement, "board");
    ASSERT_TRUE(loaded.textureInfo);
    EXPECT_EQ(loaded.textureInfo->width, 0);
    EXPECT_EQ(LogLinesWith("Got empty channel: 1").size(), 1u);

    for (const char* text : {R"({"type":"placement","subtype":"empty","data":"99999999999999999999999"})",
                             R"({"type":"placement","subtype":"empty","data":"7x"})",
                             R"({"type":"texture","subtype":"info","data":"{\"id\":1,\"token\":-1}"})",
                             R"({"type":"texture","subtype":"info","data":"{nope"})",
                             R"({"type":"texture","subtype":"info","data":{"id":1}})",
                             R"({"type":"texture"})", R"({"type":7})", R"([1,2])", "not json"})
        anzu::testing::SendMessage(text);
    Settle();
    EXPECT_EQ(delegate->Events().size(), 1u);
    EXPECT_EQ(LogLinesWith("invalid json").size(), 2u);
}

TEST_F(NativeAdTest, RegulationsAreLoggedAsReceived) {
    Start("rgba32", false);
    const std::string text = R"({"type":"status","subtype":"regulations","data":"%s %@ %n"})";
    anzu::testing::SendMessage(text);
    Settle();
    EXPECT_EQ(LogLinesWith("regulations"), std::vector<std::string>{text});
}

TEST_F(NativeAdTest, DestroyAndVisibilityUseTheChannel) {
    auto manager = Start();
    manager->load("nativeAd", "board", Json{{"width", 4}});
    manager->show("nativeAd", "board", Json{{"screenSum", 0.5}});
    std::vector<hostkit::record::Call> scores = Calls("setVisibilityScore");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_DOUBLE_EQ(scores[0].args.Find("screenSum")->AsDouble(), 0.5);
    EXPECT_DOUBLE_EQ(scores[0].args.Find("planeSum")->AsDouble(), 0.0);
    manager->discard("nativeAd", "board", Json());
    manager->discard("nativeAd", "unknown", Json());
    Settle();
    EXPECT_EQ(Calls("removeChannel").size(), 1u);
    std::vector<std::string> finished;
    for (const UlqAdsPlacementEvent& e : delegate->Events())
        if (e.status == "showFinished") finished.push_back(e.placement);
    EXPECT_EQ(finished, (std::vector<std::string>{"board", "unknown"}));
}

TEST_F(NativeAdTest, RandomMessagesNeverCrash) {
    Start();
    std::mt19937 random(27);
    const char* types[] = {"status", "placement", "texture", "other"};
    const char* subtypes[] = {"regulations", "empty", "info", "error", "complete", "x"};
    for (int i = 0; i < 200; ++i) {
        Json data;
        switch (random() % 4) {
        case 0: data = std::to_string(static_cast<int64_t>(random()) - (1ll << 31)); break;
        case 1: data = Json{{"id", static_cast<int64_t>(random())}, {"token", -1}}.dump(); break;
        case 2: data = static_cast<double>(random()) * 1e300; break;
        default: data = std::string(random() % 40, '{');
        }
        anzu::testing::SendMessage(
            Json{{"type", types[random() % 4]}, {"subtype", subtypes[random() % 6]}, {"data", data}}.dump());
    }
    Settle();
    SUCCEED();
}

} // namespace
} // namespace ulqads::testing
