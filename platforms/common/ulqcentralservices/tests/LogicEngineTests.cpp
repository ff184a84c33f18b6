#include <gtest/gtest.h>

#include <atomic>

#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"

namespace ulqcentralservices {
namespace {

using testing::BusRecorder;
using testing::Flag;

// A Logic of its own on a private bus, so the test may drive the engine
// directly while the bus thread is idle.
class LogicEngineTest : public ::testing::Test {
protected:
    LogicEngineTest() {
        static std::atomic<uintptr_t> next{5000};
        bus = reinterpret_cast<ulqeventbus_EventBus*>(next++);
        EXPECT_TRUE(createEventBus(bus, &tornDown.config, "logic-test"));
        logic = Logic::create(bus);
        rec.Subscribe(bus, "@rec", {"#out", CHANNEL_EB_ERROR});
        EXPECT_TRUE(rec.Settle(bus));
    }
    ~LogicEngineTest() override {
        if (destroyEventBus(bus)) {
            EXPECT_TRUE(tornDown.Wait());
        }
    }

    // An Updater that publishes its label on "#out" once the State's user id
    // equals the given text.
    static Logic::Updater WhenUser(const std::string& label, const std::string& userId) {
        return Logic::Updater(
            label, [userId](const Logic::State& s) { return s.userId == userId; },
            [label](ulqeventbus_EventBus* b, ulqeventbus_TokenInternal* t, const Logic::State& s) {
                publish(b, t, "#out", label, Json{{"user", s.userId}});
            });
    }
    void SetUser(const std::string& userId) {
        auto next = logic->mutState();
        next->userId = userId;
        logic->updateState(bus, ulqeventbus_globalToken(), std::move(next));
    }
    std::vector<std::string> Published() {
        EXPECT_TRUE(rec.Settle(bus));
        std::vector<std::string> out;
        for (const auto& call : rec.On("#out")) out.push_back(call.action + " " + call.data);
        return out;
    }
    void Publish(const char* channel, const char* action, const char* data = nullptr) {
        const ulqeventbus_Event evt{channel, action, nullptr, data};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
    }

