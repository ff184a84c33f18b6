// The platform's screens drawn over a presented game frame and answering
// clicks: each screen is shown over a plain magenta frame, the composite is
// written as PNG and read on pixels, and a scripted click at its button's
// centre reaches the button and not the application.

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
#include "hostkit/ui/Overlay.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/Png.h"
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

constexpr uint32_t kGame = 0xFFFF00FFu; // the game's frame: magenta

// The application under the screens: it only counts what reaches it.
struct GameApp : app::Delegate {
    int touches = 0;
    int texts = 0;
    bool DidFinishLaunching(const Value&) override { return true; }
    void OnTouches(events::Phase, const std::vector<app::Touch*>& t) override { touches += int(t.size()); }
    void OnText(const std::u32string&) override { ++texts; }
};

// A 1024 x 768 game frame presented through GL: the composite is what the
// presented frame holds after.
gl::testing::Frame PresentGameFrame() {
    auto context = gl::Context::Create(gl::Api::ES2);
    if (!context || !context->MakeCurrent())
        return {};
    auto view = gl::View::Create({1024, 768, 1.0f});
    const gl::Functions& gl = gl::Fn();
    GLuint framebuffer = 0, renderbuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (!context->RenderbufferStorageFromLayer(view->layer()))
        return {};
    gl.glViewport(0, 0, 1024, 768);
    gl.glClearColor(1, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    context->PresentRenderbuffer();
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glDeleteFramebuffers(1, &framebuffer);
    context->ClearCurrent();
    return gl::testing::LastPresentedFrame();
}

Rect OnScreen(const View& view) {
    Rect r = view.frame;
    for (const View* v = view.Superview(); v; v = v->Superview()) {
        r.x += v->frame.x;
        r.y += v->frame.y;
    }
    return r;
}

// Pixels of the rectangle (shrunk by 2 on each side) that are not the game's.
double Covered(const gl::testing::Frame& frame, Rect r) {
    int covered = 0, all = 0;
    for (int y = int(r.y) + 2; y < int(r.y + r.h) - 2; ++y)
        for (int x = int(r.x) + 2; x < int(r.x + r.w) - 2; ++x, ++all)
            covered += frame.Argb(x, y) != kGame;
    return all ? double(covered) / all : 0.0;
}

// Pixels of the rectangle in the colour (within a tolerance a channel).
int PixelsNear(const gl::testing::Frame& frame, Rect r, uint32_t argb, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(frame.height, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(frame.width, int(r.x + r.w)); ++x) {
            const uint32_t p = frame.Argb(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int(p >> shift & 0xFF) - int(argb >> shift & 0xFF)) <= tolerance;
            n += near;
        }
    return n;
}

void WritePng(const gl::testing::Frame& frame, const std::string& name) {
    const Picture picture{frame.width, frame.height, frame.rgba};
    const std::vector<uint8_t> png = EncodePng(picture);
    ASSERT_FALSE(png.empty());
    // QV3_SCREENS_DIR keeps the pictures for a look after the run.
    const char* kept = std::getenv("QV3_SCREENS_DIR");
    const std::string folder = kept ? kept : fs::TempDir();
    ASSERT_TRUE(fs::MakeFolders(folder));
    ASSERT_TRUE(fs::WriteFileAtomic(folder + "/" + name + ".png", png));
}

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

class ScreensTest : public hostkit::testing::HostTest {
protected:
    ScreensTest() {
        settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        settings::Override("screen.scale", 1);
        testing::Reset();
        Window::Key().frame = Screen::Main().Bounds();
    }

    // Clicks at the point (and types the text after, when given) through the
    // application's event script.
    GameApp Click(Point at, const std::string& typed = "") {
        nlohmann::json script = nlohmann::json::array(
            {{{"t", 100u}, {"touch", {{"id", 1}, {"phase", "began"}, {"x", at.x}, {"y", at.y}}}},
             {{"t", 150u}, {"touch", {{"id", 1}, {"phase", "ended"}, {"x", at.x}, {"y", at.y}}}}});
        if (!typed.empty())
            script.push_back({{"t", 200u}, {"text", typed}});
        script.push_back({{"t", 400u}, {"quit", 0}});
        EXPECT_TRUE(app::Play(script));
        GameApp game;
        app::Run(game);
        return game;
    }
};

// One screen: it shows itself and names its panel, its button and labels.
struct Shown {
    const View* panel = nullptr;
    const View* button = nullptr;
    std::vector<const Label*> labels;
};

TEST_F(ScreensTest, EachScreenIsDrawnAtItsFramesAndItsButtonTakesTheClick) {
    settings::Override("sim.store.answer", "player");
    settings::Override("sim.store.products",
                       nlohmann::json::array({{{"id", "pack"},
                                               {"price", 0.99},
                                               {"title", "Classic Pack"},
                                               {"locale",
                                                {{"id", "de_DE"},
                                                 {"currencyCode", "EUR"},
                                                 {"currencySymbol", "€"},
                                                 {"countryCode", "DE"}}}}}));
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
        EXPECT_GT(Covered(frame, OnScreen(*shown.panel)), 0.95) << "the panel is drawn over its frame";
        EXPECT_GT(Covered(frame, OnScreen(*shown.button)), 0.95) << "the button is drawn over its frame";
        for (const Label* label : shown.labels) {
            const Rect ink = TextInkRect(*label);
            const Rect at = OnScreen(*label);
            EXPECT_GT(ink.w, 0) << label->text;
            EXPECT_GE(ink.x, -1) << label->text;
            EXPECT_LE(ink.x + ink.w, label->frame.w + 1) << label->text;
            EXPECT_GE(ink.y, -1) << label->text;
            EXPECT_LE(ink.y + ink.h, label->frame.h + 1) << label->text;
            // Dark text pixels lie inside the ink box.
            EXPECT_GT(PixelsNear(frame, {at.x + ink.x, at.y + ink.y, ink.w, ink.h}, 0xFF000000u, 110), 10)
                << label->text;
        }

        const Rect b = OnScreen(*shown.button);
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
    const Rect at = OnScreen(spinner);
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

} // namespace
} // namespace hostkit::ui
