/*
 * Checks how a push payload becomes a StructuredData document and how that document reaches the
 * listeners. A payload goes either from the simulated push service through NotificationDelegate to
 * the manager once the run loop turns, or straight into the manager when the order of calls is
 * what matters. The Recorder listeners turn what they hear into JSON text, so most expectations
 * compare plain strings. The last test covers the text form of a device token.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/foundation/JsonWriter.h"
#include "framework/online/NotificationDelegate.h"
#include "framework/online/NotificationManagerImpl.h"
#include "framework/online/StructuredDataFromValue.h"
#include "hostkit/push/Push.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using hostkit::Array;
using hostkit::Dict;
using hostkit::Value;

// A document without a root gives "", which no written JSON value equals, so an empty document
// cannot pass for {} or null.
std::string Json(const StructuredData& document) {
    if (!document.Root())
        return "";
    std::ostringstream out;
    JsonWriter().Write(out, document.Root());
    return out.str();
}

// Keeps the payloads it hears (as JSON text) and the order of the calls of
// every Recorder in one shared list.
struct Recorder : NotificationListener {
    // Shared by the recorders of one test; left null where the order does not matter.
    std::vector<const Recorder*>* order = nullptr;
    std::vector<std::string> payloads;
    // Looked up by path during the call, which shows that the document can be queried as well as
    // written out. It is "" when the payload has no such array.
    std::string sst0;
    NotificationManager* manager = nullptr;
    // When set, manager must be set too, because the call goes through it.
    NotificationListener* removeOnCall = nullptr;

    // The call is noted before any removal, so a recorder that removes itself still shows up in
    // order and payloads.
    void DidReceiveRemoteNotification(const StructuredData* payload) override {
        if (order)
            order->push_back(this);
        payloads.push_back(Json(*payload));
        sst0 = payload->StringForPath("$.sst[0]", "");
        if (removeOnCall)
            manager->RemoveListener(removeOnCall);
    }
};

using NotificationManagerTest = hostkit::testing::HostTest;

TEST_F(NotificationManagerTest, EveryTypedNumberBecomesAnIntegerANumberOrATruthValue) {
    // The type letter decides along with the value: 0 and 1 of type 'c' become truth values, yet 2
    // and -1 of the same type stay integers, and 1 of type 's' is the integer 1. 9007199254740993
    // is 2^53 + 1, which a double cannot hold, so it proves that integers do not pass through one.
    // The largest unsigned value is held at 2^63 - 1. Bytes, dates and errors have no JSON form
    // and their member is left out, while an empty Value stays as null.
    const struct {
        Value value;
        const char* json; // the document made of {"v": value}
    } cases[] = {
        {Value::Int(0, 'c'), R"({"v":false})"},
        {Value::Int(1, 'c'), R"({"v":true})"},
        {Value::Int(2, 'c'), R"({"v":2})"},
        {Value::Int(-1, 'c'), R"({"v":-1})"},
        {Value::Int(1, 'B'), R"({"v":true})"},
        {Value::Int(1, 's'), R"({"v":1})"},
        {Value::Int(-40000, 'i'), R"({"v":-40000})"},
        {Value::Int(9007199254740993, 'q'), R"({"v":9007199254740993})"},
        {Value::Int(200, 'C'), R"({"v":200})"},
        {Value::Int(4000000000, 'I'), R"({"v":4000000000})"},
        {Value::UInt(std::numeric_limits<uint64_t>::max()), R"({"v":9223372036854775807})"},
        {Value::Float(0.5, 'f'), R"({"v":0.5})"},
        {Value::Float(1.0, 'd'), R"({"v":1})"},
        {Value::Float(0.1, 'd'), R"({"v":0.1})"},
        {Value(true), R"({"v":true})"},
        {Value(), R"({"v":null})"},
        {Value("gr\xC3\xBC\xC3\x9F"), "{\"v\":\"gr\xC3\xBC\xC3\x9F\"}"},
        {Value(hostkit::Bytes{1, 2}), R"({})"},
        {Value(hostkit::Date{5}), R"({})"},
        {Value(hostkit::Error{"d", 1, {}}), R"({})"},
    };
    for (const auto& c : cases) {
        StructuredData document;
        // The dictionary goes in under noName and so becomes the root itself; its member "v"
        // carries the value under test.
        AddKeyAndValueToStructuredData(StructuredData::noName, Value(Dict{{"v", c.value}}), &document);
        // c refers into the array, so the pointer difference is the index of the failing case.
        EXPECT_EQ(Json(document), c.json) << "case " << &c - cases;
    }
    // Text cannot tell an Integer from a Number, since the double 1.0 is also written as 1, so the
    // node types are checked here directly.
    StructuredData document;
    AddKeyAndValueToStructuredData(StructuredData::noName, Value(Dict{{"one", Value::Int(1, 'c')},
                                                                      {"two", Value::Int(1, 's')},
                                                                      {"half", Value::Float(0.5, 'f')}}),
                                   &document);
    EXPECT_EQ(document.ValueForPath("$.one")->Type(), StructuredData::Boolean);
    EXPECT_EQ(document.ValueForPath("$.two")->Type(), StructuredData::Integer);
    EXPECT_EQ(document.ValueForPath("$.half")->Type(), StructuredData::Number);
}

TEST_F(NotificationManagerTest, ADeliveredPayloadReachesTheListenersAsADocument) {
    NotificationManagerImpl manager;
    NotificationDelegate delegate(&manager);
    Recorder recorder;
    manager.AddListener(&recorder);

    // Wraps the string in 1000 arrays, one inside the other, to go past the depth at which the
    // document stops taking containers.
    Value deep = Value("bottom");
    for (int i = 0; i < 1000; ++i)
        deep = Value(Array{deep});
    hostkit::push::sim::Deliver(Value(Dict{
        {"aps", Value(Dict{{"alert", Value("Hi")}, {"badge", Value::Int(3, 'q')}, {"content-available", Value::Int(1, 'c')}})},
        {"deep", deep},
        {"sst", Value(Array{Value("a"), Value("b")})},
        {"st", Value("push")},
    }));
    // The listener's record is read after the main loop has run out of work, when the delivery has
    // been handled.
    hostkit::runloop::testing::RunUntilIdle();

    ASSERT_EQ(recorder.payloads.size(), 1u);
    EXPECT_EQ(recorder.sst0, "a");
    const std::string& json = recorder.payloads[0];
    // Position 0 means that the document starts with exactly this text. The badge of type 'q'
    // stays 3, and content-available, a 1 of type 'c', becomes true.
    EXPECT_EQ(json.find(R"({"aps":{"alert":"Hi","badge":3,"content-available":true},"deep":[[[)"), 0u) << json;
    EXPECT_EQ(json.find("bottom"), std::string::npos) << "containers past the document's depth limit are left out";
    EXPECT_NE(json.find(R"(,"sst":["a","b"],"st":"push"})"), std::string::npos) << "members after them stay";
}

TEST_F(NotificationManagerTest, ListenersAreCalledOnceEachInTheOrderOfTheirAddresses) {
    NotificationManagerImpl manager;
    std::vector<const Recorder*> order;
    std::array<Recorder, 4> recorders;
    for (Recorder& r : recorders) {
        r.order = &order;
        r.manager = &manager;
    }
    // Added from the highest address to the lowest, so a manager that kept the order of adding
    // would fail the check below.
    for (int i = 3; i >= 0; --i)
        manager.AddListener(&recorders[i]);
    manager.AddListener(&recorders[2]); // held once
    manager.RemoveListener(&recorders[3]);
    recorders[0].removeOnCall = &recorders[2]; // removed before its turn: not called

    // Recorder 3 is already gone. Recorder 0 is called and removes 2, then 1 is called, so the
    // order is 0, 1.
    manager.ApplicationDidReceiveRemoteNotification(Value(Dict{{"n", Value::Int(7, 'i')}}));
    EXPECT_EQ(order, (std::vector<const Recorder*>{&recorders[0], &recorders[1]}));
    EXPECT_EQ(recorders[1].payloads, (std::vector<std::string>{R"({"n":7})"}));

    order.clear();
    // Recorder 2 was removed during the last delivery and has to be added again to take part in
    // this one.
    manager.AddListener(&recorders[2]);
    recorders[0].removeOnCall = nullptr;
    recorders[1].removeOnCall = &recorders[1]; // removes itself during its call
    manager.ApplicationDidReceiveRemoteNotification(Value(Dict{}));
    // Recorder 1 leaves the list in the middle of the walk, and 2, which comes after it, must
    // still get its call.
    EXPECT_EQ(order, (std::vector<const Recorder*>{&recorders[0], &recorders[1], &recorders[2]}));
    order.clear();
    // A further delivery shows that the removal lasted: 1 is no longer called.
    manager.ApplicationDidReceiveRemoteNotification(Value(Dict{}));
    EXPECT_EQ(order, (std::vector<const Recorder*>{&recorders[0], &recorders[2]}));
}

TEST_F(NotificationManagerTest, TheTokenIsItsPlatformTextWithoutBracketsAndSpaces) {
    EXPECT_EQ(hostkit::push::TokenDescription({0x0a, 0x1b, 0x2c, 0x3d}), "<0a1b 2c3d>");
    // The same four bytes as above, with the angle brackets and the space taken out. The digits
    // come out in lower case, and an empty token gives empty text.
    EXPECT_EQ(NotificationManagerImpl::TokenText({0x0a, 0x1b, 0x2c, 0x3d}), "0a1b2c3d");
    EXPECT_EQ(NotificationManagerImpl::TokenText({0xAB, 0xCD, 0xEF}), "abcdef");
    EXPECT_EQ(NotificationManagerImpl::TokenText({}), "");
}

} // namespace
} // namespace Vilo
