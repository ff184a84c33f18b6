#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus_server.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"

namespace ulqcentralservices {
namespace {

// What a bridge handler saw.
struct Seen {
    std::string channel, action, sender, data;
};

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        EXPECT_TRUE(createEventBus(handle, &tornDown.config, "bridge"));
        reports.Subscribe(handle, "@reports", {CHANNEL_EB_ERROR, "#raw"});
    }
    ~BridgeTest() override {
        destroyEventBus(handle);
        EXPECT_TRUE(tornDown.Wait());
    }

    UlqEventHandler Record(std::vector<Seen>& into) {
        return [this, &into](IUlqEventBus&, const TokenRef&, const std::string&, IUlqEvent& event,
                             std::optional<UlqEventError>&) {
            std::lock_guard lock(mutex);
            into.push_back({event.channel(), event.action(), event.sender(),
                            event.data() ? dumpJSON(*event.data()) : std::string("nil")});
        };
    }
    std::shared_ptr<IUlqEvent> Event(const std::string& channel, const std::string& action,
                                     std::optional<Json> data = std::nullopt) {
        auto event = bridge.newEvent();
        event->setChannel(channel);
        event->setAction(action);
        event->setData(std::move(data));
        return event;
    }

    // What the handlers record; it outlives the bus, which calls them until
    // its teardown.
    std::vector<Seen> controlOnly, module;
    std::vector<std::string> seen;
    ulqeventbus_EventBus* handle = reinterpret_cast<ulqeventbus_EventBus*>(4242);
    testing::Flag tornDown;
    testing::BusRecorder reports;
    UlqEventBusIOS bridge{handle};
    std::mutex mutex;
};

TEST_F(BridgeTest, SubscribePublishAndData) {
    ASSERT_TRUE(bridge.subscribeWithToken(bridge.globalToken(), "@control", std::nullopt, Record(controlOnly)));
    auto token = bridge.subscribeWithToken(bridge.globalToken(), "@module", std::vector<std::string>{"#m"}, Record(module));
    ASSERT_TRUE(token);
    bridge.publishWithToken(token, *Event("#m", "plain"));
    bridge.publishWithToken(token, *Event("#m", "list", Json::array({1, "a"})));
    bridge.publishWithToken(bridge.globalToken(), *Event("#m", "obj", Json{{"k", true}}));
    const ulqeventbus_Event bad{"#m", "bad", nullptr, "{broken"};
    ulqeventbus_publish(handle, ulqeventbus_globalToken(), 32, &bad);
    const ulqeventbus_Event scalar{"#m", "scalar", nullptr, "5"};
    ulqeventbus_publish(handle, ulqeventbus_globalToken(), 32, &scalar);
    ASSERT_TRUE(reports.Settle(handle));

    ASSERT_EQ(controlOnly.size(), 1u);
    EXPECT_EQ(controlOnly[0].channel, "#me");
    EXPECT_EQ(controlOnly[0].action, "subscribed");
    ASSERT_EQ(module.size(), 4u);
    EXPECT_EQ(module[1].action, "plain");
    EXPECT_EQ(module[1].sender, "@module"); // its own event, its id as sender
    EXPECT_EQ(module[1].data, "nil");
    EXPECT_EQ(module[2].data, R"([1, "a"])");
    EXPECT_EQ(module[3].data, R"({"k": true})");
    EXPECT_EQ(module[3].sender, "");
    auto errors = reports.On(CHANNEL_EB_ERROR);
    ASSERT_EQ(errors.size(), 2u); // neither reached the handler
    for (const auto& error : errors) {
        EXPECT_EQ(error.sender, "@module");
        EXPECT_NE(error.data.find(R"("m": "jsonData is not a valid JSON")"), std::string::npos);
        EXPECT_NE(error.data.find(R"("t": "badEvent")"), std::string::npos);
    }
}

TEST_F(BridgeTest, WriterRefusalsHandlerErrorsAndRelease) {
    auto alive = std::make_shared<int>(1);
    std::weak_ptr<int> watch = alive;
    auto token = bridge.subscribeWithToken(
        bridge.globalToken(), "@m", std::vector<std::string>{"#m"},
        [this, alive = std::move(alive)](IUlqEventBus&, const TokenRef& t, const std::string& id, IUlqEvent& event,
                                                std::optional<UlqEventError>& error) {
            {
                std::lock_guard lock(mutex);
                seen.push_back(event.channel() + "/" + event.action() + "/" + id + "/" + (t ? "token" : "none"));
            }
            if (event.action() == "fail") error = UlqEventError{"ModuleDomain", 7, "it broke"};
            if (event.action() == "throw") throw std::runtime_error("thrown");
        });
    bridge.publishWithToken(token, *Event("#m", "nan", Json::array({std::nan("")})));
    bridge.publishWithToken(token, *Event("#m", "scalar", Json(3)));
    bridge.publishWithToken(token, *Event("#m", "fail"));
    bridge.publishWithToken(token, *Event("#m", "throw"));
    ASSERT_TRUE(reports.Settle(handle));
    bridge.unsubscribeToken(token);
    ASSERT_TRUE(reports.Settle(handle));

    EXPECT_EQ(seen, (std::vector<std::string>{"#me/subscribed/@m/token", "#m/fail/@m/token", "#m/throw/@m/token",
                                              "#me/unsubscribed/@m/token"}));
    EXPECT_TRUE(watch.expired()); // released with its last message
    auto errors = reports.On(CHANNEL_EB_ERROR);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].data.find(R"("t": "NSCocoaErrorDomain-3851")"), std::string::npos);
    EXPECT_NE(errors[0].data.find(R"("event": {"action": "nan", "channel": "#m"})"), std::string::npos);
    EXPECT_NE(errors[1].data.find(R"("t": "NSCocoaErrorDomain-3851")"), std::string::npos);
    EXPECT_EQ(errors[2].sender, "@m");
    EXPECT_NE(errors[2].data.find(R"("m": "it broke")"), std::string::npos);
    EXPECT_NE(errors[2].data.find(R"("t": "ModuleDomain-7")"), std::string::npos);
    EXPECT_NE(errors[3].data.find(R"("m": "thrown")"), std::string::npos);
    EXPECT_TRUE(reports.On("#m").empty());
}

TEST_F(BridgeTest, RefusedSubscriptionReleasesItsHandler) {
    auto alive = std::make_shared<int>(1);
    std::weak_ptr<int> watch = alive;
    EXPECT_FALSE(bridge.subscribeWithToken(bridge.globalToken(), "", std::vector<std::string>{"#m"},
                                           [alive = std::move(alive)](IUlqEventBus&, const TokenRef&,
                                                                      const std::string&, IUlqEvent&,
                                                                      std::optional<UlqEventError>&) {}));
    EXPECT_TRUE(watch.expired());
}

TEST(BridgeSharedTest, FoundByName) {
    EXPECT_EQ(NamedClasses::instance<UlqEventBusIOS>("UlqEventBusIOS"), &UlqEventBusIOS::sharedInstance());
    EXPECT_EQ(UlqEventBusIOS::sharedInstance().globalToken()->token, ulqeventbus_globalToken());
}

} // namespace
} // namespace ulqcentralservices
