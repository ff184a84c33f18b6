/*
 * Connects small listeners to events and reads the order of the calls from a shared log string.
 * One test covers the order of delegates and their removal, the other how the boolean answers of
 * several listeners are combined.
 */
#include "framework/foundation/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace Vilo {
namespace {

// Each call appends to a log shared by the listeners, so one string shows who ran and in what
// order; answer is what Url returns.
struct Listener {
    std::string* log;
    char name;
    bool answer = false;
    void Fired() { log->push_back(name); }
    void Other() { log->push_back('?'); }
    bool Url(const std::string& url) {
        log->push_back(name);
        log->append(url);
        return answer;
    }
};

TEST(EventTest, DelegatesRunInListOrderAndDisconnectByObjectAndMember) {
    std::string log;
    Listener a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'};
    Event0 event;
    event.Connect(&a, &Listener::Fired);
    event.Connect(&b, &Listener::Fired);
    // The third argument puts the delegate at the front, so c runs before a and b. Connecting a
    // pair twice makes it run twice, which gives "caba?".
    event.Connect(&c, &Listener::Fired, true);
    event.Connect(&a, &Listener::Fired);
    event.Connect(&a, &Listener::Other);
    event.Execute();
    EXPECT_EQ(log, "caba?");
    log.clear();
    event.Disconnect(&a, &Listener::Fired); // every equal entry, not the other member
    event.Execute();
    EXPECT_EQ(log, "cb?");
    // Five entries less the two equal ones.
    EXPECT_EQ(event.Count(), 3u);
}

TEST(EventTest, OrOfAllAnswersWithoutShortCircuit) {
    std::string log;
    Listener a{&log, 'a', true}, b{&log, 'b', false};
    Event1wRet<8, bool, const std::string&> event;
    // With no listener connected the result is false.
    EXPECT_FALSE(event.ExecuteLogicalOr_NoShortCircuit_DefaultFalse("x"));
    event.Connect(&a, &Listener::Url);
    event.Connect(&b, &Listener::Url);
    EXPECT_TRUE(event.ExecuteLogicalOr_NoShortCircuit_DefaultFalse("!"));
    EXPECT_EQ(log, "a!b!") << "the second listener hears it after the first answered true";
    event.Disconnect(&a, &Listener::Url);
    EXPECT_FALSE(event.ExecuteLogicalOr_NoShortCircuit_DefaultFalse("."));
}

} // namespace
} // namespace Vilo
