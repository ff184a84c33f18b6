/*
 * Checks which addresses open, what gets recorded and what the player is shown instead of a
 * desktop opener. Answers are read from the done callback and from the records of service "url",
 * while toasts are read from service "ui" or found in the key window's view tree. Toasts arrive
 * through the dispatch queue, so a test that looks at them drains the queue first.
 */
#include "hostkit/url/Url.h"

#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/ScreenKit.h"
#include "hostkit/toast/Toast.h"
#include "hostkit/ui/Measure.h"
#include "hostkit/dispatch/Dispatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hostkit::url {
namespace {

class UrlTest : public hostkit::testing::HostTest {
protected:
    // Starts each test with no records, since the tests below count calls and index them from 0.
    UrlTest() { record::Clear(); }
};

TEST_F(UrlTest, WebAndMailAddressesOpenByDefaultOthersDoNot) {
    // The scheme is compared in lower case, so "HTTP" opens. "gamecenter" and "file" are well
    // formed but not among the defaults, "no scheme" has no colon, and ":empty" has nothing before
    // its colon.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://example.com/help", true}, {"HTTP://example.com", true}, {"mailto:a@b.c", true},
                 {"gamecenter:", false},             {"file:///etc/passwd", false}, {"no scheme", false},
                 {":empty", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CanOpen(c.url), c.opens) << c.url;
        // Starts as the opposite of the expected answer, so a callback that is never called fails
        // the check.
        bool heard = !c.opens;
        Open(c.url, [&](bool opened) { heard = opened; });
        EXPECT_EQ(heard, c.opens) << c.url;
    }
    std::vector<record::Call> calls = record::Calls("url");
    // Each of the seven addresses is recorded twice, CanOpen and then Open, which makes 14. Index
    // 1 is therefore the Open of the first address.
    ASSERT_EQ(calls.size(), 2 * std::size(cases));
    EXPECT_EQ(calls[1].name, "Open");
    EXPECT_EQ(calls[1].args.Find("url")->AsText(), "https://example.com/help");
    EXPECT_TRUE(calls[1].args.Find("answer")->AsBool());
}

TEST_F(UrlTest, InstalledSchemesAndTheOpenResultComeFromSettings) {
    // The setting replaces the default list and does not add to it, so mailto no longer opens.
    settings::Override("url.installedSchemes", nlohmann::json::array({"gamecenter", "https"}));
    EXPECT_TRUE(CanOpen("gamecenter:"));
    EXPECT_FALSE(CanOpen("mailto:a@b.c"));
    // The scheme is still installed, but this setting alone turns the answer to false.
    settings::Override("url.openResult", false);
    bool heard = true;
    Open("https://example.com", [&](bool opened) { heard = opened; });
    EXPECT_FALSE(heard);
}

// Without a desktop opener (headless, as every test runs, or "url.launch"
// off) an address that opens says in a toast where it would go, without
// claiming that it opened, and so does a review request; an address that
// does not open shows nothing.
TEST_F(UrlTest, AnAddressThatOpensWithoutTheDesktopsOpenerShowsWhereItWouldGo) {
    ASSERT_TRUE(dispatch::testing::Drain()); // the toasts of the tests before
    // Cleared after the drain, so records made by the late toasts go as well.
    record::Clear();
    settings::Override("url.launch", true);
    Open("https://legal.qo.example/legalapp/WEBTERMS/US/en/PC/");
    Open("gamecenter:");
    RequestReview();
    ASSERT_TRUE(dispatch::testing::Drain());
    std::vector<std::string> shown;
    for (const record::Call& call : record::Calls("ui"))
        if (call.name == "Toast") shown.push_back(call.args.Find("text")->AsText());
    // Three calls give two toasts, in call order: "gamecenter" is not installed by default, so its
    // Open shows nothing.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Nothing opens links here. This one goes to\nhttps://legal.qo.example/legalapp/WEBTERMS/US/en/PC/",
                         "The App Store's rating prompt would show here"}));
}

// Searches the tree depth first for a label whose direct parent is named "Toast", which keeps
// other labels on the screen from matching. Returns null when there is none.
const ui::Label* ToastLabel(const ui::View& view) {
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && view.Superview() &&
                                                                   view.Superview()->name == "Toast")
        return label;
    for (const ui::View* child : view.Children())
        if (const ui::Label* found = ToastLabel(*child)) return found;
    return nullptr;
}

// The toast shows a long address whole on its own line, never broken inside
// (at a hyphen or a slash), its text inside its box; the box stands at the
// top of the screen.
TEST_F(UrlTest, TheToastShowsTheAddressWholeOnItsOwnLine) {
    ASSERT_TRUE(dispatch::testing::Drain());
    const std::string url = "https://support.tandrel.example/en/help-top-issues/?product=quorvin-classic";
    Open(url);
    ASSERT_TRUE(dispatch::testing::Drain());
    const ui::Label* label = ToastLabel(ui::Window::Key());
    ASSERT_NE(label, nullptr);
    std::vector<std::string> lines;
    // Splits the text at newlines. Without a further newline find gives npos, which min turns into
    // the size, and start then steps past the size and ends the loop. For "a\nb" the ends are 1
    // and 3, and start runs 0, 2, 4.
    for (size_t start = 0; start <= label->text.size();) {
        const size_t end = std::min(label->text.find('\n', start), label->text.size());
        lines.push_back(label->text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), url), lines.end()) << label->text;
    // Each line is measured alone in the label's font, so one that is wider than the label fails
    // here.
    for (const std::string& line : lines)
        EXPECT_LE(ui::MeasureText(line, label->font, ui::LineBreakMode::Clip, 0).width, label->frame.w) << line;
    ui::screenkit::ExpectTextInside(*label);
    const ui::Rect box = ui::FrameOnScreen(*label->Superview());
    // On the default screen, 768 points high, the box must end above 96.
    EXPECT_LT(box.y + box.h, ui::Screen::Main().Bounds().h / 8) << "the toast's box ends at " << box.y + box.h;
}

// RequestReview also shows a toast, but that is recorded under "ui" and does not add to the two
// calls here.
TEST_F(UrlTest, SettingsAndReviewRequestsAreRecorded) {
    OpenAppSettings();
    RequestReview();
    std::vector<record::Call> calls = record::Calls("url");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "OpenAppSettings");
    EXPECT_EQ(calls[1].name, "RequestReview");
}

} // namespace
} // namespace hostkit::url
