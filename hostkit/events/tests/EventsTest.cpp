#include "hostkit/events/Events.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"

#include <nlohmann/json.hpp>

namespace hostkit::events {
namespace {

class EventsTest : public hostkit::testing::HostTest {
protected:
    EventsTest() { Clear(); }
    ~EventsTest() override { Clear(); }
};

TEST_F(EventsTest, ScriptEventsComeDueInTimeOrder) {
    const uint64_t start = clock::MonotonicMs();
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([
        {"t": 20, "text": "a\u00e9"},
        {"t": 10, "touch": {"id": 1, "phase": "began", "x": 5, "y": 6.5}},
        {"t": 20, "key": 9}
    ])")));
    EXPECT_FALSE(TakeDue(start + 9));
    std::optional<Event> touch = TakeDue(start + 10);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->kind, Event::Kind::Touch);
    EXPECT_EQ(touch->phase, Phase::Began);
    EXPECT_EQ(touch->x, 5.0f);
    EXPECT_EQ(touch->y, 6.5f);
    std::optional<Event> text = TakeDue(start + 30);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, U"a\u00e9");
    std::optional<Event> key = TakeDue(start + 30);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, 9);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(EventsTest, AMalformedScriptQueuesNothing) {
    const char* bad[] = {
        R"({"t": 1})",
        R"([{"t": 1, "touch": {"id": 1, "phase": "sideways", "x": 0, "y": 0}}])",
        R"([{"t": 1, "key": 3}, {"t": -4, "key": 3}])",
        R"([{"t": 1, "touch": {"id": 1, "phase": "began", "x": "0", "y": 0}}])",
        R"([{"t": 1, "text": "\u00e9"}, {"t": 1, "nothing": 0}])",
        R"([{"t": 1, "key": 16, "down": 0}])",
    };
    for (const char* script : bad) {
        EXPECT_FALSE(Play(nlohmann::json::parse(script))) << script;
        EXPECT_EQ(Pending(), 0u) << script;
    }
}

TEST_F(EventsTest, KeyEntriesAreTypedUnlessMarkedAsPressedOrReleased) {
    const uint64_t start = clock::MonotonicMs();
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([
        {"t": 1, "key": 16}, {"t": 2, "key": 16, "down": true}, {"t": 3, "key": 16, "down": false}
    ])")));
    for (KeyAction action : {KeyAction::Typed, KeyAction::Down, KeyAction::Up}) {
        std::optional<Event> key = TakeDue(start + 3);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->kind, Event::Kind::Key);
        EXPECT_EQ(key->key, 16);
        EXPECT_EQ(key->keyAction, action);
    }
}

TEST_F(EventsTest, TheKeyboardFlagFollowsThePlatformAndClearLowersIt) {
    EXPECT_FALSE(KeyboardShown());
    SetKeyboardShown(true);
    EXPECT_TRUE(KeyboardShown());
    Clear();
    EXPECT_FALSE(KeyboardShown());
}

} // namespace
} // namespace hostkit::events
