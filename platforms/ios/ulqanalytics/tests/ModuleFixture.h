/*
 * Runs the analytics module against a loopback server and collects what it produces, so tests can
 * compare records and bus events with what they expect. The fixture's constructor puts device
 * values and routes in place first; start() then builds the module from a JSON configuration that
 * points at the server. Results come out in two places: records on the streams, read through
 * records() and kinds(), and announcements on the shared event bus, read through BusEvents.
 * Delivery happens on other threads, so tests drain the dispatch queues with settle() and poll
 * with waitFor() before they check.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/AnalyticsStreams.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

namespace ulqanalytics::testing {

// Waits in real time (at most five seconds) for work on other threads.
inline bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        usleep(1000);
    }
    // One more look after the last sleep, so work that finished during it still counts.
    return done();
}

// Events published on the shared bus's analytics channels, in order.
class BusEvents {
public:
    struct Seen {
        std::string channel, action;
        Json data;
    };
    // Subscribes at construction, so a test that checks start-up announcements has to create the
    // recorder before it calls start().
    BusEvents() {
        auto& bus = ulqcentralservices::UlqEventBusIOS::sharedInstance();
        // The state outlives this object: the bus may still be delivering
        // when the subscription ends.
        std::shared_ptr<State> state = mState;
        mToken = bus.subscribeWithToken(
            bus.globalToken(), "@test.recorder",
            std::vector<std::string>{"#sdk.evt", "#csdk.ulqAnalytics.evt", "#eb.error"},
            [state](ulqcentralservices::IUlqEventBus&, const ulqcentralservices::TokenRef&, const std::string&,
                    ulqcentralservices::IUlqEvent& event, std::optional<ulqcentralservices::UlqEventError>&) {
                if (event.channel() != "#sdk.evt" && event.channel() != "#csdk.ulqAnalytics.evt" &&
                    event.channel() != "#eb.error")
                    return; // the bus's own control messages
                std::lock_guard lock(state->mutex);
                // An event without data is stored as a JSON null, so readers find a Json value in
                // either case.
                state->seen.push_back({event.channel(), event.action(), event.data().value_or(Json())});
            });
    }
    ~BusEvents() { ulqcentralservices::UlqEventBusIOS::sharedInstance().unsubscribeToken(mToken); }
    // Returns a copy taken under the lock, because the callback may append on another thread while
    // the test walks the list.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mState->mutex);
        return mState->seen;
    }
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const Seen& s : seen())
            out.push_back(s.action);
        return out;
    }
    // Publishes a command on a channel.
    static void send(const std::string& channel, const std::string& action, const Json& data) {
        auto& bus = ulqcentralservices::UlqEventBusIOS::sharedInstance();
        auto event = bus.newEvent();
        event->setChannel(channel);
        event->setAction(action);
        event->setData(data);
        bus.publishWithToken(bus.globalToken(), *event);
    }

private:
    // Shared by the recorder and its callback; the mutex guards seen.
    struct State {
        std::mutex mutex;
        std::vector<Seen> seen;
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
    ulqcentralservices::TokenRef mToken;
};

// A module over loopback services in a temporary data folder.
class ModuleTest : public hostkit::testing::HostTest {
protected:
    // The overrides and routes must be in place before start(). The idfv has to agree with the
    // routed device id: "ab-cd" is upper-cased and gets IDFV2- in front, which gives IDFV2-AB-CD.
    ModuleTest() : streams(server) {
        hostkit::settings::Override("ulqanalytics.identityEndpoint", streams.IdentityEndpoint());
        hostkit::settings::Override("ulqanalytics.streamEndpoint", streams.StreamEndpoint());
        hostkit::settings::Override("device.systemVersion", "14.2");
        hostkit::settings::Override("device.idfv", "ab-cd");
        hostkit::settings::Override("device.machine", "iPhone12,1");
        hostkit::settings::Override("clock.epoch", 1700000000.0);
        hostkit::testing::RouteSessionService(server, "", "Qv3", "IDFV2-AB-CD", "S1");
        hostkit::testing::RouteGeoService(server, "/geoservice/v2/publishdetailed", "1.2.3.4", "DE");
    }
    // The order matters: the module is dropped first, then held replies are let go so that
    // requests waiting for them can end, then the queues are drained. The members, the server
    // among them, are destroyed after this body, so the drained work still finds them.
    ~ModuleTest() override {
        analytics.reset();
        server.Release();
        hostkit::dispatch::testing::Drain();
    }

    static constexpr const char* kSessionPath = "/v1/sessions/games/Qv3/devices/IDFV2-AB-CD";

    // Sets the answer for later session requests. kSessionPath has to name the same game and
    // device as the constructor's route, or the module would keep getting the old answer.
    void sessionReply(const std::string& body, int status = 200) {
        hostkit::testing::Reply reply;
        reply.status = status;
        reply.body = body;
        server.Route("GET", kSessionPath, reply);
    }

    Json config() const {
        Json c = Json::parse(R"({
          "build": {"development": true},
          "csdk": {"ulqAnalytics": {
            "ulqAnalytics": {"applicationName": "Qv3", "criticalEvents": ["A"]},
            "disabled": {"configUpdate": true, "ulqID": false},
            "amazonAws": {"kinesis": {"streamName": "main"}},
            "playerProfileService": {"kinesisStreamName": "pps", "applicationId": "Qv3"},
            "ulqID": {"kinesisStreamName": "ids"},
            "performance": {"recordLaunchOverhead": false}}}})");
        // The server's address is known only at run time, so the endpoints are added after the
        // parse.
        c["csdk"]["ulqAnalytics"]["endpoint"] = {{"sessionID", server.Url("")},
                                                 {"geoPublish", server.Url("/geoservice/v2/publishdetailed")}};
        return c;
    }

    // The patch is a JSON merge patch: objects merge key by key and a null removes a key, so a
    // patch that sets disabled.performance keeps configUpdate and ulqID. The new module is built
    // before the assignment drops an old one; to play a restart, reset analytics first.
    void start(Json patch = Json::object(), const ValueMap& runtime = {}) {
        Json c = config();
        c.merge_patch(patch);
        analytics = createUlqAnalyticsIOS(c.dump(), runtime);
    }
    // Records of a stream on the server, parsed.
    std::vector<Json> records(const std::string& stream) const {
        std::vector<Json> out;
        for (const std::string& text : streams.Records(stream))
            out.push_back(Json::parse(text));
        return out;
    }
    // Falls back from st2 to event_type and then to empty text: a record without st2 whose
    // event_type is "mtu" gives "mtu".
    static std::string kind(const Json& r) { return r.value("st2", r.value("event_type", "")); }
    std::vector<std::string> kinds(const std::string& stream) const {
        std::vector<std::string> out;
        for (const Json& r : records(stream))
            out.push_back(kind(r));
        return out;
    }
    // A failed ASSERT leaves just this function, not the test that called it, so the test goes on
    // with the failure recorded.
    static void settle() { ASSERT_TRUE(hostkit::dispatch::testing::Drain()); }

    // Has to stay declared before streams, which is constructed from it; destruction runs in
    // reverse, so the server outlives streams and analytics.
    hostkit::testing::LoopbackServer server;
    hostkit::testing::AnalyticsStreams streams;
    std::shared_ptr<IUlqAnalytics> analytics;
};

} // namespace ulqanalytics::testing
