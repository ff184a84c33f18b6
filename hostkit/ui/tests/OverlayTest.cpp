#include "hostkit/ui/Overlay.h"

#include <gtest/gtest.h>

namespace hostkit::ui {
namespace {

TEST(OverlayTest, CoversTheViewAndKeepsTheCloseButtonInItsCorner) {
    View covered(Rect{10, 10, 400, 300});
    int closes = 0;
    Overlay overlay(covered, [&] { ++closes; });
    ASSERT_EQ(covered.Children().back(), &overlay);
    EXPECT_EQ(overlay.frame, (Rect{0, 0, 400, 300}));
    EXPECT_EQ(overlay.backgroundColor, Color::Grey(0.0, 0.6));
    RoundButton& close = overlay.CloseButton();
    EXPECT_EQ(close.frame, (Rect{350, 20, 30, 30}));
    EXPECT_EQ(close.cornerRadius, 15);
    EXPECT_EQ(close.borderWidth, 2);
    EXPECT_EQ(close.borderColor, Color::Grey(1.0));
    EXPECT_EQ(close.Title(ControlState::Normal), "\u2715");

    covered.frame.w = 600; // the covered view grows: the overlay follows
    overlay.LayoutSubviews();
    EXPECT_EQ(overlay.frame.w, 600);
    EXPECT_EQ(close.frame.x, 550);

    EXPECT_TRUE(overlay.Touch(100, 100)); // swallowed, nothing else happens
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(overlay.Touch(560, 30)); // on the button
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(overlay.Touch(700, 30)); // outside the covered view
}

} // namespace
} // namespace hostkit::ui
