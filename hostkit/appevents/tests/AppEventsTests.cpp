/*
 * Registers two observers, removes them one at a time between posts, and checks which events each
 * recorded.
 */
#include "hostkit/appevents/AppEvents.h"

#include <gtest/gtest.h>

namespace hostkit::appevents {
namespace {

TEST(AppEventsTest, ObserversHearUntilRemoved) {
    std::vector<Event> a, b;
    const int first = Observe([&](Event e) { a.push_back(e); });
    const int second = Observe([&](Event e) { b.push_back(e); });
    Post(Event::Pause);
    Remove(first);
    Post(Event::Resume);
    Remove(second);
    // Both observers are gone by now, so this Pause must reach neither list.
    Post(Event::Pause);
    EXPECT_EQ(a, std::vector<Event>{Event::Pause});
    EXPECT_EQ(b, (std::vector<Event>{Event::Pause, Event::Resume}));
}

} // namespace
} // namespace hostkit::appevents