    Flag tornDown;
    BusRecorder rec;
    ulqeventbus_EventBus* bus;
    Logic* logic;
};

TEST_F(LogicEngineTest, ReadyUpdatersRunNewestFirstOnceWithTheNewState) {
    logic->updateActions(bus, ulqeventbus_globalToken(), {WhenUser("old", "u")});
    EXPECT_EQ(logic->pendingCount(), 1u);
    auto next = logic->mutState();
    next->userId = "u";
    Logic::Updaters fresh;
    fresh.push_back(WhenUser("a", "u"));
    fresh.push_back(WhenUser("b", "u"));
    fresh.push_back(WhenUser("never", "other"));
    logic->updateStateAndActions(bus, ulqeventbus_globalToken(), std::move(next), std::move(fresh));
    EXPECT_EQ(logic->currentState().userId, "u");
    EXPECT_EQ(logic->pendingCount(), 1u);
    SetUser("u"); // nothing left that may run
    EXPECT_EQ(Published(), (std::vector<std::string>{R"(b {"user": "u"})", R"(a {"user": "u"})",
                                                     R"(old {"user": "u"})"}));
}

TEST_F(LogicEngineTest, AnUpdaterWaitsForTheFirstStepThatSatisfiesIt) {
    logic->updateActions(bus, ulqeventbus_globalToken(), {WhenUser("x", "u2")});
    SetUser("u1");
    EXPECT_TRUE(Published().empty());
    SetUser("u2");
    SetUser("u2");
    EXPECT_EQ(Published(), std::vector<std::string>{R"(x {"user": "u2"})"});
}

TEST_F(LogicEngineTest, ReplacementIdDropsTheEarlierUpdaterUnrun) {
    logic->updateActions(bus, ulqeventbus_globalToken(), {WhenUser("first", "u").setID(10), WhenUser("keep", "u")});
    logic->updateActions(bus, ulqeventbus_globalToken(), {WhenUser("second", "u").setID(10)});
    EXPECT_EQ(logic->pendingCount(), 2u);
    SetUser("u");
    EXPECT_EQ(Published(), (std::vector<std::string>{R"(second {"user": "u"})", R"(keep {"user": "u"})"}));
}

TEST_F(LogicEngineTest, PreloadResultsReadAsThreeStates) {
    Logic::State state;
    state.configPreloadResults = {{"A", ""}, {"B", "true"}, {"C", "false"}, {"D", "yes"}};
    EXPECT_EQ(Logic::getConfigPreloadResult(state, "A"), ConfigPreloadResult::Pending);
    EXPECT_EQ(Logic::getConfigPreloadResult(state, "B"), ConfigPreloadResult::Preloaded);
    EXPECT_EQ(Logic::getConfigPreloadResult(state, "C"), ConfigPreloadResult::NotPreloaded);
    EXPECT_EQ(Logic::getConfigPreloadResult(state, "D"), ConfigPreloadResult::NotPreloaded);
    EXPECT_EQ(Logic::getConfigPreloadResult(state, "E"), ConfigPreloadResult::NotPreloaded);
}

TEST_F(LogicEngineTest, ResetDropsPendingAndState) {
    SetUser("u");
    logic->updateActions(bus, ulqeventbus_globalToken(), {WhenUser("x", "v")});
    Publish(CH_EB_LOGIC, "reset");
    EXPECT_TRUE(rec.Settle(bus));
    EXPECT_EQ(logic->pendingCount(), 0u);
    EXPECT_EQ(logic->currentState().userId, "");
    SetUser("v");
    EXPECT_TRUE(Published().empty());
    EXPECT_TRUE(rec.On(CHANNEL_EB_ERROR).empty());
}

TEST_F(LogicEngineTest, BadControlActionAndBadPayloadAreReported) {
    SetUser("u");
    Publish(CH_EB_LOGIC, "foo");
    Publish(CH_SDK_EVT, "initialized", "{");
    EXPECT_TRUE(rec.Settle(bus));
    const auto errors = rec.On(CHANNEL_EB_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].sender, ID_HANDLER);
    Json first = Json::parse(errors[0].data);
    EXPECT_EQ(first["t"], "unknown");
    EXPECT_EQ(first["m"], "Unknown action");
    EXPECT_EQ(first["event"]["channel"], CH_EB_LOGIC);
    EXPECT_EQ(Json::parse(errors[1].data)["t"], "badEvent");
    EXPECT_EQ(logic->currentState().userId, "u");
}

TEST(LogicLifetime, EndsOnUnsubscribedAndReceivesNothingAfterwards) {
    // A second subscriber under the Logic's id replaces it; the Logic is told
    // "unsubscribed" and frees itself (the sanitizer build checks no use
    // after free follows when its channels keep carrying events).
    auto* bus = reinterpret_cast<ulqeventbus_EventBus*>(uintptr_t(4999));
    Flag tornDown;
    ASSERT_TRUE(createEventBus(bus, &tornDown.config, "logic-life"));
    Logic::create(bus);
    BusRecorder takeover;
    takeover.Subscribe(bus, ID_HANDLER, {CH_EB_LOGIC, CHANNEL_EB_ERROR});
    const ulqeventbus_Event evt{CH_EB_LOGIC, "foo", nullptr, nullptr};
    ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
    ASSERT_TRUE(takeover.Settle(bus));
    EXPECT_EQ(takeover.On(CH_EB_LOGIC).size(), 1u);
    EXPECT_TRUE(takeover.On(CHANNEL_EB_ERROR).empty()); // the Logic no longer answers
    EXPECT_TRUE(destroyEventBus(bus));
    EXPECT_TRUE(tornDown.Wait());
}

} // namespace
} // namespace ulqcentralservices
