#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/scheduler.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/tests/FacadeKit.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

namespace ulqcentralservices {
namespace {

using testing::JournalCallback;
using Lines = std::vector<std::string>;

// Forwards lookups to the real tag service but holds each answer until the
// test lets it go, so the virtual clock can move while a reply is "on the way".
class HeldTags : public ITagsExt {
public:
    explicit HeldTags(std::shared_ptr<ITagsExt> inner) : mInner(std::move(inner)) {}
    void getTag(const std::string& n, const std::string& d, ValueCallback v, PayloadCallback p) override {
        mInner->getTag(n, d, std::move(v), std::move(p));
    }
    void start(std::shared_ptr<Scheduler> s, std::weak_ptr<IInternalCallback> c) override {
        scheduler = s;
        mInner->start(s, c);
    }
    void getTagRaw(const std::string& name, const std::string& def, RawCallback callback) override {
        if (name == "SDK_CONFIG_PIN") return mInner->getTagRaw(name, def, std::move(callback));
        asked.fetch_add(1);
        mInner->getTagRaw(name, def, [this, callback](const GetTagOutput& out) { held.Set({callback, out}); });
    }
    void io_getTagLocally(GetTagOutput& out, const std::string& n, const std::string& d) const override {
        mInner->io_getTagLocally(out, n, d);
    }
    void setUserID(const std::string& id) override { mInner->setUserID(id); }
    void setAnalyticsID(const std::string& id) override { mInner->setAnalyticsID(id); }

    // Waits for the count-th held answer and delivers it.
    bool Release(size_t count) {
        auto answer = held.Wait(count);
        if (!answer) return false;
        answer->first(answer->second);
        return true;
    }

    std::atomic<int> asked{0};
    testing::Delivered<std::pair<RawCallback, GetTagOutput>> held;
    std::shared_ptr<Scheduler> scheduler; // the facade's own thread

private:
    std::shared_ptr<ITagsExt> mInner;
};

class TriggerCallback : public IUlqCentralServices::TriggerEventCallback {
public:
    explicit TriggerCallback(std::shared_ptr<testing::Journal> j) : journal(std::move(j)) {}
    void onShowTriggerEvent(const std::string& e) override { journal->Add("game.show " + e); }
    void onDismissTriggerEvent(const std::string& e) override { journal->Add("game.dismiss " + e); }
    std::shared_ptr<testing::Journal> journal;
};

constexpr char kPage[] = "<html><a href='ulqact:///dismiss'>x</a></html>";

class InAppActionTest : public testing::ServerTest {
protected:
    InAppActionTest() {
        hostkit::record::Clear();
        auto real = std::make_shared<Tags>(platform, log.Config(platform), testing::TagServer::kAppID, server.Url(""),
                                           "production", "Apple", network, 5000, std::vector<std::string>{}, false,
                                           std::vector<std::string>{TAG_PRELOAD_NAME, "SDK_CONFIG_ULQADS"});
        tags = std::make_shared<HeldTags>(real);
        facade = std::make_shared<UlqCentralServices>(log.Config(platform), platform, parts.profile, tags,
                                                      parts.consent, parts.revID, parts.evs, parts.ulqID,
                                                      parts.account, parts.payment, 2.0, false);
        facade->start("u1", cb);
        facade->setAnalyticsID("a1");
        facade->setTriggerEventCallback(std::make_shared<TriggerCallback>(parts.journal));
        parts.journal->Clear();
    }
    ~InAppActionTest() override {
        facade.reset();
        hostkit::dispatch::testing::Drain();
    }

    // Triggers the event and lets its lookup answer once the clock has moved
    // on by the given time.
    void Trigger(const std::string& name, uint64_t afterMs = 0) {
        facade->triggerEvent(name);
        hostkit::clock::testing::Advance(afterMs);
        ASSERT_TRUE(tags->Release(++released));
        Settle();
    }
    // Main-queue work (web views, opened URLs), the pages' loads and the
    // facade's thread run until none of them has anything left to do: a
    // round in which the main queue is idle, no load is under way, and a
    // mark queued on the facade's thread came back without leaving any work
    // for the main queue.
    void Settle() {
        const auto patience = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < patience) {
            ASSERT_TRUE(hostkit::dispatch::testing::Drain());
            if (hostkit::runloop::OperationsInFlight() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            auto marked = std::make_shared<std::atomic<bool>>(false);
            ASSERT_TRUE(tags->scheduler && tags->scheduler->run([marked] { *marked = true; }));
            int ran = 0;
            while (!*marked) {
                if (std::chrono::steady_clock::now() >= patience) FAIL() << "the facade's thread never ran the mark";
                ran += hostkit::dispatch::RunMainTasks();
                std::this_thread::yield();
            }
            if (ran + hostkit::dispatch::RunMainTasks() == 0 && hostkit::runloop::OperationsInFlight() == 0) return;
        }
        FAIL() << "the facade's work did not settle";
    }
    hostkit::web::WebView* Page() {
        auto views = platform->webViews();
        if (views.size() != 1 || !views[0]->controller()) return nullptr;
        return &views[0]->controller()->webView().webView();
    }
    void Tap(const std::string& link) {
        ASSERT_TRUE(hostkit::testing::WaitFor([&] { return Page() != nullptr; })); // shown once loaded
        auto* page = Page();
        ASSERT_TRUE(hostkit::testing::Navigate(*page, link)); // the page's own link
        Settle();
    }
    Lines Take(const std::string& prefix = "") {
        Lines out;
        for (const std::string& line : parts.journal->Lines())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        parts.journal->Clear();
        return out;
    }
    Lines Opened() {
        Lines out;
        for (const auto& call : hostkit::record::Calls("url"))
            if (call.name == "Open") out.push_back(*call.args.Find("url")->Text());
        return out;
    }

