#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"

namespace ulqcentralservices::testing {

// The central services' own event channel, where the rules' inputs arrive.
inline constexpr char kCS[] = "#csdk.ulqCentralServices.evt";

// The routing logic on a bus of its own; one recorder stands in for every
// module and records the requests published on their channels. Events are
// published on the bus as modules publish them; between events the bus is
// idle, so a test may also set State fields that another rule set writes.
class RuleTest : public ::testing::Test {
protected:
    RuleTest() {
        static std::atomic<uintptr_t> next{7000};
        bus = reinterpret_cast<ulqeventbus_EventBus*>(next++);
        EXPECT_TRUE(createEventBus(bus, &tornDown.config, "rules"));
        logic = Logic::create(bus);
        modules.Subscribe(bus, "@modules",
                          {CH_ULQADS, CH_ULQIAP, CH_ULQANALYTICS, CH_ULQANALYTICS_PINPOINT, CH_ULQAPPTRACKING,
                           CH_ULQCENTRALSERVICES, CH_ULQCENTRALSERVICES_PROFILESERVICE, CH_ULQCENTRALSERVICES_TAGS,
                           CH_ULQMARKETING, CH_ULQMARKETING_CP, CH_ULQMARKETING_PINPOINT, CH_ULQCUSTOMERSUPPORT,
                           CH_OSTRELLCM, CHANNEL_EB_ERROR,
                           "#reply"});
        EXPECT_TRUE(modules.Settle(bus));
    }
    ~RuleTest() override {
        if (destroyEventBus(bus)) {
            EXPECT_TRUE(tornDown.Wait());
        }
    }

    // Every case starts from the initial State with nothing pending.
    void Reset() {
        Send(CH_EB_LOGIC, "reset");
        Requests();
    }
    void Send(const char* channel, const std::string& action, const std::string& data = "") {
        const ulqeventbus_Event evt{channel, action.c_str(), nullptr, data.empty() ? nullptr : data.c_str()};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
        EXPECT_TRUE(modules.Settle(bus));
    }
    void Init(const std::string& name) { Send(CH_SDK_EVT, "initialized", R"({"name": ")" + name + R"(", "version": "1"})"); }
    // Sets State fields the way another rule set would, in one engine step.
    void Set(const std::function<void(Logic::State&)>& change) {
        EXPECT_TRUE(modules.Settle(bus));
        auto next = logic->mutState();
        change(*next);
        logic->updateState(bus, ulqeventbus_globalToken(), std::move(next));
        EXPECT_TRUE(modules.Settle(bus));
    }
    // The requests published since the last call, as "channel action data".
    std::vector<std::string> Requests() {
        EXPECT_TRUE(modules.Settle(bus));
        const auto calls = modules.Calls();
        std::vector<std::string> out;
        for (size_t i = seen; i < calls.size(); ++i)
            if (calls[i].channel != CHANNEL_ME) out.push_back(calls[i].channel + " " + calls[i].action + " " + calls[i].data);
        seen = calls.size();
        return out;
    }
    // The requests on one channel since the last call of Requests.
    std::vector<std::string> On(const std::string& channel) {
        std::vector<std::string> out;
        for (const std::string& line : Requests())
            if (line.compare(0, channel.size() + 1, channel + " ") == 0) out.push_back(line.substr(channel.size() + 1));
        return out;
    }

    Flag tornDown;
    BusRecorder modules;
    ulqeventbus_EventBus* bus;
    Logic* logic;
    size_t seen = 0;
};

} // namespace ulqcentralservices::testing
