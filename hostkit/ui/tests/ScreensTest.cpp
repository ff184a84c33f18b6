// The platform's screens drawn over a presented game frame and answering
// clicks: each screen is shown over a plain magenta frame, the composite is
// written as PNG and read on pixels, and a scripted click at its button's
// centre reaches the button and not the application.

#include "hostkit/testing/ScreenKit.h"

#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/store/PurchaseSheet.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/ActivityIndicator.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Overlay.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/SystemPanel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace hostkit::ui {
namespace {

using namespace screenkit;

// A picker of twenty labelled rows.
struct Rows : PickerDataSource, PickerDelegate {
    std::vector<int> selected;
    int NumberOfComponents(Picker&) override { return 1; }
    int NumberOfRows(Picker&, int) override { return 20; }
    std::unique_ptr<View> ViewForRow(Picker&, int row, int, std::unique_ptr<View> reusing) override {
        auto label = std::make_unique<Label>();
        label->text = "Row " + std::to_string(row);
        label->alignment = TextAlignment::Center;
        (void)reusing;
        return label;
    }
    void DidSelectRow(Picker&, int row, int) override { selected.push_back(row); }
};

using ScreensTest = ScreenTest;

// One screen: it shows itself and names its panel, its button and labels.
struct Shown {
    const View* panel = nullptr;
    const View* button = nullptr;
    std::vector<const Label*> labels;
};

// The system's panel on top takes every key, its release included, and the
// application hears none: Enter presses the default button (the only one,
// else the first beside the cancel button), Escape the cancel button; a
// question without a cancel button answers neither.
TEST_F(ScreensTest, ThePanelOnTopTakesTheKeysEnterAsItsDefaultAndEscapeAsItsCancel) {
    constexpr int kEnter = 13, kEscape = 27;
    std::optional<int> pressed;
    const auto answer = [&](int i) { pressed = i; };
    const struct {
        const char* name;
        std::function<void()> show;
        std::optional<int> enter, escape; // the button each key presses
    } cases[] = {
        {"one-button alert", [&] { ShowAlert("Purchase Successful!", "Thank you!", {"OK"}, answer); }, 0, 0},
        {"alert", [&] { ShowAlert("Upgrade?", "", {"Cancel", "Upgrade", "Later"}, answer); }, 1, 0},
        {"action sheet", [&] { ShowActionSheet("Share", "", {"Cancel", "Mail", "Message"}, answer); }, 1, 0},
        {"question", [&] { AskPlayer("Allow tracking?", "", {"Ask App Not to Track", "Allow"}, {}, answer); },
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        for (const int key : {kEnter, kEscape}) {
            SCOPED_TRACE(std::string(c.name) + (key == kEnter ? ", Enter" : ", Escape"));
            pressed.reset();
            c.show();
            const GameApp game = Press(key);
            EXPECT_EQ(pressed, key == kEnter ? c.enter : c.escape);
            EXPECT_EQ(SystemPanel::TopShown() == nullptr, pressed.has_value()) << "answered, the panel goes";
            EXPECT_EQ(game.keys, 0) << "the application heard the key";
            testing::Reset();
        }
}

// A key held on a panel repeats its press: the first answers the panel,
// and the repeats and the release that follow are the panel's too, none the
// application's beneath.
TEST_F(ScreensTest, AKeyHeldOnAPanelAnswersItOnceAndItsRepeatsReachNothingBeneath) {
    int answers = 0;
    ShowAlert("Purchase Successful!", "Thank you!", {"OK"}, [&](int) { ++answers; });
    const GameApp game = Press(27, 3);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(game.keys, 0) << "the application heard the key";
}

TEST_F(ScreensTest, EachScreenIsDrawnAtItsFramesAndItsButtonTakesTheClick) {
    settings::Override("sim.store.answer", "player");
    settings::Override("sim.store.locale",
                       {{"id", "de_DE"}, {"currencyCode", "EUR"}, {"currencySymbol", "€"}, {"countryCode", "DE"}});
    settings::Override("sim.store.products",
                       nlohmann::json::array({{{"id", "pack"}, {"price", 0.99}, {"title", "Classic Pack"}}}));
    std::optional<int> pressed;
    std::unique_ptr<View> host;
    std::unique_ptr<View> owned;
    Rows rows;
    const auto panelOf = [](SystemPanel& p, size_t button) {
        return Shown{&p.Panel(), &p.ButtonAt(button), {&p.TitleLabel(), &p.MessageLabel()}};
    };
    struct Case {
        const char* name;
        std::function<Shown()> show;
        std::function<bool()> tapped; // the button's own action ran
        uint32_t beside = 0;           // what the screen shows at (60, 60), or 0 for the game itself
    };
    const Case cases[] = {
        {"alert",
         [&] {
             ShowAlert("Purchase Failed", "The store could not be reached. Please try again later.", {"OK", "Retry"},
                       [&](int i) { pressed = i; });
             return panelOf(*AlertView::Showing().back()->Panel(), 1);
         },
         [&] { return pressed == 1 && AlertView::Showing().empty(); },
         0xFF990099u},
        {"actionSheet",
         [&] {
             SystemPanel& sheet =
                 ShowActionSheet("Share your score", "Choose where", {"Cancel", "Mail", "Message"},
                                 [&](int i) { pressed = i; });
             return panelOf(sheet, 2);
         },
         [&] { return pressed == 2 && ActionSheets().empty(); },
         0xFF990099u},
        {"purchaseSheet",
         [&] {
             std::optional<store::Product> product = store::FindProduct("pack");
             store::AskToBuy(*product, [&](store::Outcome o) { pressed = o == store::Outcome::Purchased() ? 1 : 0; });
             SystemPanel& sheet = *ActionSheets().back();
             EXPECT_EQ(sheet.MessageLabel().text, "Classic Pack\n0,99\u00a0€");
             return panelOf(sheet, 1);
         },
         [&] { return pressed == 1; },
         0xFF990099u},
        {"loadingOverlay",
         [&] {
             host = std::make_unique<View>(Rect{0, 0, 1024, 768});
             Window::Key().AddSubview(host.get());
             auto overlay = std::make_unique<Overlay>(*host, [&] { pressed = 1; });
             overlay->StartAnimating();
             const Shown shown{overlay.get(), &overlay->CloseButton(), {}};
             owned = std::move(overlay);
             return shown;
         },
         [&] { return pressed == 1; },
         0xFF660066u},
        {"textField",
         [&] {
             auto field = std::make_unique<StyledTextField>();
             field->frame = {300, 200, 240, 36};
             field->font = {"DejaVuSans", 18};
             Window::Key().AddSubview(field.get());
             const Shown shown{field.get(), field.get(), {}};
             owned = std::move(field);
             return shown;
         },
         [&] {
             auto* field = static_cast<StyledTextField*>(owned.get());
             return field->IsFirstResponder() && field->Text() == U"Ann";
         },
         kGame},
        {"picker",
         [&] {
             auto picker = std::make_unique<Picker>(Rect{400, 300, 220, 180});
             picker->backgroundColor = Color::Grey(1.0);
             picker->dataSource = &rows;
             picker->delegate = &rows;
             picker->ReloadAllComponents();
             Window::Key().AddSubview(picker.get());
             Shown shown{picker.get(), picker->ViewForRow(1, 0), {static_cast<const Label*>(picker->ViewForRow(0, 0))}};
             owned = std::move(picker);
             return shown;
         },
         // A click on the row under the band turns the wheel to it.
         [&] { return rows.selected == std::vector<int>{1}; },
         kGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressed.reset();
        const Shown shown = c.show();
        const gl::testing::Frame frame = PresentGameFrame();
        ASSERT_EQ(frame.width, 1024);
        WritePng(frame, c.name);

        // A modal screen dims the game to 40 %; the others leave it alone.
        EXPECT_EQ(PixelsNear(frame, {58, 58, 4, 4}, c.beside, 3), 16) << std::hex << frame.Argb(60, 60);
        EXPECT_GT(Covered(frame, FrameOnScreen(*shown.panel)), 0.95) << "the panel is drawn over its frame";
        EXPECT_GT(Covered(frame, FrameOnScreen(*shown.button)), 0.95) << "the button is drawn over its frame";
        for (const Label* label : shown.labels) {
            const Rect ink = TextInkRect(*label);
            const Rect at = FrameOnScreen(*label);
            ExpectTextInside(*label);
            // Pixels of the text's colour lie inside the ink box.
            const auto& c = label->textColor.components;
            const auto byte = [](double v) { return uint32_t(v * 255 + 0.5); };
            const uint32_t colour = label->textColor.space == Color::Space::Monochrome
                                        ? 0xFF000000u | byte(c[0]) << 16 | byte(c[0]) << 8 | byte(c[0])
                                        : 0xFF000000u | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
            EXPECT_GT(PixelsNear(frame, {at.x + ink.x, at.y + ink.y, ink.w, ink.h}, colour, 30), 10) << label->text;
        }

        const Rect b = FrameOnScreen(*shown.button);
        const GameApp game = Click({b.x + b.w / 2, b.y + b.h / 2}, "Ann");
        EXPECT_TRUE(c.tapped());
        EXPECT_EQ(game.touches, 0) << "no touch reaches the game";
        testing::Reset();
        owned.reset();
        host.reset();
    }
}

TEST_F(ScreensTest, TheActivityIndicatorSpinsOnTheClockAndLeavesTouchesToTheGame) {
    ActivityIndicator spinner(ActivityIndicator::Style::WhiteLarge);
    spinner.SetCenter({512, 384});
    Window::Key().AddSubview(&spinner);
    spinner.StartAnimating();
    const gl::testing::Frame first = PresentGameFrame();
    WritePng(first, "activityIndicator");
    const Rect at = FrameOnScreen(spinner);
    EXPECT_GT(PixelsNear(first, at, 0xFFFFFFFFu, 30), 20) << "white spokes";
    EXPECT_EQ(PixelsNear(first, {at.x - 10, at.y - 10, 5, 5}, kGame, 0), 25) << "nothing beside it";
    clock::testing::Advance(250);
    const gl::testing::Frame later = PresentGameFrame();
    int changed = 0;
    for (int y = int(at.y); y < int(at.y + at.h); ++y)
        for (int x = int(at.x); x < int(at.x + at.w); ++x)
            changed += first.Argb(x, y) != later.Argb(x, y);
    EXPECT_GT(changed, 20) << "the spokes turned";

    const GameApp game = Click(spinner.Center());
    EXPECT_EQ(game.touches, 2) << "the indicator takes no touches";
    spinner.StopAnimating();
    EXPECT_EQ(PixelsNear(PresentGameFrame(), at, kGame, 0), int(at.w) * int(at.h)) << "stopped, it hides";
}

// The clear button shows as its mode says while there is text, is drawn
// at its frame with the text kept clear of it, and a click on it clears the
// field (a click beside it does not).
TEST_F(ScreensTest, ATextFieldsClearButtonIsDrawnAndAClickOnItClearsTheField) {
    StyledTextField field;
    field.frame = {300, 200, 240, 36};
    field.font = {"DejaVuSans", 18};
    field.SetText(U"a long name that runs past the end of the field");
    Window::Key().AddSubview(&field);
    field.clearButtonMode = ClearButtonMode::WhileEditing;
    EXPECT_EQ(ClearButtonFrame(field).w, 0) << "not while the field is not edited";
    field.clearButtonMode = ClearButtonMode::Always;
    const Rect clear = ClearButtonFrame(field);
    ASSERT_GT(clear.w, 10);
    EXPECT_LE(clear.x + clear.w, field.frame.w);

    gl::testing::Frame frame = PresentGameFrame();
    WritePng(frame, "textFieldClearButton");
    const Rect onScreen{field.frame.x + clear.x, field.frame.y + clear.y, clear.w, clear.h};
    EXPECT_GT(PixelsNear(frame, onScreen, 0xFF8F8F94u, 12), int(clear.w * clear.h / 3)) << "the grey disc";
    EXPECT_GT(PixelsNear(frame, onScreen, 0xFFFFFFFFu, 12), 4) << "its white cross";
    EXPECT_EQ(PixelsNear(frame, {onScreen.x - 3, onScreen.y, onScreen.w + 6, onScreen.h}, 0xFF000000u, 60), 0)
        << "no text over it";
    EXPECT_GT(PixelsNear(frame, {field.frame.x, field.frame.y, clear.x, field.frame.h}, 0xFF000000u, 60), 50)
        << "the text beside it";

    Click({field.frame.x + 40, field.frame.y + field.frame.h / 2});
    EXPECT_EQ(field.Text(), U"a long name that runs past the end of the field") << "a click beside it";
    Click({onScreen.x + onScreen.w / 2, onScreen.y + onScreen.h / 2});
    EXPECT_EQ(field.Text(), U"");
    EXPECT_EQ(ClearButtonFrame(field).w, 0) << "nothing left to clear";
    field.RemoveFromSuperview();
}

// The game presents once and stands (as under a screen that stops its
// frames): the views over it still show as they change and move, on the
// host clock, with no present of the game's.
TEST_F(ScreensTest, OverAStandingGameTheViewsShowAsTheyChangeOnTheHostClock) {
    ASSERT_EQ(PresentGameFrame().width, 1024);
    const int presents = gl::testing::PresentCount();
    const auto shownAt = [](Rect r) { return Covered(gl::testing::LastPresentedFrame(), r); };

    Control panel(Rect{100, 100, 200, 100});
    panel.backgroundColor = Color::Grey(1.0);
    SystemLayer().AddSubview(&panel);
    runloop::testing::RunFor(50);
    EXPECT_GT(shownAt(panel.frame), 0.95) << "a view put up shows";

    // It slides on the clock: halfway there after half the time.
    Animate(1.0, [&] { panel.frame.x = 500; });
    runloop::testing::RunFor(500);
    EXPECT_GT(shownAt({300, 100, 200, 100}), 0.95) << "halfway";
    EXPECT_LT(shownAt({100, 100, 150, 100}), 0.05);
    runloop::testing::RunFor(550);
    EXPECT_GT(shownAt({500, 100, 200, 100}), 0.95) << "at its end";

    // A spinner turns with no change of the views.
    ActivityIndicator spinner(ActivityIndicator::Style::WhiteLarge);
    spinner.SetCenter({512, 500});
    SystemLayer().AddSubview(&spinner);
    spinner.StartAnimating();
    runloop::testing::RunFor(50);
    const gl::testing::Frame before = gl::testing::LastPresentedFrame();
    runloop::testing::RunFor(250);
    const gl::testing::Frame after = gl::testing::LastPresentedFrame();
    const Rect at = FrameOnScreen(spinner);
    int changed = 0;
    for (int y = int(at.y); y < int(at.y + at.h); ++y)
        for (int x = int(at.x); x < int(at.x + at.w); ++x)
            changed += before.Argb(x, y) != after.Argb(x, y);
    EXPECT_GT(changed, 20) << "the spokes turned";

    // Views taken away leave the game's frame as it was.
    spinner.RemoveFromSuperview();
    panel.RemoveFromSuperview();
    runloop::testing::RunFor(50);
    EXPECT_EQ(PixelsNear(gl::testing::LastPresentedFrame(), {0, 0, 1024, 768}, kGame, 0), 1024 * 768);
    EXPECT_EQ(gl::testing::PresentCount(), presents) << "the game presented nothing meanwhile";
}

} // namespace
} // namespace hostkit::ui
