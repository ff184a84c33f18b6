// The small platform bindings: the tilt's parallax offsets, the review prompt
// by system version and the upgrade alert's three answers.

#include <optional>
#include <string>
#include <variant>

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/Qv3ParallaxController.h"
#include "game/services/RateMyApp.h"
#include "game/services/RootViewController.h"
#include "game/services/UpgradeDialogDelegate.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/MotionEffect.h"

namespace gametest {
namespace {

using PlatformBindingsTest = ShellTest;

// The numbers given to the constructor are the shifts at full tilt: with 51 and 38, a tilt of 1, 1
// reads 51 and -38, and smaller tilts scale down from there. The inner block ends the life of both
// controllers, so the checks after it start with the anchor released.
TEST_F(PlatformBindingsTest, ParallaxOffsetsFollowTheTiltWithinTheFirstRanges) {
    hostkit::ui::ViewController root;
    // Set before the first controller is built, because the anchor is expected in this view as
    // soon as the constructor returns.
    hostkit::ui::Window::Key().SetRootViewController(&root);
    {
        Qv3ParallaxController parallax(51, 38);
        // The anchor sits in the root view controller's view.
        EXPECT_EQ(root.view()->Children().size(), 1u);
        // At a tilt of 1 it therefore reads 51 and not 10, which is why the loop expects the same
        // numbers from both controllers.
        const Qv3ParallaxController later(10, 10); // keeps the first object and its ranges
        const struct {
            float horizontal, vertical;
            int x, y;
        } cases[] = {
            {0, 0, 0, 0},        // lying still: no shift
            {1, 1, 51, -38},     // the vertical range runs from +y to -y
            {-1, -1, -51, 38},   //
            {0.5f, -0.5f, 25, 19}, // 25.5 and 19 truncated
            {-0.5f, 0.5f, -25, -19}, // toward zero, not down
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.horizontal << ", " << c.vertical);
            hostkit::ui::sim::SetTilt(c.horizontal, c.vertical);
            EXPECT_EQ(parallax.getX(), c.x);
            EXPECT_EQ(parallax.getY(), c.y);
            EXPECT_EQ(later.getX(), c.x);
            EXPECT_EQ(later.getY(), c.y);
        }
    }
    // Any destruction releases the shared anchor: no offsets without it.
    EXPECT_TRUE(root.view()->Children().empty());
    // With the earlier anchor gone, the ranges given here count again instead of being ignored as
    // those of the second controller were.
    Qv3ParallaxController kept(51, 38);
    // The tilt is still the -0.5 of the table's last row, so 51 gives -25.5, cut to -25.
    // Reordering the rows changes this number. The nonzero reading also shows that the zeros below
    // come from the release and not from a level device.
    EXPECT_EQ(kept.getX(), -25);
    { const Qv3ParallaxController other(5, 5); }
    EXPECT_EQ(kept.getX(), 0);
    EXPECT_EQ(kept.getY(), 0);
    // The window was given the address of a local, so it is cleared before root goes out of scope.
    hostkit::ui::Window::Key().SetRootViewController(nullptr);
}

TEST_F(PlatformBindingsTest, TheReviewPromptIsAskedInTheWindowSceneFromVersion14) {
    hostkit::ui::ViewController root;
    const struct {
        const char* version;
        bool rootInWindow;
        const char* call; // "" when nothing is asked
    } cases[] = {
        {"13.7", false, "RequestReview"},
        {"13.7", true, "RequestReview"},
        {"14.0", true, "RequestReviewInScene"},
        {"15.2", true, "RequestReviewInScene"},
        {"14.0", false, ""}, // no window, so no scene to ask in
    };
    // Each row sets version and window anew and clears the record, so the calls read back belong
    // to that row's single Show().
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.rootInWindow ? " with a window" : " without one"));
        hostkit::settings::Override("device.systemVersion", c.version);
        hostkit::ui::Window::Key().SetRootViewController(c.rootInWindow ? &root : nullptr);
        hostkit::record::Clear();
        RateMyApp::Show();
        const auto calls = hostkit::record::Calls("url");
        // An empty expected name means no call at all; the row ends here because the checks below
        // need exactly one.
        if (*c.call == '\0') {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, c.call);
    }
    hostkit::ui::Window::Key().SetRootViewController(nullptr);
}

// The stored answer, stored as a 32-bit integer; nothing when absent.
std::optional<int32_t> StoredHDDetection() {
    std::optional<hostkit::prefs::Value> value = hostkit::prefs::Open("standard")->Get(kHDDetectionKey);
    // A value of another type counts as absent, so a -2 stored as a 64-bit integer would not match
    // the expected -2.
    if (!value || !std::holds_alternative<int32_t>(*value)) return std::nullopt;
    return std::get<int32_t>(*value);
}

// The button index follows the order of the titles passed to Show(): 0 is "No", 1 "Upgrade", 2
// "Later". The reported subtype is a fixed word and not the title, so "No" is reported as
// "Cancel".
TEST_F(PlatformBindingsTest, TheUpgradeAlertsAnswersStoreReportAndOpen) {
    const struct {
        int button;
        const char* subtype;
        std::optional<int32_t> stored;
        bool opens;
    } cases[] = {
        {0, "Cancel", -2, false},
        {1, "Upgrade", -1, true},
        {2, "Later", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtype);
        // Without this the "Later" row, which expects nothing stored, would find the -1 left by
        // the "Upgrade" row.
        hostkit::prefs::Open("standard")->Remove(kHDDetectionKey);
        hostkit::record::Clear();
        UpgradeDialogDelegate::Show("Upgrade?", "There is an HD edition.", "No", "Upgrade", "Later",
                                    "https://example.com/hd");
        const auto shown = hostkit::record::Calls("ui");
        ASSERT_EQ(shown.size(), 1u);
        // Asserted, since the lines below index the first alert.
        ASSERT_EQ(hostkit::ui::AlertView::Showing().size(), 1u);
        EXPECT_EQ(hostkit::ui::AlertView::Showing()[0]->buttons, (std::vector<std::string>{"No", "Upgrade", "Later"}));
        hostkit::ui::AlertView::Showing()[0]->DismissWithClickedButtonIndex(c.button, false);
        EXPECT_TRUE(hostkit::ui::AlertView::Showing().empty());
        EXPECT_EQ(StoredHDDetection(), c.stored);
        const auto opened = hostkit::record::Calls("url");
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0].name, "Open");
            EXPECT_EQ(opened[0].args.Find("url")->AsText(), "https://example.com/hd");
        }
        const auto reports = TakeReports();
        // One report covers showing the alert and answering it together.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(Field(reports[0], "MetricsType"), "UIBehavior");
        EXPECT_EQ(Field(reports[0], "Source"), "HDDialog");
        EXPECT_EQ(Field(reports[0], "Subtype"), c.subtype);
        EXPECT_EQ(Field(reports[0], "Subtype2"), "<absent>"); // the empty third text
    }
}

TEST_F(PlatformBindingsTest, LaterLeavesAnEarlierAnswerInPlace) {
    SaveIntToDefaults(kHDDetectionKey, -2);
    // The delegate is called directly, with no alert on screen. The table above removes the key
    // before each answer, so only here does "Later" meet a stored value.
    UpgradeDialogDelegate("https://example.com/hd").alertViewClickedButtonAtIndex(2, 0);
    EXPECT_EQ(StoredHDDetection(), -2);
}

} // namespace
} // namespace gametest