    testing::FacadeParts parts;
    testing::TagServer tagServer{server};
    std::shared_ptr<HeldTags> tags;
    std::shared_ptr<JournalCallback> cb = std::make_shared<JournalCallback>(parts.journal);
    std::shared_ptr<UlqCentralServices> facade;
    size_t released = 0;
};

TEST_F(InAppActionTest, MessageShowsWithEscapedPriceCountsActionsAndDismissesOnce) {
    tagServer.Set("EVENT_levelEnd",
                  R"({"action.a1": {"a": "inAppMessage", "gid": "g1",
                                    "data": {"payload": "page", "iapProduct": "gold", "n": 5, "o": {}}},
                      "action.a2": {"a": "deepLink", "data": {"url": "https://shop.test/x"}}})",
                  {{"page", kPage}});
    const std::string price = "1'\" \\ \n</script>";
    facade->setIAPProductInfo("gold", "old");
    facade->setIAPProductInfo("gold", price);
    Trigger("levelEnd");
    ASSERT_TRUE(Page());
    EXPECT_EQ(hostkit::web::sim::LastHTML(*Page()), kPage);
    // The price goes in once the page has loaded.
    ASSERT_TRUE(hostkit::testing::WaitFor([&] { return !hostkit::web::sim::Scripts(*Page()).empty(); }));
    EXPECT_EQ(hostkit::web::sim::Scripts(*Page()),
              Lines{"setTimeout(function(){document.getElementById('iapProduct').innerText = \"1'\\\" \\\\ "
                    "\\n</script>\";}, 1);"});
    EXPECT_EQ(Opened(), Lines{"https://shop.test/x"});
    EXPECT_EQ(Take(), (Lines{
                          "cb.shown levelEnd a1  {\"group\": \"A\"}",
                          "game.show levelEnd",
                          "profile.updateValue act.a1.firstTs   timestamp " + std::to_string(platform->unixTimeSec()) +
                              " insert",
                          "profile.updateValue act.a1.lastTs   timestamp " + std::to_string(platform->unixTimeSec()) +
                              " ",
                          "profile.updateValue act.a1.count   int 1 increment",
                          "profile.updateValue act.a1.sessionCount   int 1 ",
                          "profile.updateValue act_g.g1.lastTs   timestamp " +
                              std::to_string(platform->unixTimeSec()) + " ",
                          "profile.updateValue act_g.g1.count   int 1 increment",
                          "profile.updateValue act_g.g1.sessionCount   int 1 ",
                          "profile.updateValue act.a2.firstTs   timestamp " + std::to_string(platform->unixTimeSec()) +
                              " insert",
                          "profile.updateValue act.a2.lastTs   timestamp " + std::to_string(platform->unixTimeSec()) +
                              " ",
                          "profile.updateValue act.a2.count   int 1 increment",
                          "profile.updateValue act.a2.sessionCount   int 1 ",
                      }));
    Tap("ulqact:///dismiss");
    EXPECT_EQ(Take(), (Lines{"game.dismiss levelEnd", "cb.dismissed levelEnd a1  {\"group\": \"A\"}"}));
    EXPECT_EQ(platform->openWebViews(), 0u);

    // The second confirmation of the same ids counts the session on.
    Trigger("levelEnd");
    EXPECT_EQ(Take("profile.updateValue act.a1.sessionCount"),
              Lines{"profile.updateValue act.a1.sessionCount   int 1 increment"});
}

