/*
 * Tests the event bus through its plain function interface: subscribing, publishing, dead letters,
 * error reports, ordering and teardown. Publications are queued and delivered later on the bus
 * thread, so tests record the calls in a BusRecorder and settle the bus, or wait for its teardown,
 * before they read them. Control messages about a registration arrive on "#me". Misuse is reported
 * as JSON events on CHANNEL_EB_ERROR and undeliverable work on CHANNEL_EB_DEAD, so a test
 * subscribes to those channels to see it. Bus handles and tokens are small numbers cast to
 * pointers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <latch>
#include <map>
#include <thread>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus_server.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"

namespace ulqcentralservices {
namespace {

using testing::BusRecorder;
using testing::Received;

using testing::Flag;

// The event just holds the pointers it is given, so the strings have to last until the publish
// call returns.
ulqeventbus_Event Event(const char* channel, const char* action, const char* sender = nullptr,
                        const char* data = nullptr) {
    return {channel, action, sender, data};
}

// Gives an address the form it has in the bus's reports, for building expected texts.
std::string Ptr(const void* p) { return pointerJSON(reinterpret_cast<uintptr_t>(p)).get<std::string>(); }

// Each test runs on a private bus of its own, torn down at the end.
class EventBusTest : public ::testing::Test {
protected:
    EventBusTest() {
        // Counting up from 1000 gives each fixture a handle of its own, clear of 42 for the shared
        // bus and 900 to 902 in the lifecycle tests.
        static std::atomic<uintptr_t> next{1000};
        bus = reinterpret_cast<ulqeventbus_EventBus*>(next++);
        EXPECT_TRUE(createEventBus(bus, &tornDown.config, "test-bus"));
    }
    ~EventBusTest() override {
        // The members are destroyed after this body. Waiting for the teardown keeps the recorders
        // alive until the bus has made its last calls to them.
        if (destroyEventBus(bus)) {
            EXPECT_TRUE(tornDown.Wait());
        }
    }

    // size can be set apart from the real record, to test the size check. evt is a local copy, so
    // the bus cannot rely on its address after the call.
    void Publish(ulqeventbus_TokenInternal* token, ulqeventbus_Event evt, size_t size = sizeof(ulqeventbus_Event)) {
        ulqeventbus_publish(bus, token, size, &evt);
    }

    // A recorder that lives as long as the bus.
    BusRecorder& Another() { return extra.emplace_back(); }

    Flag tornDown;
    // A deque, because adding at its end leaves references to earlier elements valid, and both the
    // tests and the bus hold on to those recorders.
    std::deque<BusRecorder> extra;
    BusRecorder rec;
    ulqeventbus_EventBus* bus;
};

// A second subscription under an id takes the first one's place completely: channels are not
// merged, so "b" ends up with no subscriber.
TEST_F(EventBusTest, SameIdReplacesTheFirstRegistration) {
    BusRecorder& first = Another();
    auto* t1 = first.Subscribe(bus, "@mod", {"a", "b"});
    const char* channels[] = {"#me", "a", "a", nullptr};
    auto* t2 = ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@mod", channels, &BusRecorder::Handler, &rec);
    // Tokens on a new bus count up from 100, and a replacement gets a new one.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t1), 100u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t2), 101u);
    Publish(ulqeventbus_globalToken(), Event("a", "x"));
    Publish(ulqeventbus_globalToken(), Event("b", "y"));
    // Subscribed after "y" was published, yet it still receives the dead letter for it.
    BusRecorder& dead = Another();
    dead.Subscribe(bus, "@dead", {CHANNEL_EB_DEAD});
    Publish(ulqeventbus_globalToken(), Event("b", "z"));
    ASSERT_TRUE(rec.Settle(bus));

    auto firstCalls = first.Calls();
    ASSERT_EQ(firstCalls.size(), 2u); // the second registration's events never reach it
    EXPECT_EQ(firstCalls[0].action, "subscribed");
    EXPECT_EQ(firstCalls[1].action, "unsubscribed");
    EXPECT_EQ(firstCalls[1].sender, "@eb");
    EXPECT_EQ(firstCalls[1].data, "(null)");
    auto calls = rec.Calls();
    ASSERT_EQ(calls.size(), 2u); // subscribed, then "a" once (the duplicate collapsed, "#me" dropped)
    EXPECT_EQ(calls[0].channel, "#me");
    EXPECT_EQ(calls[0].action, "subscribed");
    EXPECT_EQ(calls[0].token, 101u);
    EXPECT_EQ(calls[1].channel, "a");
    // "b" lost its only subscriber with the replacement. Dead letters are
    // queued like any publication, so the one for "y" finds "@dead" too.
    auto deadLetters = dead.On(CHANNEL_EB_DEAD);
    ASSERT_EQ(deadLetters.size(), 2u);
    EXPECT_EQ(deadLetters[0].data, R"({"event": {"action": "y", "channel": "b"}})");
    EXPECT_EQ(deadLetters[1].data, R"({"event": {"action": "z", "channel": "b"}})");
}

// Covers how the sender is filled in: a token's id is used when the event names none, while the
// global token has no id to lend.
TEST_F(EventBusTest, SendersAndOwnEvents) {
    auto* token = rec.Subscribe(bus, "@self", {"c"});
    Publish(token, Event("c", "own"));                            // its id fills the empty sender
    Publish(token, Event("c", "named", "@other"));               // a given sender stays
    Publish(ulqeventbus_globalToken(), Event("c", "global", ""));  // stays empty, delivered as null
    Publish(ulqeventbus_globalToken(), Event("c", "bad", nullptr, "{not json"));
    ASSERT_TRUE(rec.Settle(bus));
    auto calls = rec.On("c");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].sender, "@self");
    EXPECT_EQ(calls[1].sender, "@other");
    // The recorder writes "(null)" for a null pointer, so an empty sender and a missing one look
    // the same to the handler.
    EXPECT_EQ(calls[2].sender, "(null)");
    EXPECT_EQ(calls[3].data, "{not json"); // delivered unchanged
}

// Three kinds of work end as dead letters, told apart by their action: an event nobody subscribes
// to ("handle"), and a publication ("publish") or a subscription ("subscribe") made with a token
// that has been removed.
TEST_F(EventBusTest, DeadLetters) {
    rec.Subscribe(bus, "@dead", {CHANNEL_EB_DEAD});
    auto* token = rec.Subscribe(bus, "@gone", {"c"});
    // Removed first, so that the next two uses of the token come too late.
    ulqeventbus_unsubscribe(bus, token);
    Publish(ulqeventbus_globalToken(), Event("nobody", "a", nullptr, "{\"k\":[1,2.5,\"\\u00e9\"]}"));
    Publish(token, Event("c", "late", nullptr, "oops"));
    const char* channels[] = {"x", nullptr};
    ulqeventbus_subscribe(bus, token, "@child", channels, &BusRecorder::Handler, &rec);
    ASSERT_TRUE(rec.Settle(bus));

    auto dead = rec.On(CHANNEL_EB_DEAD);
    ASSERT_EQ(dead.size(), 3u);
    EXPECT_EQ(dead[0].action, "handle");
    // Valid data is embedded as parsed JSON and written anew: spacing changes, and the escape for
    // U+00E9 becomes its two UTF-8 bytes C3 A9.
    EXPECT_EQ(dead[0].data, "{\"event\": {\"action\": \"a\", \"channel\": \"nobody\", \"data\": {\"k\": [1, 2.5, \"\xC3\xA9\"]}}}");
    EXPECT_EQ(dead[1].action, "publish");
    // Data that does not parse is kept as raw text under jsonData beside the parser's message.
    // Only the start is compared, so that the message's wording stays out of the test.
    EXPECT_EQ(dead[1].data.substr(0, 62), R"({"event": {"action": "late", "channel": "c", "error": "[json.e)");
    EXPECT_NE(dead[1].data.find(R"("jsonData": "oops")"), std::string::npos);
    EXPECT_EQ(dead[2].action, "subscribe");
    // 0x65 is 101, the token of "@gone": "@dead" was registered first and got 100.
    EXPECT_EQ(dead[2].data, R"({"channels": ["x"], "hData": ")" + Ptr(&rec) + R"(", "handler": ")" +
                                Ptr(reinterpret_cast<void*>(&BusRecorder::Handler)) +
                                R"(", "id": "@child", "token": "0x0000000000000065"})");
    // The refused child still gets its one "unsubscribed"; "c" got nothing.
    auto child = rec.Calls();
    EXPECT_TRUE(rec.On("c").empty());
    // The same recorder serves three registrations, so the calls have to be sorted by id before
    // they are counted.
    int childControls = 0;
    for (const Received& call : child)
        if (call.id == "@child") {
            ++childControls;
            EXPECT_EQ(call.action, "unsubscribed");
        }
    EXPECT_EQ(childControls, 1);
}

// Each refused subscription returns null. Where there is a handler it is told "unsubscribed", so
// its owner can clean up in one place whether or not the registration ever existed.
TEST_F(EventBusTest, RejectedSubscriptionsTellTheHandlerAndReport) {
    rec.Subscribe(bus, "@err", {CHANNEL_EB_ERROR});
    // Makes sure the error subscriber is in place before the first report is caused.
    ASSERT_TRUE(rec.Settle(bus));
    BusRecorder& victim = Another();
    const char* channels[] = {"c", "#me", nullptr};
    EXPECT_EQ(ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "", channels, &BusRecorder::Handler, &victim),
              nullptr);
    // Told at once, on this thread, before the call returned.
    ASSERT_EQ(victim.Calls().size(), 1u);
    EXPECT_EQ(victim.Calls()[0].action, "unsubscribed");
    EXPECT_EQ(ulqeventbus_subscribe(bus, nullptr, "@x", nullptr, &BusRecorder::Handler, &victim), nullptr);
    EXPECT_EQ(ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@x", channels, nullptr, nullptr), nullptr);
    EXPECT_EQ(victim.Calls().size(), 2u); // the last failure had no handler
    BusRecorder nobody;
    // With a null bus the handler is still told, but there is nowhere to send a report. That is
    // why four refusals give three errors.
    EXPECT_EQ(ulqeventbus_subscribe(nullptr, ulqeventbus_globalToken(), "@x", nullptr, &BusRecorder::Handler, &nobody),
              nullptr);
    EXPECT_EQ(nobody.Calls().size(), 1u);
    ASSERT_TRUE(rec.Settle(bus));

    auto errors = rec.On(CHANNEL_EB_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    const std::string handler = Ptr(reinterpret_cast<void*>(&BusRecorder::Handler));
    // The report shows the arguments as they were passed, with "#me" still in the list. The token
    // 0x0D is 13, the global one.
    EXPECT_EQ(errors[0].data, R"({"args": {"channels": ["c", "#me"], "hData": ")" + Ptr(&victim) + R"(", "handler": ")" +
                                  handler +
                                  R"(", "id": "", "token": "0x000000000000000D"}, "func": "ulqeventbus_subscribe", "m": "id can't be empty", "t": "badArgs"})");
    EXPECT_EQ(errors[0].sender, "@eb");
    EXPECT_NE(errors[1].data.find(R"("m": "token can't be null")"), std::string::npos);
    EXPECT_NE(errors[1].data.find(R"("channels": null)"), std::string::npos);
    EXPECT_NE(errors[2].data.find(R"("m": "channels must be empty if handler is null")"), std::string::npos);
}

// Each bad call must give one report that names the function, the reason and the arguments, and
// must deliver nothing to "@c".
TEST_F(EventBusTest, PublishAndUnsubscribeValidation) {
    rec.Subscribe(bus, "@err", {CHANNEL_EB_ERROR});
    auto* token = rec.Subscribe(bus, "@c", {"c"});
    ASSERT_TRUE(rec.Settle(bus));
    // With event false the call passes a null pointer instead of evt.
    struct Case {
        ulqeventbus_TokenInternal* token;
        size_t size;
        bool event;
        ulqeventbus_Event evt;
        std::string expected; // the report's data
    };
    const std::string args = R"("token": "0x000000000000000D"})";
    // An event of four pointers takes 32 bytes. A claimed size of 31 is refused and the report
    // shows none of the fields; from 32 up the fields that are set are shown.
    const Case cases[] = {
        {ulqeventbus_globalToken(), 31, true, Event("c", "a"),
         R"({"args": {"evt": {"error": "event is too small", "evtSize": 31}, "evtSize": 31, )" + args +
             R"(, "func": "ulqeventbus_publish", "m": "evtSize 31 < 32", "t": "badArgs"})"},
        {ulqeventbus_globalToken(), 32, false, {},
         R"({"args": {"evt": null, "evtSize": 32, )" + args +
             R"(, "func": "ulqeventbus_publish", "m": "evt can't be null", "t": "badArgs"})"},
        {ulqeventbus_globalToken(), 40, true, Event("c", ""),
         R"({"args": {"evt": {"channel": "c", "error": "incomplete event", "evtSize": 40}, "evtSize": 40, )" + args +
             R"(, "func": "ulqeventbus_publish", "m": "evt->action can't be empty", "t": "badArgs"})"},
        {ulqeventbus_globalToken(), 32, true, Event(nullptr, "a"),
         R"({"args": {"evt": {"action": "a"}, "evtSize": 32, )" + args +
             R"(, "func": "ulqeventbus_publish", "m": "evt->channel can't be empty", "t": "badArgs"})"},
        {nullptr, 32, true, Event("c", "a"),
         R"({"args": {"evt": {"action": "a", "channel": "c"}, "evtSize": 32, "token": null}, "func": "ulqeventbus_publish", "m": "token can't be null", "t": "badArgs"})"},
    };
    for (const Case& c : cases) {
        // A longer record is fine: only its first four fields are read.
        struct Longer {
            ulqeventbus_Event evt;
            uint64_t extra;
        } longer{c.evt, 0};
        ulqeventbus_publish(bus, c.token, c.size, c.event ? &longer.evt : nullptr);
    }
    Publish(token, Event("c", "big"), 40); // accepted
    // The global token belongs to no registration, so removing it is an error and is reported,
    // unlike an unknown token.
    ulqeventbus_unsubscribe(bus, ulqeventbus_globalToken());
    ulqeventbus_unsubscribe(bus, reinterpret_cast<ulqeventbus_TokenInternal*>(5000)); // unknown: nothing
    const auto report = Event(CHANNEL_EB_ERROR, "error");
    // Reporting an event that is itself on the error channel would feed the channel with its own
    // reports, so it is dropped.
    ulqeventbus_publishError(bus, nullptr, "@c", "t", "m", 32, &report); // never reports itself
    // The data is cut-off JSON, so this report has to carry it as raw text.
    const auto other = Event("c", "a", nullptr, "[1");
    ulqeventbus_publishError(bus, nullptr, "@c", "badEvent", "", 32, &other);
    ASSERT_TRUE(rec.Settle(bus));

    auto errors = rec.On(CHANNEL_EB_ERROR);
    // Five rows, the refused removal of the global token and the report made by hand: seven in
    // all, in the order of the calls.
    ASSERT_EQ(errors.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(errors[i].data, cases[i].expected) << i;
    EXPECT_EQ(errors[5].data,
              R"({"args": {"token": "0x000000000000000D"}, "func": "ulqeventbus_unsubscribe", "m": "token can't be global", "t": "badArgs"})");
    EXPECT_EQ(errors[6].sender, "@c");
    EXPECT_EQ(errors[6].data.substr(0, 64), R"({"event": {"action": "a", "channel": "c", "error": "[json.except)");
    EXPECT_NE(errors[6].data.find(R"("jsonData": "[1"}, "t": "badEvent"})"), std::string::npos);
    // Of everything sent to "c", just "big" was accepted.
    EXPECT_EQ(rec.On("c").size(), 1u);
}

TEST_F(EventBusTest, RegistrationWithoutChannelsIsRemovedAndReplaced) {
    BusRecorder& a = Another();
    BusRecorder& b = Another();
    // A null channel list is allowed when there is a handler. Such a registration hears nothing
    // but its own control messages.
    auto* token = ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@bare", nullptr, &BusRecorder::Handler, &a);
    ASSERT_NE(token, nullptr);
    ulqeventbus_unsubscribe(bus, token);
    ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@bare2", nullptr, &BusRecorder::Handler, &b);
    // A null handler without channels removes by id.
    EXPECT_EQ(ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), "@bare2", nullptr, nullptr, nullptr), nullptr);
    ASSERT_TRUE(rec.Settle(bus));
    // Removal by token and removal by id must look the same to the handler: one "subscribed", then
    // one "unsubscribed".
    for (BusRecorder* r : {&a, &b}) {
        auto calls = r->Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].action, "subscribed");
        EXPECT_EQ(calls[1].action, "unsubscribed");
    }
}

// A handler may subscribe and publish, but that work queues behind the event being delivered and
// does not change who receives it.
TEST_F(EventBusTest, HandlerWorkTakesEffectAfterTheCurrentDelivery) {
    BusRecorder& late = Another();
    // Runs on the bus thread while "first" is being delivered to "@early", before "@after" has had
    // it.
    rec.onCall = [&](const Received& call) {
        if (call.channel == "c" && call.action == "first") {
            late.Subscribe(bus, "@late", {"c"});
            Publish(ulqeventbus_globalToken(), Event("c", "second"));
        }
    };
    rec.Subscribe(bus, "@early", {"c"});
    BusRecorder& after = Another();
    after.Subscribe(bus, "@after", {"c"});
    Publish(ulqeventbus_globalToken(), Event("c", "first"));
    ASSERT_TRUE(rec.Settle(bus));
    // The callback refers to locals of this test, and the bus still calls rec during teardown,
    // after those locals are gone.
    rec.onCall = nullptr;
    EXPECT_EQ(after.On("c").size(), 2u); // got "first" before the new subscription existed
    auto lateCalls = late.On("c");
    ASSERT_EQ(lateCalls.size(), 1u);
    // "@late" missed "first" because it joined during that delivery, but it was registered before
    // "second" came up.
    EXPECT_EQ(lateCalls[0].action, "second");
}

// Eight publishers, three fixed subscribers (one also publishing) and
// subscribers that come and go: every fixed subscriber sees every event once,
// each publisher's in order, all in one total order.
TEST_F(EventBusTest, OrderUnderLoad) {
    // 8 publishers with 20000 events each make 160000 events for each fixed subscriber.
    constexpr int kPublishers = 8, kEach = 20000;
    struct Fixed {
        std::vector<uint32_t> seen;
    } fixed[3];
    const auto handler = [](ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const char*, size_t,
                            const ulqeventbus_Event* evt, void* hData) {
        // Skips control messages before hData is touched. That matters at teardown, when
        // "unsubscribed" arrives after fixed has gone out of scope.
        if (std::strcmp(evt->channel, "load") != 0) return;
        static_cast<Fixed*>(hData)->seen.push_back(uint32_t(std::strtoul(evt->action, nullptr, 10)));
    };
    const char* channels[] = {"load", nullptr};
    ulqeventbus_TokenInternal* tokens[3];
    for (int i = 0; i < 3; ++i)
        tokens[i] = ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), ("@fixed" + std::to_string(i)).c_str(),
                                          channels, handler, &fixed[i]);
    // One place for each publisher and one for the churning thread, so that they start together.
    std::latch go(kPublishers + 1);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPublishers; ++p)
        threads.emplace_back([&, p] {
            go.arrive_and_wait();
            // The first publisher uses a subscriber's own token, which must not keep its events
            // from coming back to that subscriber.
            auto* token = p == 0 ? tokens[0] : ulqeventbus_globalToken();
            char action[24];
            for (int n = 0; n < kEach; ++n) {
                // Packs publisher and position into one number: publisher 3 at position 5 sends
                // 60005. The buffer is overwritten on the next turn, so publish must have copied
                // the text by the time it returns.
                std::snprintf(action, sizeof action, "%u", unsigned(p * kEach + n));
                const ulqeventbus_Event evt{"load", action, nullptr, nullptr};
                ulqeventbus_publish(bus, token, sizeof evt, &evt);
            }
        });
    threads.emplace_back([&] {
        go.arrive_and_wait();
        // During the run this thread alone adds to extra, so the deque needs no lock.
        BusRecorder& churn = Another();
        for (int n = 0; n < 200; ++n) {
            auto* token = churn.Subscribe(bus, "@churn", {"load"});
            ulqeventbus_unsubscribe(bus, token);
        }
        churn.Settle(bus);
    });
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(rec.Settle(bus));
    for (const Fixed& f : fixed) {
        ASSERT_EQ(f.seen.size(), size_t(kPublishers * kEach));
        std::vector<int> next(kPublishers, 0);
        for (uint32_t number : f.seen) {
            // Undoes the packing: 60005 / 20000 is 3 and the remainder is 5.
            const int p = int(number / kEach);
            // The remainder must be exactly the next one due, so a lost, repeated or swapped event
            // fails here.
            ASSERT_EQ(int(number % kEach), next[p]) << "publisher " << p;
            ++next[p];
        }
    }
    // Equal lists mean that the subscribers agree on how the publishers' events were interleaved,
    // not just on the order within each.
    EXPECT_EQ(fixed[0].seen, fixed[1].seen);
    EXPECT_EQ(fixed[1].seen, fixed[2].seen);
}

TEST(EventBusLifecycle, TeardownDrainsTheQueueAndReleasesEveryone) {
    // Runs the teardown once from the test thread and once from a handler on the bus thread.
    for (bool fromHandler : {false, true}) {
        auto* bus = reinterpret_cast<ulqeventbus_EventBus*>(fromHandler ? 900 : 901);
        Flag done;
        ASSERT_TRUE(createEventBus(bus, &done.config, "teardown"));
        BusRecorder rec;
        // Counted on the bus thread and read on this one, hence atomic.
        std::atomic<int> delivered{0};
        Flag queued;
        // From inside the handler: the first delivery waits until every event
        // is queued, then tears the bus down under its own feet.
        rec.onCall = [&](const Received& call) {
            if (call.channel != "c") return;
            // Just the first delivery calls destroy. The other 4999 events are still queued then
            // and have to be delivered all the same.
            if (++delivered == 1 && fromHandler) {
                EXPECT_TRUE(queued.Wait());
                EXPECT_TRUE(destroyEventBus(bus));
            }
        };
        rec.Subscribe(bus, "@a", {"c"});
        BusRecorder other;
        other.Subscribe(bus, "@b", {"d"});
        for (int n = 0; n < 5000; ++n) {
            const ulqeventbus_Event evt{"c", "x", nullptr, nullptr};
            ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
        }
        // Releases the waiting handler once the last of the 5000 events is in the queue.
        queued.Set();
        if (!fromHandler) {
            EXPECT_TRUE(destroyEventBus(bus));
        }
        // Needed when the handler made the call, as nothing has yet held this thread back until
        // the teardown. After it the recorders get no more calls and can be read and destroyed.
        ASSERT_TRUE(done.Wait());
        EXPECT_EQ(delivered, 5000) << fromHandler; // everything queued before the teardown ran
        auto calls = rec.Calls();
        EXPECT_EQ(calls.back().action, "unsubscribed");
        EXPECT_EQ(other.Calls().back().action, "unsubscribed");
        // The handle is unknown after the teardown, so a second destroy reports false.
        EXPECT_FALSE(destroyEventBus(bus));
        const ulqeventbus_Event evt{"c", "x", nullptr, nullptr};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt); // unknown handle: nothing
    }
}

// Off the bus thread, destroyEventBus returns only once every registration
// has been told "unsubscribed" and the teardown has run, so the caller may free
// the handlers' data at once. The bus thread is held in a handler when the
// call is made: a call that returned early would find neither done yet.
TEST(EventBusLifecycle, DestroyReturnsAfterTheTeardown) {
    auto* bus = reinterpret_cast<ulqeventbus_EventBus*>(902);
    Flag done, holding, returned;
    ASSERT_TRUE(createEventBus(bus, &done.config, "teardown-wait"));
    BusRecorder rec;
    rec.onCall = [&](const Received& call) {
        if (call.channel != "hold") return;
        holding.Set();
        // A destroy that waits as it must never lets this flag be set before
        // the teardown: the hold ends by its time-out.
        returned.Wait(std::chrono::milliseconds(100));
    };
    rec.Subscribe(bus, "@held", {"hold"});
    const ulqeventbus_Event evt{"hold", "x", nullptr, nullptr};
    ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
    // Destroy must not be called before the handler is running, or the bus thread would not be
    // busy when the call comes.
    ASSERT_TRUE(holding.Wait());

    EXPECT_TRUE(destroyEventBus(bus));
    // A wait of zero just reads the flag as it stood when destroy returned.
    const bool tornDown = done.Wait(std::chrono::milliseconds(0));
    // Copied before the hold is released, so that calls made afterwards cannot hide an early
    // return.
    const std::vector<Received> calls = rec.Calls();
    returned.Set();
    ASSERT_TRUE(done.Wait()); // the recorder and the flags outlive the bus either way

    // Checked after the second wait, so that a failed check cannot end the test while the bus
    // still uses the locals.
    EXPECT_TRUE(tornDown);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().action, "unsubscribed");
}

TEST(EventBusLifecycle, SharedBusIsFortyTwoAndRefusesPrivateUse) {
    auto* shared = ulqeventbus_shared();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shared), 42u);
    EXPECT_EQ(ulqeventbus_shared(), shared);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ulqeventbus_globalToken()), 13u);
    // The shared handle can be neither created nor destroyed through the calls for private buses.
    EXPECT_FALSE(createEventBus(shared, nullptr, "x"));
    EXPECT_FALSE(destroyEventBus(shared));
    // The shared bus outlives the test, so its subscriber lives as long.
    static BusRecorder& rec = *new BusRecorder;
    // A channel name of its own keeps other traffic on the shared bus out of the count below.
    rec.Subscribe(shared, "@shared.test", {"#shared.test"});
    const ulqeventbus_Event evt{"#shared.test", "hello", nullptr, nullptr};
    ulqeventbus_publish(shared, ulqeventbus_globalToken(), sizeof evt, &evt);
    ASSERT_TRUE(rec.Settle(shared));
    EXPECT_EQ(rec.On("#shared.test").size(), 1u);
}

} // namespace
} // namespace ulqcentralservices
