/*
 * Checks matching, order and removal on the process-wide default centre. The fixture empties that
 * centre after each test, because the observers capture the test's locals by reference and a later
 * post would reach them.
 */
#include "hostkit/notify/Notify.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostkit::notify {
namespace {

class NotifyTest : public hostkit::testing::HostTest {
protected:
    ~NotifyTest() override { testing::Reset(); }
    Center& c = Center::Default();
};

TEST_F(NotifyTest, DeliversByNameAndSenderInOrder) {
    // Only the two addresses matter, as distinct senders.
    int a = 0, b = 0;
    std::vector<std::string> seen;
    c.Observe("x", nullptr, [&](const Note& n) { seen.push_back("any:" + n.userInfo.AsText()); });
    c.Observe("x", &a, [&](const Note&) { seen.push_back("from a"); });
    c.Observe("", nullptr, [&](const Note& n) { seen.push_back("all:" + n.name); });
    c.Post("x", &b, Value("1"));
    c.Post("x", &a, Value("2"));
    c.Post("y");
    // The post from b skips the observer filtered on a, and "y" reaches only the observer with the
    // empty name.
    EXPECT_EQ(seen, (std::vector<std::string>{"any:1", "all:x", "any:2", "from a", "all:x", "all:y"}));
}

TEST_F(NotifyTest, RemovalDuringDeliveryAndNestedPosts) {
    std::vector<std::string> seen;
    // Captured by reference, since the token exists only after the second Observe below.
    Token second = 0;
    Token first = c.Observe("n", nullptr, [&](const Note&) {
        seen.push_back("first");
        c.Remove(second); // the later observer of this post must not run
        c.Post("inner");
    });
    second = c.Observe("n", nullptr, [&](const Note&) { seen.push_back("second"); });
    c.Observe("inner", nullptr, [&](const Note&) { seen.push_back("inner"); });
    c.Post("n");
    // Both "n" observers were already picked when the first one ran, so it is the cleared flag
    // that silences "second".
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "inner"}));
    EXPECT_TRUE(c.Remove(first));
    EXPECT_FALSE(c.Remove(first));
    EXPECT_EQ(c.Count(), 1u);
}

} // namespace
} // namespace hostkit::notify
