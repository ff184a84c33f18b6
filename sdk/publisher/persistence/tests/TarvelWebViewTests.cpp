#include "../../iOS/Base/tests/TarvelTestSupport.h"

#include "sdk/publisher/persistence/TarvelWebView.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace web = hostkit::web;

class TarvelWebViewTest : public SdkTest {
protected:
    TarvelWebViewTest() {
        hostkit::settings::Override("sim.webview.sites",
                                    {{"https://auth.example/login", {{"title", "Sign in"}}},
                                     {"https://auth.example/login?next=https://app.example/cb", {{"title", "Again"}}},
                                     {"https://auth.example/help", {{"title", "Help"}}},
                                     {"https://auth.example/offline", {{"failCode", -1009}}}});
    }
    static void Drain() { ASSERT_TRUE(hostkit::dispatch::testing::Drain()); }
    int Records(const char* name) {
        int n = 0;
        for (const auto& call : hostkit::record::Calls("ui"))
            n += call.name == name;
        return n;
    }

    std::vector<std::optional<std::string>> answers;
    TarvelWebView::Handler Handler() {
        return [this](const std::optional<std::string>& url) { answers.push_back(url); };
    }
};

TEST_F(TarvelWebViewTest, RedirectPopupsAndTitles) {
    TarvelWebView page;
    EXPECT_TRUE(page.mainWebView().config().popupsWithoutGesture);
    page.showAuthView("https://auth.example/login", "https://app.example/cb", Handler());
    Drain();
    EXPECT_TRUE(page.presented());
    EXPECT_EQ(Records("Present"), 1);
    EXPECT_EQ(page.title(), "Sign in");

    // The redirect text inside a query is not the redirect.
    web::sim::Navigate(page.mainWebView(), "https://auth.example/login?next=https://app.example/cb");
    Drain();
    EXPECT_EQ(page.title(), "Again");
    // A pop-up is pushed, titled, and popped when it closes.
    web::sim::Navigate(page.mainWebView(), "https://auth.example/help", web::NavigationType::LinkActivated, false);
    Drain();
    ASSERT_EQ(page.pageCount(), 2u);
    EXPECT_EQ(page.title(), "Help");
    page.webViewDidClose(page.visibleWebView());
    EXPECT_EQ(page.pageCount(), 1u);
    // A path that merely begins like the redirect's is not it either.
    web::sim::Navigate(page.mainWebView(), "https://app.example/cbevil");
    Drain();
    EXPECT_TRUE(answers.empty());

    web::sim::Navigate(page.mainWebView(), "https://app.example/cb?code=42");
    Drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "https://app.example/cb?code=42");
    EXPECT_FALSE(page.presented());
    EXPECT_EQ(Records("Dismiss"), 1);
    page.onCancel(); // after the handler fired: nothing more
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(Records("Dismiss"), 1);
}

TEST_F(TarvelWebViewTest, OfflinePageAndCancel) {
    TarvelWebView page;
    page.showAuthView("https://auth.example/offline", "", Handler());
    Drain();
    EXPECT_EQ(web::sim::LastHTML(page.mainWebView()), TarvelWebView::kOfflinePage);
    EXPECT_TRUE(Contains(Lines(), "webView::didFailProvisionalNavigation -1009 "));
    web::sim::Navigate(page.mainWebView(), "https://auth.example/login"); // an empty redirect never matches
    Drain();
    EXPECT_TRUE(answers.empty());
    page.onCancel();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(Records("Dismiss"), 1);
}

} // namespace
