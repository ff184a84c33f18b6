#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/ScreenKit.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;
using hostkit::testing::WaitFor;

// The parser has to turn whatever the page sends into a map without failing, so most rows here are
// malformed or unusual input with the pairs that survive it.
TEST(ConsentCommandTest, Decoding) {
    using Params = std::map<std::string, std::string>;
    // Percent escapes are decoded but a plain '+' stays a plus, so "%20" gives a space and "%2B+"
    // gives "++". A pair without '=' or with two of them is dropped, an empty key or value is
    // kept, and the later of two equal keys wins. A broken escape such as "%G1" or "%4" drops its
    // whole pair. A '#' after the query ends it, but when the first '#' stands before the '?', a
    // later one stays part of the value.
    const std::pair<const char*, Params> cases[] = {
        {"consent://?action=event&status=NOTICE%20ACCEPTED%2B+", {{"action", "event"}, {"status", "NOTICE ACCEPTED++"}}},
        {"consent://?action=event&bare&a=b=c&=v&k=", {{"action", "event"}, {"", "v"}, {"k", ""}}},
        {"consent://?status=one&status=two", {{"status", "two"}}},
        {"consent://?action=x&status=%G1&url=%4", {{"action", "x"}}},
        {"consent://x?action=dismiss#frag", {{"action", "dismiss"}}},
        {"consent://#x?action=event&status=s#t", {{"action", "event"}, {"status", "s#t"}}},
        {"consent://noquery", {}},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(parseConsentCommand(url), expected) << url;
}

class ConsentUITest : public hostkit::testing::HostTest {
protected:
    // The form file is written and the facts are filled in before the UI is built from them. The
    // icon and name given here are what the first test expects to find in the injected script.
    ConsentUITest() {
        roots.WriteContent("UlqCentralServices.bundle/consentform.html", kForm);
        formURL = "file://" + roots.Content() + "/UlqCentralServices.bundle/consentform.html";
        facts.displayName = [] { return std::string("Qv3"); };
        facts.iconDataURL = [] { return std::string("data:image/png;base64,AA=="); };
        facts.openURL = [this](const std::string& url) { opened.push_back(url); };
        ui = std::make_shared<UlqConsentUI>([] { return reinterpret_cast<void*>(0x10); }, facts);
    }

    // Shows the form and waits until it has loaded (its script injected) or
    // the request has been answered.
    void Show(const Json& config, std::vector<std::string>& answers) {
        // Counted rather than tested for emptiness, because a test may call Show again with a list
        // that already holds an answer. With one answer present, the wait ends at the second.
        const size_t before = answers.size();
        ui->showConsent([&answers](const std::string& a) { answers.push_back(a); },
                        [this](const std::string& e) { events.push_back(e); }, config);
        // A failed ASSERT leaves just this helper, not the calling test, so the test's own checks
        // still run after a time-out.
        ASSERT_TRUE(WaitFor([&] {
            auto view = ui->view();
            return answers.size() > before || (view && !hostkit::web::sim::Scripts(view->webView()).empty());
        }));
    }
    // The form's script navigates to url; the main queue runs its answer.
    void Command(const std::string& url) {
        auto view = ui->view();
        ASSERT_TRUE(view);
        ASSERT_TRUE(hostkit::testing::Navigate(view->webView(), url));
        ASSERT_TRUE(Drain());
    }
    // Presenting and dismissing both leave a call under "ui": a form that was shown and closed
    // counts 2, one that failed while loading counts 0.
    size_t Presented() { return hostkit::record::Calls("ui").size(); }

    // A form on an opaque ground of its own.
    static constexpr const char* kForm = "<html style='background:white'>form</html>";
    std::string formURL;
    UlqConsentView::AppFacts facts;
    // opened takes the addresses passed to facts.openURL, events the status texts of action=event
    // commands.
    std::vector<std::string> opened, events;
    std::shared_ptr<UlqConsentUI> ui;
};

// Follows one request through its whole life: load, injection, presentation, an event, a refused
// second request, dismissal and then a new request.
TEST_F(ConsentUITest, FileFormLoadsInjectsPresentsAndAnswersOnce) {
    std::vector<std::string> answers, second;
    Show({{"consent_form_url", formURL}, {"app_name", ""}, {"language", "en"}}, answers);
    ASSERT_TRUE(Drain());
    auto view = ui->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(hostkit::web::sim::LastHTML(view->webView()), kForm);
    // The empty app_name and the absent app_icon are both filled in from the facts, plat is added,
    // and the given language passes through unchanged.
    const Json expected = {{"app_icon", "data:image/png;base64,AA=="},
                           {"app_name", "Qv3"},
                           {"consent_form_url", formURL},
                           {"language", "en"},
                           {"plat", "ios"}};
    ASSERT_EQ(hostkit::web::sim::Scripts(view->webView()).size(), 1u);
    // The configuration is dumped twice. The first dump makes JSON text, the second turns that
    // text into a quoted string literal, so the page receives info as a string to parse and not as
    // an object.
    EXPECT_EQ(hostkit::web::sim::Scripts(view->webView())[0],
              "setTimeout(function(){setUpConsentDialog({\"args\": {\"info\": " + dumpJSON(Json(dumpJSON(expected))) +
                  "}});}, 1);");
    EXPECT_EQ(Presented(), 0u); // not before the form says it is ready

    Command("consent://?action=load_complete&status=ok");
    EXPECT_EQ(Presented(), 1u);
    // With no root view controller the form's page goes on the window by
    // itself, filling the screen.
    EXPECT_EQ(hostkit::ui::FrameOnScreen(view->webView().View()), hostkit::ui::InterfaceBounds());
    // The view is transparent: the page's white covers the screen once the
    // engine has painted it.
    ASSERT_TRUE(hostkit::testing::WaitForPaint(view->webView()));
    // Polled, because a painted page need not be in the very next frame; each try asks for a new
    // one.
    EXPECT_TRUE(WaitFor([] {
        return hostkit::ui::screenkit::Covered(hostkit::ui::screenkit::PresentGameFrame(), {0, 0, 1024, 768}) > 0.99;
    }));
    // An event goes to the second callback and leaves the request open, which is why answers is
    // still empty further down.
    Command("consent://?action=event&status=NOTICE_ACCEPTED");
    EXPECT_EQ(events, std::vector<std::string>{"NOTICE_ACCEPTED"});

    // While a form is up, another request is refused through its own callback and the first
    // request is left alone. No Drain follows, so the refusal is expected by the time showConsent
    // returns.
    ui->showConsent([&second](const std::string& a) { second.push_back(a); }, [](const std::string&) {},
                    {{"consent_form_url", formURL}});
    EXPECT_EQ(second, std::vector<std::string>{"Already presented."});
    EXPECT_TRUE(answers.empty());

    // Dismissal answers the request with the decoded status. The UI passes the text on as it is,
    // so the JSON arrives as a plain string.
    Command("consent://?action=dismiss&status=%7B%22privacy%22%3A%22showATT%22%7D");
    EXPECT_EQ(answers, std::vector<std::string>{R"({"privacy":"showATT"})"});
    EXPECT_EQ(Presented(), 2u); // present, dismiss
    EXPECT_FALSE(hostkit::ui::ScreenDraws()) << "the page left the screen";
    // A new request may follow.
    Show({{"consent_form_url", ""}}, answers);
    ASSERT_TRUE(Drain());
    // Getting this error instead of "Already presented." shows that the dismissal released the
    // earlier request.
    EXPECT_EQ(answers.back(), "consent_form_url is not set");
}

TEST_F(ConsentUITest, LoadFailuresAnswerWithTheErrorAndNeverPresent) {
    // An empty command marks a row whose load fails by itself, before the form could send
    // anything.
    struct Case {
        std::string url, command, error;
    };
    // In the first two rows the form loads but reports a status starting with "error", in
    // differing letter case, and that status becomes the answer word for word. Without a status a
    // fixed text is used. The other rows fail for a missing file, an empty address and a host that
    // is not loopback.
    const Case cases[] = {
        {formURL, "consent://?action=load_complete&status=Error%3A%20no%20network", "Error: no network"},
        {formURL, "consent://?action=load_complete&status=eRRoR", "eRRoR"},
        {formURL, "consent://?action=load_complete", "No information."},
        {"file://" + roots.Content() + "/missing.html", "",
         "The file \"missing.html\" couldn't be opened because there is no such file."},
        {"", "", "consent_form_url is not set"},
        {"https://unknown.test/form", "", "The Internet connection appears to be offline."} // not loopback,
    };
    // The same UI serves all the rows, so a row that left its request open would make the next one
    // answer "Already presented."
    for (const Case& c : cases) {
        std::vector<std::string> answers;
        Show({{"consent_form_url", c.url}}, answers);
        ASSERT_TRUE(Drain());
        if (!c.command.empty()) Command(c.command);
        // Comparing the whole list also proves that there was exactly one answer.
        EXPECT_EQ(answers, std::vector<std::string>{c.error}) << c.url << " " << c.command;
    }
    EXPECT_EQ(Presented(), 0u);
}

// The form comes over HTTP from a loopback server, so loading takes real time and Show has to wait
// for the script to appear.
TEST_F(ConsentUITest, RemoteFormInjectsOnlyAfterItsLoadFinishes) {
    hostkit::testing::LoopbackServer server;
    hostkit::testing::Reply form;
    form.contentType = "text/html";
    form.body = "<html><head><title>Consent</title></head><body>form</body></html>";
    server.Route("GET", "/consent.html", form);
    std::vector<std::string> answers;
    Show({{"consent_form_url", server.Url("/consent.html")}, {"app_name", "Mine"}, {"app_icon", "x"}}, answers);
    auto view = ui->view();
    auto loads = hostkit::record::Calls("sim.webview");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0].name, "LoadURL");
    const auto scripts = hostkit::web::sim::Scripts(view->webView());
    ASSERT_EQ(scripts.size(), 1u);
    // The configuration is JSON text inside a string literal, so its quotes carry a backslash in
    // the script; the search text has to include those backslashes.
    EXPECT_NE(scripts[0].find("app_name\\\": \\\"Mine"), std::string::npos); // given values stay
    EXPECT_NE(scripts[0].find("app_icon\\\": \\\"x\\\""), std::string::npos);
}

