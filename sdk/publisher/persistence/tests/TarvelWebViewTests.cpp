#include "../../iOS/Base/tests/TarvelTestSupport.h"

#include "sdk/publisher/persistence/TarvelWebView.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/WebPage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace web = hostkit::web;
using hostkit::testing::Evaluate;
using hostkit::testing::WaitFor;

// The sign-in pages come from a server on loopback; the pages' own scripts
// navigate and open the pop-ups.
class TarvelWebViewTest : public SdkTest {
protected:
    TarvelWebViewTest() {
        server.Route("GET", "/login", [](const hostkit::testing::LoggedRequest& request) {
            const bool again = request.target.find("next=") != std::string::npos;
            return Page(again ? "Again" : "Sign in");
        });
        server.Route("GET", "/help", Page("Help"));
        server.Route("GET", "/cbevil", Page("Elsewhere"));
    }
    static hostkit::testing::Reply Page(const std::string& title) {
        hostkit::testing::Reply reply;
        reply.contentType = "text/html";
        reply.body = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
        return reply;
    }
    int Records(const char* name) {
        int n = 0;
        for (const auto& call : hostkit::record::Calls("ui"))
            n += call.name == name;
        return n;
    }
    // The page's script sends it to url, or opens url in a new window.
    static void Navigate(web::WebView& page, const std::string& url, bool newWindow = false) {
        const std::string to = nlohmann::json(url).dump();
        Evaluate(page, newWindow ? "window.open(" + to + ")" : "window.location.href = " + to);
    }

    hostkit::testing::LoopbackServer server;
    std::vector<std::optional<std::string>> answers;
    TarvelWebView::Handler Handler() {
        return [this](const std::optional<std::string>& url) { answers.push_back(url); };
    }
};

TEST_F(TarvelWebViewTest, RedirectPopupsAndTitles) {
    TarvelWebView page;
    EXPECT_TRUE(page.mainWebView().config().popupsWithoutGesture);
    const std::string redirect = server.Url("/cb");
    page.showAuthView(server.Url("/login"), redirect, Handler());
    ASSERT_TRUE(WaitFor([&] { return page.title() == "Sign in"; }));
    EXPECT_TRUE(page.presented());
    EXPECT_EQ(Records("Present"), 1);

    // The redirect text inside a query is not the redirect.
    Navigate(page.mainWebView(), server.Url("/login?next=" + redirect));
    EXPECT_TRUE(WaitFor([&] { return page.title() == "Again"; }));
    // A pop-up is pushed, titled, and popped when it closes.
    Navigate(page.mainWebView(), server.Url("/help"), true);
    ASSERT_TRUE(WaitFor([&] { return page.pageCount() == 2u && page.title() == "Help"; }));
    page.webViewDidClose(page.visibleWebView());
    EXPECT_EQ(page.pageCount(), 1u);
    // A path that merely begins like the redirect's is not it either.
    Navigate(page.mainWebView(), redirect + "evil");
    // Its page is shown before the next navigation, which would otherwise run
    // its script in a page already being replaced.
    EXPECT_TRUE(WaitFor([&] { return page.title() == "Elsewhere"; }));
    EXPECT_EQ(server.Requests().back().target, "/cbevil");
    EXPECT_TRUE(answers.empty());

    Navigate(page.mainWebView(), redirect + "?code=42");
    ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{redirect + "?code=42"}));
    EXPECT_FALSE(page.presented());
    EXPECT_EQ(Records("Dismiss"), 1);
    page.onCancel(); // after the handler fired: nothing more
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(Records("Dismiss"), 1);
}

TEST_F(TarvelWebViewTest, OfflinePageAndCancel) {
    TarvelWebView page;
    page.showAuthView("https://auth.example/offline", "", Handler()); // not loopback: unreachable
    ASSERT_TRUE(WaitFor([&] { return web::sim::LastHTML(page.mainWebView()) == TarvelWebView::kOfflinePage; }));
    EXPECT_TRUE(Contains(Lines(), "webView::didFailProvisionalNavigation -1009 "));
    Navigate(page.mainWebView(), server.Url("/login")); // an empty redirect never matches
    EXPECT_TRUE(WaitFor([&] { return page.title() == "Sign in"; }));
    EXPECT_TRUE(answers.empty());
    page.onCancel();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(Records("Dismiss"), 1);
}

} // namespace
