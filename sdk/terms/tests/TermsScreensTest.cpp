// The terms library's screens drawn over a presented game frame: the age
// screen and the health advisory, each presented over the game, written as
// PNG and read on pixels, and a click at its button reaching that button and
// not the game.

#include "Fixtures.h"

#include "UI/AgeVerificationViewController.h"
#include "UI/HealthAdvisoryViewController.h"

#include "hostkit/testing/ScreenKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace terms {
namespace {

using namespace hostkit::ui;
using namespace hostkit::ui::screenkit;

// Counts acceptances, so the check for exactly 1 also catches a click that is delivered twice.
struct Accepting : AgeVerificationViewControllerDelegate {
    int accepted = 0;
    void userAcceptedTermsForVersion(std::optional<hostkit::Number>, hostkit::Number) override { ++accepted; }
    void userRequestedRetryDownload() override {}
};

class TermsScreensTest : public ScreenTest {
protected:
    TermsScreensTest() {
        fixtures::WriteAgeVerificationBundle(roots);
        // The screens' own ground, as the shipped layouts give it.
        nlohmann::json screen = fixtures::ScreenLayout();
        // The dark ground fills the view, which the coverage check needs, and makes the white text
        // stand out in the pixel counts.
        screen["background"] = {0.1, 0.14, 0.3};
        roots.WriteContent("AgeVerification.bundle/AgeVerificationViewController.layout.json", screen.dump());
        // The JSON library turns a braced list into an object when every element is a pair
        // starting with a string, and into an array otherwise. So "views" becomes an array of two
        // objects and "font" a plain two-element array. The labels run from x 112 to 912, centred
        // on the 1024 pixel screen.
        const nlohmann::json advisory = {
            {"background", {0.05, 0.05, 0.05}},
            {"views",
             {{{"name", "healthAdvisoryTitle"}, {"class", "Label"}, {"frame", {112, 200, 800, 50}},
               {"font", {"DejaVuSans-Bold", 28}}, {"textColor", {1, 1, 1}}},
              {{"name", "healthAdvisoryText"}, {"class", "Label"}, {"frame", {112, 280, 800, 200}},
               {"font", {"DejaVuSans", 20}}, {"textColor", {1, 1, 1}}}}}};
        roots.WriteContent("AgeVerification.bundle/HealthAdvisory.layout.json", advisory.dump());
        Window::Key().SetRootViewController(&game);
    }
    // The window outlives the fixture, so its pointer to game must be cleared here, before the
    // member is destroyed.
    ~TermsScreensTest() override { Window::Key().SetRootViewController(nullptr); }

    ViewController game;
};

// One screen on show: its ground, its button (or none) and its labels.
struct Shown {
    // These pointers own nothing and hold only while the controller they were taken from is alive.
    const View* panel = nullptr;
    const View* button = nullptr;
    std::vector<const Label*> labels;
};

TEST_F(TermsScreensTest, EachScreenIsDrawnAtItsFramesAndItsButtonTakesTheClick) {
    auto delegate = std::make_shared<Accepting>();
    // Keeps the presented controller alive after show returns, since presenting takes it by
    // reference. Moving the unique_ptr does not move the controller, so the pointers in Shown stay
    // valid.
    std::unique_ptr<NibViewController> shown;
    struct Case {
        const char* name;
        std::function<Shown()> show;
        std::function<bool()> tapped;
    };
    const Case cases[] = {
        {"ageVerification",
         [&] {
             auto screen = std::make_unique<AgeVerificationViewController>(
                 "AgeVerificationViewController", ResourceBundle::Open("AgeVerification.bundle"));
             screen->delegate = delegate;
             screen->uiConfig = TermsUIConfig::initWithDefaultConfig();
             screen->sharedData = std::make_shared<TermsSharedData>();
             // Delegate, config and shared data are set before the view loads, and the slider is
             // touched only after loading and layout.
             screen->LoadViewIfNeeded();
             screen->LayoutPass();
             screen->ageSlider->Drag(30);
             PresentModally(game, *screen, false);
             // Taken before the move below, which leaves screen null.
             const Shown s{&screen->Root(), screen->acceptButton, {screen->ageLabel}};
             shown = std::move(screen);
             return s;
         },
         [&] { return delegate->accepted == 1; }},
        {"healthAdvisory",
         [&] {
             auto advisory =
                 std::make_unique<HealthAdvisoryViewController>("HealthAdvisory", ResourceBundle::Open("AgeVerification.bundle"));
             PresentModally(game, *advisory, false);
             // The layout written by the fixture gives this label no text, so it must have been
             // filled in by the time the screen is presented.
             EXPECT_EQ(advisory->healthAdvisoryText->text, "Play in moderation");
             const Shown s{&advisory->Root(), nullptr, {advisory->healthAdvisoryTitle, advisory->healthAdvisoryText}};
             shown = std::move(advisory);
             return s;
         },
         [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown s = c.show();
        const hostkit::gl::testing::Frame frame = PresentGameFrame();
        // The pixel reads below use view coordinates unscaled, so they only make sense at this
        // width.
        ASSERT_EQ(frame.width, 1024);
        WritePng(frame, c.name);
        EXPECT_GT(Covered(frame, FrameOnScreen(*s.panel)), 0.99) << "the screen covers the game";
        for (const Label* label : s.labels) {
            ExpectTextInside(*label);
            // The ink rectangle is relative to its label: ink at (300, 10) in a label at (112,
            // 200) is read at (412, 210) in the frame.
            const Rect ink = TextInkRect(*label);
            const Rect at = FrameOnScreen(*label);
            EXPECT_GT(PixelsNear(frame, {at.x + ink.x, at.y + ink.y, ink.w, ink.h}, 0xFFFFFFFFu, 60), 10)
                << label->text;
        }
        const Rect target = FrameOnScreen(s.button ? *s.button : *s.panel);
        if (s.button) {
            // The button's picture is a fixture that does not decode: its
            // title shows, drawn once (by the outlined label over it).
            const auto* button = dynamic_cast<const TermsUIButton*>(s.button);
            // Stops the test here if the cast fails, before the pointer is used.
            ASSERT_NE(button, nullptr);
            const Label& title = *button->textOverlay();
            ExpectTextInside(title);
            const Rect ink = TextInkRect(title);
            const Rect at = FrameOnScreen(title);
            // The white pixels of the whole button must equal those within the overlay's ink,
            // widened by one pixel on each side for its edges. A second title drawn elsewhere on
            // the button would raise only the first count.
            EXPECT_EQ(PixelsNear(frame, target, 0xFFFFFFFFu, 60),
                      PixelsNear(frame, {at.x + ink.x - 1, at.y + ink.y - 1, ink.w + 2, ink.h + 2}, 0xFFFFFFFFu, 60))
                << "no title drawn but the overlay's";
            // The equality above would also hold with 0 on both sides, so this makes sure that a
            // title is there at all.
            EXPECT_GT(PixelsNear(frame, target, 0xFFFFFFFFu, 60), 10);
        }
        const GameApp clicked = Click({target.x + target.w / 2, target.y + target.h / 2});
        // Always true for the advisory, which has no button; there the touch count below is the
        // real check.
        EXPECT_TRUE(c.tapped());
        EXPECT_EQ(clicked.touches, 0) << "no touch reaches the game";
        // Dismissed first, so that game no longer presents the controller when reset destroys it.
        DismissPresentedBy(game, false);
        shown.reset();
    }
}

} // namespace
} // namespace terms
