#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Nib.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hostkit::ui {
namespace {

class ControlsTest : public hostkit::testing::HostTest {};

TEST_F(ControlsTest, BundleStringsByLanguageAndConfinedNames) {
    roots.WriteContent("A.bundle/fr.lproj/Localizable.strings.json", R"({"k": "fr text"})");
    roots.WriteContent("A.bundle/en.lproj/Localizable.strings.json", R"({"k": "en text", "n": 5})");
    roots.WriteContent("A.bundle/images/pic.png", "x");
    auto bundle = ResourceBundle::Open("A.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LocalizedString("k", ""), "en text");
    EXPECT_EQ(bundle->LocalizedString("n", "fallback"), "fallback"); // no text there
    EXPECT_EQ(bundle->LocalizedString("missing", ""), "missing");
    settings::Override("locale.languages", nlohmann::json::array({"fr-CA", "en"}));
    EXPECT_EQ(bundle->LocalizedString("k", ""), "fr text");
    EXPECT_TRUE(bundle->PathForResource("pic", "png", "images"));
    EXPECT_FALSE(bundle->PathForResource("../images/pic", "png", ""));
    EXPECT_FALSE(bundle->PathForResource("images", "", ""));
    EXPECT_FALSE(ResourceBundle::Open("../A.bundle"));
    EXPECT_FALSE(ResourceBundle::Open("Missing.bundle"));
}

TEST_F(ControlsTest, AttributeRangesReplaceWhatWasThere) {
    TextAttributes base, link;
    base.foreground = Color::Rgb(1, 1, 1);
    link.link = "https://a.example";
    AttributedString text = AttributedString::Make("hello world", base);
    text.SetAttributes(6, 5, link);
    text.SetAttributes(2, 2, link);
    ASSERT_EQ(text.runs.size(), 4u);
    EXPECT_EQ(*text.At(0), base);
    EXPECT_EQ(*text.At(3), link);
    EXPECT_EQ(*text.At(5), base);
    EXPECT_EQ(*text.At(10), link);
    EXPECT_EQ(text.At(11), nullptr);
}

struct Host : NibViewController {
    using NibViewController::NibViewController;
    std::vector<std::string> outlets, actions;
    void Outlet(const std::string& name, View*) override { outlets.push_back(name); }
    void Action(const std::string& action, View*) override { actions.push_back(action); }
};

TEST_F(ControlsTest, LayoutBuildsKnownViewsAndWiresActions) {
    nlohmann::json layout = {
        {"views",
         {{{"name", "b"}, {"class", "Button"}, {"frame", {1, 2, 30, 40}}},
          {{"name", "s"}, {"class", "Slider"}, {"min", 0}, {"max", 30}, {"value", 99}},
          {{"name", "x"}, {"class", "Mystery"}},
          17}},
        {"actions",
         {{{"control", "b"}, {"event", "touchUpInside"}, {"action", "press"}},
          {{"control", "s"}, {"event", "valueChanged"}, {"action", "slide"}},
          {{"control", "b"}, {"event", "valueChanged"}, {"action", "never"}}}}};
    roots.WriteContent("L.bundle/Screen.layout.json", layout.dump());
    Host host("Screen", ResourceBundle::Open("L.bundle"));
    Control& root = host.Root();
    EXPECT_EQ(host.outlets, (std::vector<std::string>{"b", "s"}));
    ASSERT_EQ(root.Children().size(), 2u);
    auto* button = dynamic_cast<Button*>(root.Children()[0]);
    auto* slider = dynamic_cast<Slider*>(root.Children()[1]);
    ASSERT_TRUE(button && slider);
    EXPECT_EQ(button->frame, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(slider->Value(), 30.0f); // clamped to the range
    button->Tap();
    slider->Drag(-4);
    EXPECT_EQ(slider->Value(), 0.0f);
    button->enabled = false;
    button->Tap();
    EXPECT_EQ(host.actions, (std::vector<std::string>{"press", "slide"}));

    Host missing("Nothing", ResourceBundle::Open("L.bundle"));
    EXPECT_TRUE(missing.Root().Children().empty());
}

// A layout drawn for a 100x100 screen stands in the middle of a 300x200
// one; a view the controller moves into another keeps its place there.
TEST_F(ControlsTest, ALayoutOfAnotherScreenSizeStandsInTheMiddle) {
    settings::Override("screen.points", nlohmann::json::array({300, 200}));
    struct Mover : Host {
        using Host::Host;
        void ViewDidLoad() override {
            View* inner = Root().Children()[1];
            Root().Children()[0]->AddSubview(inner);
        }
    };
    const nlohmann::json layout = {{"size", {100, 100}},
                                   {"views",
                                    {{{"name", "box"}, {"class", "View"}, {"frame", {10, 20, 50, 50}}},
                                     {{"name", "inner"}, {"class", "View"}, {"frame", {5, 5, 10, 10}}}}}};
    roots.WriteContent("L.bundle/Sized.layout.json", layout.dump());
    Mover host("Sized", ResourceBundle::Open("L.bundle"));
    host.LoadViewIfNeeded();
    ASSERT_EQ(host.Root().Children().size(), 1u);
    const View& box = *host.Root().Children()[0];
    EXPECT_EQ(box.frame, (Rect{110, 70, 50, 50}));
    ASSERT_EQ(box.Children().size(), 1u);
    EXPECT_EQ(box.Children()[0]->frame, (Rect{5, 5, 10, 10}));
}

TEST_F(ControlsTest, ButtonlessAlertAndModalPresentation) {
    AlertView alert;
    alert.Show();
    EXPECT_EQ(AlertView::Showing(), std::vector<AlertView*>{&alert});
    struct D : AlertViewDelegate {
        int index = -1;
        void DidDismiss(AlertView&, int i) override { index = i; }
    } delegate;
    alert.delegate = &delegate;
    alert.DismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(delegate.index, 0);
    EXPECT_TRUE(AlertView::Showing().empty());

    ViewController presenter;
    Host presented("None", nullptr);
    PresentModally(presenter, presented, true);
    EXPECT_EQ(presenter.Presented(), &presented);
    EXPECT_EQ(PresenterOf(presented), &presenter);
    DismissModally(presented, true);
    EXPECT_EQ(presenter.Presented(), nullptr);
    EXPECT_EQ(PresenterOf(presented), nullptr);
}

} // namespace
} // namespace hostkit::ui
