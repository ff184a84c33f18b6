// Key marks through the running application: a typed key leaves no key
// marked as held; a pressed key stays held until its release.

#include <memory>
#include <vector>

#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

class KeyMarkTest : public WidgetAppTest {
protected:
    void Input(const char* script) {
        Play(script);
        RunFor(50);
    }
};

TEST_F(KeyMarkTest, ShiftTypedOnceLeavesTabForwardAndNoSelection) {
    Widget* first = Add(std::make_unique<Widget>(), 0, 0, 10, 10);
    Widget* second = Add(std::make_unique<Widget>(), 20, 0, 10, 10);
    Widget* third = Add(std::make_unique<Widget>(), 40, 0, 10, 10);
    second->mTabPrev = first;
    second->mTabNext = third;
    manager()->SetFocus(second);
    Input(R"([{"t": 0, "key": 16}, {"t": 10, "key": 9}])");
    EXPECT_FALSE(manager()->mKeyDown[16]);
    EXPECT_EQ(manager()->mFocusWidget, third);

    // Held: the tab goes backwards while shift is down, forwards after its release.
    manager()->SetFocus(second);
    Input(R"([{"t": 0, "key": 16, "down": true}, {"t": 10, "key": 9}])");
    EXPECT_TRUE(manager()->mKeyDown[16]);
    EXPECT_EQ(manager()->mFocusWidget, first);
    manager()->SetFocus(second);
    Input(R"([{"t": 0, "key": 16, "down": false}, {"t": 10, "key": 9}])");
    EXPECT_FALSE(manager()->mKeyDown[16]);
    EXPECT_EQ(manager()->mFocusWidget, third);
}

TEST_F(KeyMarkTest, TheFocusWidgetHearsPressesAndReleases) {
    struct KeyLog : Widget {
        void KeyDown(KeyCode key) override { log.push_back(key); }
        void KeyUp(KeyCode key) override { log.push_back(-key); }
        std::vector<int> log;
    };
    KeyLog* widget = Add(std::make_unique<KeyLog>(), 0, 0, 10, 10);
    manager()->SetFocus(widget);
    Input(R"([{"t": 0, "key": 16, "down": true}, {"t": 5, "text": "a"}, {"t": 10, "key": 16, "down": false},
              {"t": 15, "key": 9}])");
    EXPECT_EQ(widget->log, (std::vector<int>{16, 'a', -'a', -16, 9, -9}));
    EXPECT_FALSE(manager()->mKeyDown[16] || manager()->mKeyDown['a'] || manager()->mKeyDown[9]);
}

} // namespace
