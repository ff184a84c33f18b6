// The age-gate screen on its shipped layout: the endless wheel, the answer,
// the lifecycle it hears while it shows, the language containers and the
// legal links.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/services/AgeGateView.h"
#include "game/services/AgeGateViewController.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Render.h"

namespace gametest {
namespace {

using Vilo::AgeGateView;
using Vilo::AgeGateViewController;

// Relative to a content root: the same path is read from the shipped content and written into the
// test's own.
constexpr char kLayout[] = "AgeGate.bundle/AgeGateViewController.layout.json";

// Gives each test the shipped layout, a player with no stored age, a root controller for the
// screen to attach to, and a live application delegate.
class AgeGateTest : public ShellTest {
protected:
    AgeGateTest() {
        std::ifstream in(hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT") + "/" + kLayout, std::ios::binary);
        std::ostringstream layout;
        layout << in.rdbuf();
        roots.WriteContent(kLayout, layout.str());
        hostkit::prefs::Open("standard")->Remove("AGI"); // nobody has answered yet
        hostkit::ui::Window::Key().SetRootViewController(&root);
    }
    ~AgeGateTest() override {
        // The screen is reached through static calls and would outlast the test, so it is closed
        // while the root is still in place. The window must then let go of the root, because the
        // member is destroyed right after this body.
        AgeGateView::Close();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
    }

    // Shows the screen: its controller, with the layout loaded.
    AgeGateViewController& Show() {
        // These are EXPECT checks because the ASSERT macros return without a value and cannot be
        // used in a function that returns a reference. Present refuses while a screen is up, so a
        // test that shows several must close each one first.
        EXPECT_TRUE(AgeGateView::Present());
        AgeGateViewController* controller = AgeGateView::Controller();
        EXPECT_NE(controller, nullptr);
        EXPECT_NE(controller->okButton, nullptr);
        return *controller;
    }
    // A row without a view, or with one that is not a label, gives a readable text, so the
    // comparison fails with a message and no null is followed.
    static std::string LabelOf(AgeGateViewController& gate, int row) {
        auto* label = dynamic_cast<hostkit::ui::Label*>(gate.picker()->ViewForRow(row, 0));
        return label != nullptr ? label->text : "<no row view>";
    }
    // The reports of the "AgeGate" metric, as "subtype age".
    std::vector<std::string> AgeGateReports() {
        // Taking the reports empties the queue, so each call returns only what came since the last
        // one, and reports from other sources are dropped with it.
        std::vector<std::string> found;
        for (const Report& report : TakeReports())
            if (Field(report, "Source") == "AgeGate") found.push_back(Field(report, "Subtype") + " " + Field(report, "Age"));
        return found;
    }

    hostkit::ui::ViewController root;
    // While this member lives it is the shared application delegate, through which the screen
    // hears the application and pauses the game.
    ViloApplicationDelegate delegate;
};

TEST_F(AgeGateTest, TheWheelTurnsEndlesslyAndOkWaitsForAnAge) {
    EXPECT_FALSE(AgeGateView::IsShowing());
    AgeGateViewController& gate = Show();
    EXPECT_TRUE(AgeGateView::IsShowing());
    EXPECT_FALSE(AgeGateView::Present()); // one screen at a time
    ASSERT_EQ(root.view()->Children().size(), 1u);
    EXPECT_EQ(root.view()->Children()[0], gate.view());

    hostkit::ui::Picker& picker = *gate.picker();
    EXPECT_EQ(picker.Superview(), gate.mask);
    EXPECT_EQ(picker.NumberOfRows(0), 2000);
    // It opens on an age, shown in its band between its neighbours, that
    // OK can take at once: the under-age value that grants nothing.
    EXPECT_EQ(picker.SelectedRow(0), 1040);
    // Row r shows entry r % 103: 1040 = 10 * 103 + 10 is age 10. Ages below ten are padded to two
    // digits, and entry 0 is the empty one.
    EXPECT_EQ(LabelOf(gate, 1039), "09");
    EXPECT_EQ(LabelOf(gate, 1040), "10");
    EXPECT_EQ(LabelOf(gate, 1041), "11");
    ASSERT_NE(picker.ViewForRow(1040, 0), nullptr);
    EXPECT_EQ(picker.ViewForRow(1040, 0)->frame.h, 60);
    // A row 60 high is centred when its top lies 30 above the picker's middle.
    EXPECT_EQ(picker.ViewForRow(1040, 0)->frame.y, picker.frame.h / 2 - 30); // in the middle
    EXPECT_TRUE(picker.Children()[1]->hidden); // no selection lines from system 7
    EXPECT_TRUE(picker.Children()[2]->hidden);
    EXPECT_TRUE(gate.okButton->enabled);
    EXPECT_EQ(gate.header->text, "Please let us know your age so we can tailor your game experience.");

    // Wherever the wheel stops, it jumps to the same entry in the band 1030 to 1132, at row 1030 +
    // r % 103. Row 5 goes to 1035, and 1133 = 11 * 103 is entry 0 and goes to 1030. That leaves at
    // least 867 rows to turn in either direction, which is what makes the wheel seem endless. OK
    // is off only on entry 0.
    const struct {
        int turnedTo, settlesOn;
        const char* label;
        bool okEnabled;
    } cases[] = {
        {1131, 1131, "101", true}, // inside the band: stays
        {1133, 1030, "", false},   // the empty entry again, one turn on
        {5, 1035, "05", true},
        {0, 1030, "", false},
        {1999, 1072, "42", true}, // 1999 = 19 * 103 + 42
        {1132, 1132, "102", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turnedTo);
        hostkit::ui::sim::TurnPicker(picker, c.turnedTo);
        EXPECT_EQ(picker.SelectedRow(0), c.settlesOn);
        EXPECT_EQ(LabelOf(gate, c.settlesOn), c.label);
        EXPECT_EQ(gate.okButton->enabled, c.okEnabled);
    }
    // A disabled OK takes no answer.
    hostkit::ui::sim::TurnPicker(picker, 1030);
    gate.okButton->Tap();
    EXPECT_FALSE(hostkit::prefs::Open("standard")->Get("AGI"));
    EXPECT_TRUE(AgeGateView::IsShowing());
}

TEST_F(AgeGateTest, OkStoresTheAgeAndTheScreenFadesToTheMainMenu) {
    ASSERT_EQ(ViloApplicationDelegate::sharedAppDelegate(), &delegate);
    AgeGateViewController& gate = Show();
    // Differs from the 10 the wheel opens on, so the reports below show that they carry the
    // application's age and not the selected row.
    app->mPlayerAge = 40;

    // While it shows, the screen hears the application come back and pauses the game.
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(delegate.isGameRunning());
    // Becoming active would normally let the game go on; with the screen up it has to stay paused.
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(delegate.isGameRunning());
    EXPECT_EQ(AgeGateReports(), (std::vector<std::string>{"surface 40", "cancel 40"}));

    // Cleared so that finding it set later proves the main menu's set-up ran after OK.
    app->mShowBackgroundSlot = false;
    hostkit::ui::sim::TurnPicker(*gate.picker(), 17);
    gate.okButton->Tap();
    // The view is still there while it fades, so a second tap can reach the button. The single
    // "Complete" report below shows it was ignored.
    gate.okButton->Tap(); // the second tap of an impatient player changes nothing

    const std::optional<hostkit::prefs::Value> stored = hostkit::prefs::Open("standard")->Get("AGI");
    // The age is kept as archived bytes, not as a plain number. The type is checked before
    // std::get, which throws on any other alternative.
    ASSERT_TRUE(stored && std::holds_alternative<std::vector<uint8_t>>(*stored));
    const std::optional<hostkit::Value> age = hostkit::archive::Decode(std::get<std::vector<uint8_t>>(*stored));
    ASSERT_TRUE(age);
    EXPECT_EQ(age->AsInt(), 17);
    EXPECT_EQ(app->mPlayerAge, 17);
    EXPECT_EQ(AgeGateReports(), std::vector<std::string>{"Complete 17"});
    EXPECT_TRUE(delegate.isGameRunning());
    EXPECT_TRUE(app->mShowBackgroundSlot); // the main menu's set-up ran
    EXPECT_EQ(app->mInterfaceState, 1);

    // The screen fades out over a second, then goes.
    EXPECT_EQ(gate.view()->alpha, 0);
    EXPECT_TRUE(AgeGateView::IsShowing());
    hostkit::runloop::testing::RunFor(999);
    EXPECT_TRUE(AgeGateView::IsShowing());
    hostkit::runloop::testing::RunFor(1);
    EXPECT_FALSE(AgeGateView::IsShowing());
    EXPECT_TRUE(root.view()->Children().empty());

    // It no longer hears the application.
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(AgeGateReports().empty());
}

// The view's frame on the screen (every superview's origin added).
hostkit::ui::Rect OnScreen(const hostkit::ui::View& view) {
    // A frame is relative to its superview: a button at x 10 inside a view at x 200 lies at 210 on
    // the screen. Only the origin moves; the size stays as it is. Pixels and touches both need
    // these screen coordinates.
    hostkit::ui::Rect r = view.frame;
    for (const hostkit::ui::View* up = view.Superview(); up; up = up->Superview()) {
        r.x += up->frame.x;
        r.y += up->frame.y;
    }
    return r;
}

TEST_F(AgeGateTest, TheGateIsDrawnOverTheGameAndOkTakesTheClick) {
    // The screen has as many points as the bitmap has pixels, so the point (x, y) is simply pixel
    // y * 1024 + x.
    hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
    AgeGateViewController& gate = Show();
    hostkit::ui::sim::TurnPicker(*gate.picker(), 17);
    // The screen over a magenta game frame, one pixel a point.
    constexpr uint32_t kGame = 0xFFFF00FFu;
    // Every pixel starts in one loud colour, and whatever no longer has it counts as drawn by the
    // gate.
    std::vector<uint32_t> pixels(1024 * 768, kGame);
    ASSERT_TRUE(hostkit::ui::DrawScreen({reinterpret_cast<uint8_t*>(pixels.data()), 1024, 768}));
    // Saves the picture for a person to look at when the variable names a directory; the checks do
    // not depend on it.
    if (const char* kept = std::getenv("QV3_SCREENS_DIR")) {
        hostkit::ui::Picture picture{1024, 768, {}};
        picture.rgba.assign(reinterpret_cast<uint8_t*>(pixels.data()), reinterpret_cast<uint8_t*>(pixels.data()) + pixels.size() * 4);
        const std::vector<uint8_t> png = hostkit::ui::EncodePng(picture);
        std::ofstream(std::string(kept) + "/ageGate.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // The share of a view's pixels that were painted over, from 0 to 1. Two pixels are left off at
    // each edge so that soft borders do not count: a 40 by 24 frame is judged on 36 * 20 = 720
    // pixels. Pixels off the bitmap count as not drawn, and the bounds are tested before the index
    // is used. A frame too small to have an inside gives 0.
    const auto covered = [&](const hostkit::ui::View& view) {
        const hostkit::ui::Rect r = OnScreen(view);
        int drawn = 0, all = 0;
        for (int y = int(r.y) + 2; y < int(r.y + r.h) - 2; ++y)
            for (int x = int(r.x) + 2; x < int(r.x + r.w) - 2; ++x, ++all)
                drawn += x >= 0 && y >= 0 && x < 1024 && y < 768 && pixels[size_t(y) * 1024 + size_t(x)] != kGame;
        return all ? double(drawn) / all : 0.0;
    };
    EXPECT_GT(covered(*gate.okButton), 0.95) << "OK is drawn at its frame";
    // The wheel shows only inside its mask: above and below the mask lies
    // the screen's ground, though the picker's rows reach there.
    const hostkit::ui::Rect mask = OnScreen(*gate.mask);
    const hostkit::ui::Rect wheel = OnScreen(*gate.picker());
    // The wheel must reach well above its mask, or the check for stray rows would pass without
    // testing any clipping.
    ASSERT_LT(wheel.y, mask.y - 4);
    // The reference colour is read just above the mask and 40 to its left, where the screen's own
    // ground shows.
    const uint32_t ground = pixels[size_t(mask.y - 2) * 1024 + size_t(mask.x - 40)];
    int beside = 0;
    // Samples four lines across the wheel's full width: near its top and bottom ends, and just
    // outside the mask's upper and lower edges. One pixel that is not ground is enough to fail.
    for (const int y : {int(wheel.y) + 2, int(mask.y) - 3, int(mask.y + mask.h) + 2, int(wheel.y + wheel.h) - 2})
        for (int x = int(wheel.x); x < int(wheel.x + wheel.w); ++x) beside += pixels[size_t(y) * 1024 + size_t(x)] != ground;
    EXPECT_EQ(beside, 0) << "no wheel row or band outside the mask";
    EXPECT_GT(covered(*gate.mask), 0.95) << "the wheel's mask is drawn at its frame";

    const hostkit::ui::Rect ok = OnScreen(*gate.okButton);
    const hostkit::ui::Point centre{ok.x + ok.w / 2, ok.y + ok.h / 2};
    // Goes in as a raw touch at a screen position, not through Tap, so hit testing is covered too.
    // Began and Ended at the same point make the tap, and the age of 17 set on the wheel shows
    // that OK received it.
    EXPECT_TRUE(hostkit::ui::input::Touch(0, hostkit::events::Phase::Began, centre.x, centre.y));
    EXPECT_TRUE(hostkit::ui::input::Touch(0, hostkit::events::Phase::Ended, centre.x, centre.y));
    EXPECT_EQ(app->mPlayerAge, 17) << "the click tapped OK";
}

TEST_F(AgeGateTest, TheLanguageShowsItsContainerAndItsLegalLinks) {
    const struct {
        const char* preferred;
        size_t container; // in the order en, de, fr, it, es
    } cases[] = {
        {"pt-BR", 0}, {"de-DE", 1}, {"fr", 2}, {"it-IT", 3}, {"es-MX", 4}, {"en-GB", 0},
    };
    // Only the language part counts, so "es-MX" picks es. A language without a container of its
    // own, such as "pt-BR", falls back to the English one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        // Set before the screen is shown, because showing it is what picks the container.
        hostkit::settings::Override("locale.languages", nlohmann::json::array({c.preferred}));
        AgeGateViewController& gate = Show();
        const std::string language = AgeGateViewController::kLanguages[c.container];
        for (size_t i = 0; i < gate.containers.size(); ++i) {
            ASSERT_NE(gate.containers[i], nullptr);
            EXPECT_EQ(gate.containers[i]->hidden, i != c.container) << i;
        }
        const std::vector<hostkit::ui::View*> links = gate.containers[c.container]->Children();
        ASSERT_EQ(links.size(), 3u);
        hostkit::record::Clear();
        // The reference cast throws if a child is not a button, so a changed layout fails the test
        // here and no link is skipped. The links are tapped in child order, which must be privacy,
        // terms, then licence to match the list below.
        for (hostkit::ui::View* link : links) dynamic_cast<hostkit::ui::Button&>(*link).Tap();
        std::vector<std::string> opened;
        for (const hostkit::record::Call& call : hostkit::record::Calls("url"))
            opened.push_back(call.args.Find("url")->AsText());
        EXPECT_EQ(opened, (std::vector<std::string>{
                              "https://legal.qo.example/legalapp/WEBPRIVACY/US/" + language + "/PC/",
                              "https://legal.qo.example/legalapp/WEBTERMS/US/" + language + "/PC/",
                              "https://legal.qo.example/legalapp/mobileeula/US/" + language + "/OTHER/",
                          }));
        // Without this the next case could not show its screen, since only one may be up at a
        // time.
        AgeGateView::Close();
    }
}

TEST_F(AgeGateTest, TheLegalBaseIsASettingAndOnlyHttpsIsOpened) {
    hostkit::settings::Override("legal.base", "https://docs.example.org/");
    // The base ends in a slash, yet the address has just one there, so a setting works with or
    // without it.
    EXPECT_EQ(AgeGateViewController::LegalDocumentUrl("tos", "fr"), "https://docs.example.org/legalapp/WEBTERMS/US/fr/PC/");
    for (const char* base : {"http://docs.example.org", "file:///etc", ""}) {
        SCOPED_TRACE(base);
        hostkit::settings::Override("legal.base", base);
        EXPECT_EQ(AgeGateViewController::LegalDocumentUrl("pp", "en"), "");
    }
    // The last base of the loop is still in force, so the link has no address to open. This checks
    // the button's own path: the tap must leave no opened address on record.
    AgeGateViewController& gate = Show();
    hostkit::record::Clear();
    dynamic_cast<hostkit::ui::Button&>(*gate.containers[0]->Children()[0]).Tap();
    EXPECT_TRUE(hostkit::record::Calls("url").empty());
}

} // namespace
} // namespace gametest
