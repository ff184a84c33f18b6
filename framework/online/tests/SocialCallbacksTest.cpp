/*
 * Drives the Facebook callbacks by hand, through FBDriverDelegate into IOSFacebookDriver, and
 * checks what the driver passes on to its listeners. The driver's progress flags decide whether a
 * callback counts, and the callbacks that end a login or dialog clear them. Listeners turns each
 * call into one line of text, so a whole case is compared as a list of strings. The second test
 * follows the access token and its expiry from login to logout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/foundation/JsonWriter.h"
#include "framework/online/FBDriverDelegate.h"
#include "framework/online/IOSFacebookDriver.h"
#include "framework/online/tests/SecretTrace.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

// The document pointer must not be null. A dialog that completed without a link still hands over a
// document, written as {}.
std::string Json(const StructuredData* document) {
    std::ostringstream out;
    JsonWriter().Write(out, document->Root());
    return out.str();
}

// Notes every listener call as one line; answers the external-browser
// question with mAnswer.
struct Listeners : FacebookLoginListener, FacebookDialogListener {
    std::vector<std::string> mCalls;
    void* mExpectedContext = nullptr;
    // True by default, so an expected answer of false in the table must come from the driver and
    // not from the listener.
    bool mAnswer = true;

    // Turns the pointer into a word, so a callback that hands over the wrong context shows up as a
    // wrong line in mCalls.
    std::string Context(void* context) const { return context == mExpectedContext ? "ctx" : "wrong-ctx"; }
    void FacebookDidNotLogin(BaseFacebookDriver*, bool cancelled) override {
        mCalls.push_back(cancelled ? "didNotLogin cancelled" : "didNotLogin");
    }
    void FacebookDidLogout(BaseFacebookDriver*) override { mCalls.push_back("didLogout"); }
    void FacebookDialogCompleted(void* context, const StructuredData* result) override {
        mCalls.push_back("completed " + Context(context) + " " + Json(result));
    }
    void FacebookDialogNotCompleted(void* context) override { mCalls.push_back("notCompleted " + Context(context)); }
    void FacebookDialogFailed(void* context, const StructuredData* error) override {
        mCalls.push_back("failed " + Context(context) + " " + Json(error));
    }
    bool FacebookDialogShouldOpenExternally(void* context, const std::string& url) override {
        mCalls.push_back("external " + Context(context) + " " + url);
        return mAnswer;
    }
};

// Stands in for the platform's login object; a test sets the token and the expiry before it calls
// fbDidLogin.
struct FakeLogin : FacebookLogin {
    std::string mToken;
    double mExpiry = 0;
    std::string AccessToken() const override { return mToken; }
    double ExpirationDate() const override { return mExpiry; }
};

using SocialCallbacksTest = hostkit::testing::HostTest;

TEST_F(SocialCallbacksTest, EachCallbackReachesItsListenerOnlyWhileItsLoginOrDialogRuns) {
    // One error with a description and one without: the second must give JSON that has no
    // "description" member at all.
    const hostkit::Error withText{"com.facebook.sdk", 190, {{"NSLocalizedDescription", hostkit::Value("Expired")}}};
    const hostkit::Error bare{"NSURLErrorDomain", -1009, {}};
    struct Case {
        const char* what;
        // listeners sets either both listeners or neither. The two flags are the driver's state
        // before the callback.
        bool listeners, dialogRunning, loginRunning;
        std::function<bool(FBDriverDelegate&)> callback; // answers the external-browser question
        std::vector<std::string> calls;
        // The driver's flags after the callback, and what the callback returned.
        bool dialogRunningAfter, loginRunningAfter, answer;
    };
    // Most callbacks return nothing. This wraps them to return false, so they fit the table's type
    // and their cases expect the answer false.
    auto no = [](std::function<void(FBDriverDelegate&)> f) {
        return [f](FBDriverDelegate& d) { f(d); return false; };
    };
    // A completion link is split into its query members: "name=J%C3%BCrgen" is percent-decoded,
    // and "lone", which has no '=', is dropped. The external-browser question leaves the dialog
    // running, whereas completion, cancelling and failure end it, even with no listener to tell.
    // Without a running dialog nothing is passed on and the question is answered with false. A
    // logout is reported although no login runs, and it leaves a running dialog alone.
    const Case cases[] = {
        {"completed", true, true, false, no([](auto& d) { d.dialogDidComplete(); }),
         {"completed ctx {}"}, false, false, false},
        {"completed with a link", true, true, false,
         no([](auto& d) { d.dialogCompleteWithUrl("fbconnect://success?post_id=12_34&name=J%C3%BCrgen&lone"); }),
         {"completed ctx {\"name\":\"J\xC3\xBCrgen\",\"post_id\":\"12_34\"}"}, false, false, false},
        {"not completed", true, true, false, no([](auto& d) { d.dialogDidNotComplete(); }),
         {"notCompleted ctx"}, false, false, false},
        {"not completed with a link", true, true, false,
         no([](auto& d) { d.dialogDidNotCompleteWithUrl("fbconnect://cancel?x=1"); }), {"notCompleted ctx"}, false,
         false, false},
        {"failed", true, true, false, no([&](auto& d) { d.dialogDidFailWithError(withText); }),
         {"failed ctx {\"code\":190,\"domain\":\"com.facebook.sdk\",\"description\":\"Expired\"}"}, false, false, false},
        {"failed without a description", true, true, false, no([&](auto& d) { d.dialogDidFailWithError(bare); }),
         {"failed ctx {\"code\":-1009,\"domain\":\"NSURLErrorDomain\"}"}, false, false, false},
        {"external browser", true, true, false,
         [](auto& d) { return d.dialogShouldOpenURLInExternalBrowser("https://m.example/x"); },
         {"external ctx https://m.example/x"}, true, false, true},
        {"external browser, no dialog", true, false, false,
         [](auto& d) { return d.dialogShouldOpenURLInExternalBrowser("https://m.example/x"); }, {}, false, false,
         false},
        {"completed, no dialog", true, false, false, no([](auto& d) { d.dialogDidComplete(); }), {}, false, false,
         false},
        {"failed, no listener: the dialog still ends", false, true, false,
         no([&](auto& d) { d.dialogDidFailWithError(bare); }), {}, false, false, false},
        {"external browser, no listener", false, true, false,
         [](auto& d) { return d.dialogShouldOpenURLInExternalBrowser("https://m.example/x"); }, {}, true, false,
         false},
        {"login cancelled", true, false, true, no([](auto& d) { d.fbDidNotLogin(true); }),
         {"didNotLogin cancelled"}, false, false, false},
        {"login failed, no listener", false, false, true, no([](auto& d) { d.fbDidNotLogin(false); }), {}, false,
         false, false},
        {"logout", true, true, false, no([](auto& d) { d.fbDidLogout(); }), {"didLogout"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new objects, so no flag or call carries over. The driver points to the
        // login and the adapter to the driver, hence this order of declaration.
        FakeLogin login;
        IOSFacebookDriver driver(&login);
        FBDriverDelegate adapter(&driver);
        Listeners listeners;
        int context = 0;
        // The address of a local is enough, since the context is compared and never read through.
        listeners.mExpectedContext = &context;
        if (c.listeners) {
            driver.mLoginListener = &listeners;
            driver.mDialogListener = &listeners;
        }
        driver.mDialogContext = &context;
        driver.mDialogInProgress = c.dialogRunning;
        driver.mLoginInProgress = c.loginRunning;
        driver.mUserId = "1001";

        // The callback has to run first; the three checks after it look at what it left behind.
        EXPECT_EQ(c.callback(adapter), c.answer);
        EXPECT_EQ(listeners.mCalls, c.calls);
        EXPECT_EQ(driver.mDialogInProgress, c.dialogRunningAfter);
        EXPECT_EQ(driver.mLoginInProgress, c.loginRunningAfter);
    }
}

TEST_F(SocialCallbacksTest, TheLoginTokenStaysInMemoryUntilLogout) {
    // Must come before the logins, or their log lines would be missing from the search for the
    // token.
    hostkit::log::Capture(true);
    FakeLogin login;
    IOSFacebookDriver driver(&login);
    FBDriverDelegate adapter(&driver);
    // Expiry times are rounded down to whole seconds, not towards zero: -0.5 becomes -1, and
    // 1700000000.9 loses its fraction. NaN has no integer value and gives 0. Infinity gives a
    // fixed large number that still fits in int64_t, whose largest value is about 9.22e18.
    const struct {
        double expiry;
        int64_t seconds;
    } expiries[] = {
        {1700000000.9, 1700000000},
        {-0.5, -1},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 9200000000000000000},
    };
    // The same driver takes all four logins, so each one must replace the expiry of the one
    // before.
    for (const auto& e : expiries) {
        login.mToken = "EAAB-secret-token";
        login.mExpiry = e.expiry;
        adapter.fbDidLogin();
        EXPECT_EQ(driver.AccessToken(), "EAAB-secret-token");
        EXPECT_EQ(driver.ExpirationDate(), e.seconds) << e.expiry;
    }
    // Searched while the driver still holds the token, so memory is the one place it may be.
    EXPECT_EQ(WhereSecretLies(roots.Data(), "EAAB-secret-token"), "");

    // Set to a value first, so the check below can see that logout clears the user along with the
    // token and the expiry.
    driver.mUserId = "1001";
    adapter.fbDidLogout();
    EXPECT_EQ(driver.AccessToken(), "");
    EXPECT_EQ(driver.ExpirationDate(), 0);
    EXPECT_EQ(driver.mUserId, "");
}

} // namespace
} // namespace Vilo
