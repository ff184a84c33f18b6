/*
 * Tests the bridges that pass identity events to C++ conductors and push replies to C++ callbacks.
 * For identity, the central concern is ownership: a resolver travels in a shared holder, and use
 * counts and weak pointers show when it is released. For push, the same typed test runs over both
 * delegate classes and checks how reply bytes, status codes and errors become a status and a text,
 * along with the log lines they leave.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/PushConnectionDelegates.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelIdentityConductors.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Qo::Tarvel;

// A migration conductor that keeps the login resolver when asked to.
class KeepingConductor : public Identity::TarvelAuthenticationDrivenMigrationConductor {
public:
    // The resolver arrives by value, so the parameter itself is one owner. A conductor that wants
    // to answer after the call must store a copy, as the keep branch does.
    void handleLogin(SharedPointer<Identity::TarvelMigrationLoginResolverBridge> resolver) override {
        countDuringCall = resolver.useCount();
        if (keep)
            kept = resolver;
    }
    void handleLogout() override { ++logouts; }
    void handlePendingMigration(SharedPointer<Identity::TarvelPendingMigrationResolverBridge> resolver) override {
        // Holds only the address for a later comparison and does not keep the resolver alive.
        pendingSeen = resolver->reference.get();
    }
    bool keep = false;
    long countDuringCall = 0;
    int logouts = 0;
    const TarvelIdentityResolver* pendingSeen = nullptr;
    SharedPointer<Identity::TarvelMigrationLoginResolverBridge> kept;
};

TEST(IdentityConductorBridgeTest, ResolversLiveAsLongAsTheConductorKeepsThem) {
    KeepingConductor conductor;
    TarvelAuthenticationDrivenMigrationConductorBridge bridge;
    // The bridge is given a plain pointer to the conductor, which is declared first and so
    // outlives it here.
    bridge.initWithBridge(&conductor);

    auto resolver = std::make_shared<TarvelIdentityResolver>();
    std::weak_ptr<TarvelIdentityResolver> watch = resolver;
    // Moving hands over the only strong reference; from here on the weak pointer reports whether
    // the bridge side still holds the resolver.
    bridge.handleLogin(std::move(resolver));
    // The two owners during the call are the bridge's own pointer and the conductor's by-value
    // parameter.
    EXPECT_EQ(conductor.countDuringCall, 2);
    EXPECT_TRUE(watch.expired()); // not kept: released when the call returned

    conductor.keep = true;
    resolver = std::make_shared<TarvelIdentityResolver>();
    watch = resolver;
    bridge.handleLogin(std::move(resolver));
    EXPECT_FALSE(watch.expired());
    // After the call the conductor's copy is the sole owner, so clearing it must release the
    // resolver as well.
    EXPECT_EQ(conductor.kept.useCount(), 1);
    conductor.kept = {};
    EXPECT_TRUE(watch.expired());

    auto pending = std::make_shared<TarvelIdentityResolver>();
    // Passed as a copy this time: the test keeps its reference, and a use count back at 1 proves
    // that the bridge retained none.
    bridge.handlePendingMigration(pending);
    EXPECT_EQ(conductor.pendingSeen, pending.get());
    EXPECT_EQ(pending.use_count(), 1);
    bridge.handleLogout();
    EXPECT_EQ(conductor.logouts, 1);
}

// The generic conductor receives a resolver for login and for logout, the plain one receives
// neither; both must get their events in the order sent.
TEST(IdentityConductorBridgeTest, GenericAndPlainBridgesForward) {
    struct Generic : Identity::TarvelGenericAuthenticationConductor {
        void handleLogin(SharedPointer<Identity::TarvelGenericLoginResolverBridge> r) override { login = r->reference.get(); }
        void handleLogout(SharedPointer<Identity::TarvelGenericLogoutResolverBridge> r) override { logout = r->reference.get(); }
        const TarvelIdentityResolver* login = nullptr;
        const TarvelIdentityResolver* logout = nullptr;
    } generic;
    struct Plain : Identity::TarvelPlainAuthenticationConductor {
        void handleLogin() override { calls += "in "; }
        void handleLogout() override { calls += "out "; }
        std::string calls;
    } plain;
    TarvelGenericAuthenticationConductorBridge genericBridge;
    genericBridge.initWithBridge(&generic);
    TarvelPlainAuthenticationConductorBridge plainBridge;
    plainBridge.initWithBridge(&plain);

    auto a = std::make_shared<TarvelIdentityResolver>();
    auto b = std::make_shared<TarvelIdentityResolver>();
    genericBridge.handleLogin(a);
    genericBridge.handleLogout(b);
    EXPECT_EQ(generic.login, a.get());
    EXPECT_EQ(generic.logout, b.get());
    EXPECT_EQ(a.use_count(), 1);
    plainBridge.handleLogin();
    plainBridge.handleLogout();
    EXPECT_EQ(plain.calls, "in out ");
}

struct Sink {
    std::vector<std::pair<int, std::optional<std::string>>> calls;
    void onReply(int status, const char* text) {
        // Copies the text so that it can be checked after the callback returns, and keeps a null
        // pointer distinct from an empty string.
        calls.emplace_back(status, text ? std::optional<std::string>(text) : std::nullopt);
    }
};

// Declared without a general body, so adding a delegate type to the list below needs its own
// specialization to link.
template <class Delegate>
void Wire(Delegate& delegate, Sink& sink);

template <>
void Wire(Base::PNFastDelegate& delegate, Sink& sink) {
    // One callback serves all four setters, so the order of entries in the sink shows that each
    // event reached a callback.
    const FastDelegate<void(int, const char*)> callback(&sink, &Sink::onReply);
    delegate.setRegisterCallback(callback);
    delegate.setErrorCallback(callback);
    delegate.setTrackingCallback(callback);
    delegate.setInAppCallback(callback);
}

template <>
void Wire(Base::PNStdDelegate& delegate, Sink& sink) {
    // Captures the sink by reference; the delegate may call it only while the sink exists.
    auto callback = [&sink](int status, const char* text) { sink.onReply(status, text); };
    delegate.setRegisterCallback(callback);
    delegate.setErrorCallback(callback);
    delegate.setTrackingCallback(callback);
    delegate.setInAppCallback(callback);
}

template <class Delegate>
class PushDelegateTest : public hostkit::testing::HostTest {
protected:
    PushDelegateTest() { hostkit::log::Capture(true); }
};
using Delegates = ::testing::Types<Base::PNFastDelegate, Base::PNStdDelegate>;
// Instantiates the suite once per delegate type, which holds both classes to the same behaviour.
TYPED_TEST_SUITE(PushDelegateTest, Delegates);

TYPED_TEST(PushDelegateTest, RepliesReachTheirCallbacksAsText) {
    TypeParam delegate;
    Sink sink;
    // Nothing set: only the console line.
    delegate.connectionError(hostkit::Error{"PushError", 7, {}});
    EXPECT_TRUE(sink.calls.empty());
    // Taking the line here also empties the capture, so the later count covers only the five calls
    // that follow.
    ASSERT_EQ(hostkit::log::Take().size(), 1u);

    Wire(delegate, sink);
    EXPECT_TRUE(static_cast<bool>(delegate.registerCallback()));
    // 0xC3 0xA9 is a complete two-byte UTF-8 character. In the next body 0xC3 stands alone at the
    // end, which is invalid UTF-8 and must give a null text.
    const hostkit::Bytes body{'{', '"', 0xC3, 0xA9, '"', '}'};
    const hostkit::Bytes broken{'a', 0xC3};
    delegate.receivedRegistrationData(&body, 201);
    // The 64-bit status is 2^32 + 200; only its low 32 bits reach the int callback, so 200 is
    // expected.
    delegate.receivedEventTrackingResponseWithData(&broken, int64_t{1} << 32 | 200);
    delegate.receivedInAppNotificationResponseWithData(nullptr, 204);
    // An error carries no HTTP status, so 0 is reported. Its text comes from the "responseBody"
    // entry, and without that entry the text is null.
    delegate.connectionError(hostkit::Error{"PushError", 7, {{"responseBody", hostkit::Value(hostkit::Bytes{'n', 'o'})}}});
    delegate.connectionError(hostkit::Error{"PushError", 8, {}});

    using Call = std::pair<int, std::optional<std::string>>;
    EXPECT_EQ(sink.calls, (std::vector<Call>{{201, "{\"\xC3\xA9\"}"}, {200, std::nullopt}, {204, std::nullopt},
                                             {0, "no"}, {0, std::nullopt}}));
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Push Notification Recieved Registration Data: {\"\xC3\xA9\"}");
    EXPECT_EQ(lines[3].text, "Push Notification Connection Error: Error Domain=PushError Code=7");
}

} // namespace