TEST_F(InAppActionTest, ClickedLinksRunTheirActionsWithPlaceholdersFilled) {
    tagServer.Set("EVENT_shop",
                  R"({"action.m": {"a": "inAppMessage", "data": {"payload": "page", "sku": "gold"}}})",
                  {{"page", kPage}});
    Trigger("shop");
    Tap("ulqact:///purchaseIAP?sku={sku}&n=1");
    EXPECT_EQ(Take("cb."), (Lines{"cb.shown shop m  {\"group\": \"A\"}",
                                  "cb.clicked shop m purchaseIAP {\"group\": \"A\"}",
                                  "cb.internal shop m #csdk.ulqIAP purchaseIAP n=1 sku=gold"}));
    Trigger("shop");
    Tap("ulqact:///deepLink?url=https://x.test/?a=1&b=2");
    EXPECT_EQ(Opened(), Lines{"https://x.test/?a=1&b=2"});
}

TEST_F(InAppActionTest, CustomHandlerTakesATypeOverAndTheFirstRegistrationWins) {
    tagServer.Set("EVENT_e", R"({"action.d": {"a": "deepLink", "data": {"url": "https://x.test/"}},
                                 "action.r": {"a": "consentRules", "data": {"k": "v"}}})");
    Lines handled;
    facade->registerCustomActionHandler("deepLink", [&](const CustomAction& a) { handled.push_back("f " + a.data.at("url")); });
    facade->registerCustomActionHandler("deepLink", [&](const CustomAction&) { handled.push_back("g"); });
    facade->registerCustomActionHandler("", [&](const CustomAction&) { handled.push_back("empty"); });
    Trigger("e");
    EXPECT_EQ(handled, Lines{"f https://x.test/"});
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(Take("consent."), Lines{"consent.setSupressionRules k=v"});
}

TEST_F(InAppActionTest, DisabledKeysRunNothingButOnlyTheValueTrueDisables) {
    tagServer.Set("EVENT_e", R"({"action.a": {"a": "deepLink", "data": {"url": "https://a.test/"}},
                                 "action.b": {"a": "deepLink", "data": {"url": "https://b.test/"}},
                                 "disabled.action.a": true, "disabled.action.b": "true"})");
    Trigger("e");
    EXPECT_EQ(Opened(), Lines{"https://b.test/"});
    EXPECT_TRUE(log.Has("key 'action.a' is disabled"));
}

TEST_F(InAppActionTest, TimeOutEdgesAndTheCachedPathAfterATimeOut) {
    tagServer.Set("EVENT_t", R"({"action.a": {"a": "deepLink", "data": {"url": "https://t.test/"}}})");
    Trigger("t", 2000); // exactly the limit: handled
    EXPECT_EQ(Opened().size(), 1u);
    Trigger("t", 2001); // late: dropped, remembered
    EXPECT_EQ(Opened().size(), 1u);
    EXPECT_TRUE(log.Has("event 't' timed out: 2001ms"));
    const size_t requests = Requests().size();
    facade->triggerEvent("t"); // served from the cache on the "UCS" thread, no lookup
    Settle();
    EXPECT_EQ(Opened().size(), 2u);
    EXPECT_EQ(Requests().size(), requests);
    EXPECT_EQ(tags->asked.load(), 2);
}

TEST_F(InAppActionTest, DuplicateTriggersLoadOnceAndRunOnce) {
    tagServer.Set("EVENT_d", R"({"action.a": {"a": "deepLink", "data": {"url": "https://d.test/"}}})");
    facade->triggerEvent("d");
    Trigger("d");
    EXPECT_EQ(tags->asked.load(), 1);
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(InAppActionTest, HostileTagValuesShowNothing) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "[";
    for (const std::string& set :
         {std::string("not json"), std::string(R"({"action.x": 5, "action.y": {"a": 7, "data": [1]},
            "action.z": {"a": "inAppMessage", "data": {"payload": 1e308}},
            "action.w": {"a": "inAppMessage", "data": {"payload": "missing"}},
            "action.v": {"a": "deepLink", "gid": {"x": 1}, "data": {"url": 99999999999999999999}}})"),
          R"({"action.q": )" + deep + "}"}) {
        tagServer.Set("EVENT_h", set);
        Trigger("h");
    }
    EXPECT_EQ(platform->openWebViews(), 0u);
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(Take("game.").empty());
}

TEST_F(InAppActionTest, CrossPromotionFieldsDecideBetweenNothingShowingAndVerifying) {
    const std::string firebase = R"({\"apn\": \"a\", \"ibi\": \"b\", \"link\": \"l\"})";
    const std::string fields = R"("payload": "page", "crosspromoV2data": "cp", "cid_key": "c", "prefix": "p",
                                  "targetAppID": "t", "campaign_name": "n", "firebaseLinkJSON": )";
    tagServer.Set("EVENT_cp", R"({"action.a": {"a": "inAppMessage", "data": {)" + fields + "\"" + firebase + "\"}}}",
                  {{"page", kPage}});
    Trigger("cp"); // cross-promotion not ready
    EXPECT_EQ(platform->openWebViews(), 0u);
    facade->setCrossPromoReady(true);
    Trigger("cp");
    EXPECT_EQ(platform->openWebViews(), 1u);
    Tap("ulqact:///dismiss");
    Take();

    const std::string withScheme = R"({\"apn\": \"a\", \"ibi\": \"b\", \"link\": \"l\", \"targetScheme\": \"s\"})";
    tagServer.Set("EVENT_cp", R"({"action.a": {"a": "inAppMessage", "data": {)" + fields + "\"" + withScheme + "\"}}}",
                  {{"page", kPage}});
    Trigger("cp");
    EXPECT_EQ(platform->openWebViews(), 0u); // waits for the verification
    const Lines reports = Take("cb.");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rfind("cb.verify cp file://", 0), 0u) << reports[1];

    tagServer.Set("EVENT_cp", R"({"action.a": {"a": "inAppMessage", "data": {)" + fields + "\"" +
                                  R"({\"apn\": \"a\", \"ibi\": \"\", \"link\": \"l\"})" + "\"}}}",
                  {{"page", kPage}});
    Trigger("cp");
    EXPECT_TRUE(log.Has("CrossPromo V2 data, required field missing: firebaseLinkJSON"));
    EXPECT_EQ(platform->openWebViews(), 0u);
}

