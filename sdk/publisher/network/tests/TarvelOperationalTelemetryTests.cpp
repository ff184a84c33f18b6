/*
 * Exercises the telemetry dispatcher, which keeps a queue of events for each supported event type,
 * each queue with its own limit. Logging adds to a queue, trims it when it passes the limit and
 * posts a warning as it fills up; getEvents hands over the queued events and empties the queue.
 * The fixture numbers its events, so a test can tell which ones survived, and collects the
 * warnings posted.
 */
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatchImpl.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"

#include <gtest/gtest.h>

namespace {

class TelemetryTest : public SdkTest {
protected:
    TelemetryTest() {
        token = hostkit::notify::Center::Default().Observe(NOTIFICATION_OT_EVENT_THRESHOLD_WARNING, nullptr,
                                                            [this](const hostkit::notify::Note& note) {
                                                                const hostkit::Value* type = note.userInfo.Find("eventType");
                                                                // A note without a readable type is recorded as "?",
                                                                // so it shows up as a mismatch instead of being
                                                                // lost.
                                                                warnings.push_back(type && type->Text() ? *type->Text() : "?");
                                                            });
    }
    ~TelemetryTest() override { hostkit::notify::Center::Default().Remove(token); }

    // Logs n network events numbered from first, a virtual millisecond apart.
    void Log(int n, int first = 0) {
        for (int i = first; i < first + n; ++i) {
            dispatch.logEvent(EVENTTYPE_NETWORK_METRICS, {{"CONNECTIONID", std::to_string(i)}});
            hostkit::clock::testing::Advance(1);
        }
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        // Reading drains the queue, so a second call in a row gives nothing; one test below calls
        // this just to empty the queue.
        const auto events = dispatch.getEvents(EVENTTYPE_NETWORK_METRICS);
        for (const auto& event : *events)
            ids.push_back(event->eventDictionary.at("CONNECTIONID"));
        return ids;
    }

    TarvelOperationalTelemetryDispatchImpl dispatch;
    hostkit::notify::Token token = 0;
    std::vector<std::string> warnings;
};

TEST_F(TelemetryTest, QueuesTrimByLimit) {
    struct Case {
        int32_t limit;
        int logged;
        size_t kept;
        std::string first, last;
    };
    // Going over the limit drops the oldest half of it at once: with 100, event 100 pushes out 0
    // to 49 and 51 remain. With 10, events 10, 15 and 20 each push out five, which leaves 15 to
    // 24. Half of 1 rounds down to 0, so a limit of 1 keeps the first event and not the newest. A
    // limit of 0 keeps nothing and -1 keeps everything.
    for (const Case& c : {Case{100, 101, 51, "50", "100"}, Case{100, 100, 100, "0", "99"}, Case{1, 3, 1, "0", "0"},
                          Case{0, 5, 0, "", ""}, Case{-1, 300, 300, "0", "299"}, Case{10, 25, 10, "15", "24"}}) {
        SCOPED_TRACE(c.limit);
        dispatch.setMaxEventCount(EVENTTYPE_NETWORK_METRICS, c.limit);
        Log(c.logged);
        const std::vector<std::string> ids = Ids();
        ASSERT_EQ(ids.size(), c.kept);
        // front and back are undefined on an empty vector, so the row that keeps nothing skips
        // them.
        if (c.kept) {
            EXPECT_EQ(ids.front(), c.first);
            EXPECT_EQ(ids.back(), c.last);
        }
        // The rows share one dispatcher, so each must leave the queue empty for the next.
        EXPECT_TRUE(dispatch.getEvents(EVENTTYPE_NETWORK_METRICS)->empty()); // drained
    }
}

TEST_F(TelemetryTest, ALimitOfZeroEmptiesTheQueueAtOnce) {
    Log(10);
    dispatch.setMaxEventCount(EVENTTYPE_NETWORK_METRICS, 0);
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(dispatch.getMaxEventCount(EVENTTYPE_NETWORK_METRICS), 0);
    // Limits are held per type: the other type still has its default of 100.
    EXPECT_EQ(dispatch.getMaxEventCount(EVENTTYPE_TRACKING_VELTRA_PAYLOADS), 100);
}

TEST_F(TelemetryTest, WarningsFromThreeQuartersOfTheLimit) {
    Log(74);
    EXPECT_TRUE(warnings.empty());
    Log(3, 74);
    // With the default limit of 100 the level is 75, so the 75th, 76th and 77th events each post a
    // warning, not just the first to reach it.
    EXPECT_EQ(warnings, (std::vector<std::string>(3, EVENTTYPE_NETWORK_METRICS)));
    Ids();
    warnings.clear();
    Log(1);
    EXPECT_TRUE(warnings.empty()); // drained below the level
    dispatch.setMaxEventCount(EVENTTYPE_TRACKING_VELTRA_PAYLOADS, -1);
    for (int i = 0; i < 200; ++i)
        dispatch.logEvent(EVENTTYPE_TRACKING_VELTRA_PAYLOADS, {{"k", "v"}});
    EXPECT_TRUE(warnings.empty()); // unlimited never warns
    EXPECT_EQ(dispatch.getEvents(EVENTTYPE_TRACKING_VELTRA_PAYLOADS)->size(), 200u);
}

TEST_F(TelemetryTest, BadArgumentsAreLoggedAndIgnored) {
    // Leaves the queue above the warning level of 75, so a bad call that still gets as far as the
    // threshold check shows up as a warning.
    Log(80);
    warnings.clear();
    Lines();
    dispatch.logEvent(EVENTTYPE_NETWORK_METRICS, {});
    dispatch.logEvent("com.qo.other", {{"k", "v"}});
    dispatch.logEvent("", {{"k", "v"}});
    const std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Contains(lines, "OTDispatch> logEvent called with nil or empty eventDictionary."));
    EXPECT_TRUE(Contains(lines, "logEvent, unsupported OT eventType, com.qo.other."));
    EXPECT_TRUE(Contains(lines, "logEvent called with nil or empty eventType."));
    // The calls with an empty dictionary or an empty type return before that check, hence one
    // warning for three calls.
    EXPECT_EQ(warnings.size(), 1u); // the unsupported type still ran the threshold check
    // An unsupported type gives null, while a supported type with nothing queued gives an empty
    // list.
    EXPECT_EQ(dispatch.getEvents("com.qo.other"), nullptr);
    EXPECT_EQ(dispatch.getEvents(""), nullptr);
    EXPECT_EQ(Ids().size(), 80u);
    auto event = std::make_shared<TarvelOperationalTelemetryEvent>();
    event->eventType = "t";
    event->eventDictionary = {{"a", "1"}};
    // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(event->description().rfind("TarvelOperationalTelemetryEvent(t)-(", 0), 0u);
}

} // namespace