TEST_F(ConsentUITest, BrowserCommandOpensOnlyWebAddresses) {
    std::vector<std::string> answers;
    Show({{"consent_form_url", formURL}}, answers);
    ASSERT_TRUE(Drain());
    // The first two addresses are escaped and reach the opener decoded. The third is not escaped,
    // so its pair holds a second '=' and the parser drops it, leaving no url at all. The rest have
    // another scheme, no host or no address form.
    for (const char* url : {"https%3A%2F%2Fexample.test%2Fprivacy", "http%3A%2F%2Fexample.test%2Fa%3Fb%3D1", "http://x.test/?a=b", "javascript:alert(1)",
                            "tel:123", "itms-apps://x", "file:///etc/passwd", "https://", "not a url"})
        Command(std::string("consent://?action=browser&url=") + url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/privacy", "http://example.test/a?b=1"}));
}

// The game shows through where the form's page leaves its ground clear or
// translucent: magenta under half black.
TEST_F(ConsentUITest, TheGameShowsThroughTheFormsTranslucentBackdrop) {
    // Replaces the page the constructor wrote, under the same path, so formURL still leads to it.
    // This has to happen before Show.
    roots.WriteContent("UlqCentralServices.bundle/consentform.html",
                       "<html style='background:rgba(0,0,0,0.5)'><body style='margin:0'>"
                       "<div style='width:100px;height:100px;background:#0000ff'></div></body></html>");
    std::vector<std::string> answers;
    Show({{"consent_form_url", formURL}}, answers);
    ASSERT_TRUE(Drain());
    Command("consent://?action=load_complete&status=ok");
    ASSERT_TRUE(hostkit::testing::WaitForPaint(ui->view()->webView()));
    hostkit::gl::testing::Frame frame;
    // The page puts a blue box of 100 by 100 pixels in the top left corner. The sample of 20 by 20
    // at (40, 40) lies well inside it, so all 400 pixels have to be blue within a tolerance of 2.
    ASSERT_TRUE(WaitFor([&] {
        frame = hostkit::ui::screenkit::PresentGameFrame();
        return hostkit::ui::screenkit::PixelsNear(frame, {40, 40, 20, 20}, 0xFF0000FFu, 2) == 400;
    })) << "the form's own box";
    // This sample lies outside the box, in the same frame. Half black over magenta halves red and
    // blue from 255 to about 128, which is 0x80, and leaves green at 0.
    EXPECT_EQ(hostkit::ui::screenkit::PixelsNear(frame, {500, 400, 20, 20}, 0xFF800080u, 2), 400)
        << std::hex << frame.Argb(510, 410);
}

TEST_F(ConsentUITest, FailureAfterShowingAnswersOnce) {
    std::vector<std::string> answers;
    Show({{"consent_form_url", formURL}}, answers);
    ASSERT_TRUE(Drain());
    Command("consent://?action=load_complete&status=ready");
    // Taken before the failure, so that a late command can still be sent to the same web view once
    // the request has been answered.
    auto view = ui->view();
    hostkit::web::sim::Fail(view->webView(), -1009, "The Internet connection appears to be offline.");
    ASSERT_TRUE(Drain());
    EXPECT_EQ(answers, std::vector<std::string>{"The Internet connection appears to be offline."});
    // Sent with Navigate directly, since Command would need ui->view() to return a view still. The
    // late dismissal must not add a second answer.
    ASSERT_TRUE(hostkit::testing::Navigate(view->webView(), "consent://?action=dismiss&status=late"));
    ASSERT_TRUE(Drain());
    EXPECT_EQ(answers.size(), 1u);
}

} // namespace
} // namespace ulqcentralservices