TEST_F(InAppActionTest, VerifiedCrossPromotionShowsTheAnsweredPage) {
    facade->handleTargtSchemeVerification(Json{{"placementName", "cp"}, {"url", "file:///nowhere.html"},
                                               {"config", R"({"scheme": "ulqact"})"}, {"evt", "e"}, {"id", "i"},
                                               {"action", "inAppMessage"}, {"actionData", {{"k", "v"}, {"n", 1}}}});
    Settle();
    // The page cannot load: the game still hears one show and one dismissal.
    EXPECT_EQ(Take(), (Lines{"cb.crosspromoImpression cp k=v n=", "game.show e", "game.dismiss e"}));
    facade->handleTargtSchemeVerification(Json::array({1, 2})); // hostile: empty texts, nothing shows
    Settle();
    EXPECT_EQ(Take("cb."), Lines{"cb.crosspromoImpression "});
}

TEST_F(InAppActionTest, MarketingMessageShowsItsPageFromAPrivateFileAndIsDismissedOnce) {
    facade->presentMarketingIAM("<p>Sale</p>", "ev", "camp", "treat");
    Settle();
    ASSERT_TRUE(Page());
    EXPECT_EQ(hostkit::web::sim::LastHTML(*Page()), "<p>Sale</p>");
    Tap("ulqact:///dismiss");
    EXPECT_EQ(Take(), (Lines{"cb.marketingShown ev camp treat", "game.show ev", "game.dismiss ev",
                             "cb.marketingDismissed ev camp treat"}));
    EXPECT_EQ(platform->openWebViews(), 0u);
    // The page's file is gone with the page.
    EXPECT_TRUE(std::filesystem::is_empty(platform->privateFilePath("iam")));
}

TEST(InAppLinkTest, ParseActionAndPlaceholders) {
    struct Case {
        const char* link;
        bool ok;
        std::string name;
        std::map<std::string, std::string> data;
    };
    const Case cases[] = {
        {"ulqact://buy", false, "", {}},
        {"ulqact:///buy?sku=1", true, "buy", {{"sku", "1"}}},
        {"ulqact:///buy/?a=1&a=2&b", true, "buy", {{"a", "2"}, {"b", ""}}},
        {"ulqact:///deepLink?url=http://x/?a=1&b=2", true, "deepLink", {{"url", "http://x/?a=1&b=2"}}},
        {"ulqact:///", false, "", {}},
        {"http:///buy", false, "", {}},
        {"ULQACT:///buy", false, "", {}},
    };
    for (const Case& c : cases) {
        CustomAction action;
        EXPECT_EQ(UlqCentralServices::parseAction(action, c.link), c.ok) << c.link;
        EXPECT_EQ(action.name, c.name) << c.link;
        EXPECT_EQ(action.data, c.data) << c.link;
    }
    const CustomAction shown{"inAppMessage", {{"sku", "gold"}, {"n", "{sku}"}}};
    EXPECT_EQ(UlqCentralServices::decodeActionString(shown, "ulqact:///b?sku={sku}&m={n}&x=%7Bsku%7D"),
              "ulqact:///b?sku=gold&m={sku}&x={sku}");
}

} // namespace
} // namespace ulqcentralservices
