/*
 * Runs the whole path of a push registration: the delegate asks the simulated push service for a
 * token, the manager posts it as JSON, and a loopback server records the request. The answer of
 * the push service and the HTTP exchange are both served by the main run loop, so each test runs
 * the loop before it looks at the server. The tests also search files, log lines and recorded host
 * calls for the token, which must not appear there.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/app/ViloAppBase.h"
#include "framework/online/NotificationDelegate.h"
#include "framework/online/NotificationManagerImpl.h"
#include "framework/online/tests/SecretTrace.h"
#include "hostkit/push/Push.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <nlohmann/json.hpp>

namespace Vilo {
namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// A base URL of "/cs/" and one of "/cs" must both lead to this path, with a single slash at the
// joint.
constexpr char kRoute[] = "/cs/service/notification/token";

// A registration against a loopback connected-services server whose reply
// echoes the token it was sent.
class PushRegistrationTest : public hostkit::testing::HostTest {
protected:
    PushRegistrationTest() {
        // Because the reply carries the token as well, tracing the answer would give it away just
        // as tracing the request would.
        server.Route("POST", kRoute, [](const LoggedRequest& request) {
            Reply reply;
            reply.contentType = "application/json";
            reply.body = request.body;
            return reply;
        });
        // Both values go into the posted body. A manager that has neither still sends the two
        // members, as empty strings.
        manager.mDeploymentId = "dep-1";
        manager.mUserAlias = "player@x";
    }

    // Asks for a token and serves the main run loop until the registration,
    // when one is sent, has had its reply.
    void Register() {
        delegate.RegisterForRemoteNotifications();
        hostkit::runloop::testing::RunUntilIdle();
    }

    ViloAppBase app; // the HTTP driver
    LoopbackServer server;
    NotificationManagerImpl manager;
    // Declared after the manager whose address it holds, so it is destroyed first.
    NotificationDelegate delegate{&manager};
};

TEST_F(PushRegistrationTest, TheTokenIsPostedWithTheProfilesParametersAndNeverLogged) {
    // This profile has no base URL of its own, so the one from the settings is used.
    hostkit::settings::Override("connectedServices.baseURL", server.Url("/cs/"));
    // The profile's parameters end up in the query string in the order they are added here:
    // app=quorvin3, then build=12.
    manager.mProfile.mParams.BeginObject();
    manager.mProfile.mParams.AddString("app", "quorvin3");
    manager.mProfile.mParams.AddInteger("build", 12);
    manager.mProfile.mParams.EndObject();
    hostkit::push::sim::SetToken({0x0A, 0x1B, 0x2C, 0x3D, 0xEF});
    // Capturing starts before the registration, so the search below covers the log lines written
    // during it.
    hostkit::log::Capture(true);

    Register();

    ASSERT_EQ(server.Requests().size(), 1u);
    const LoggedRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, std::string(kRoute) + "?app=quorvin3&build=12");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, R"({"deploymentId":"dep-1","userAlias":"player@x","deviceToken":"0a1b2c3def"})");
    // A manager that was given no network manager has taken the default one by now.
    EXPECT_EQ(manager.mNetworkServiceManager, NetworkServiceManager::DefaultNetworkServiceManager());
    // This takes the captured log lines, so a second search would no longer see them.
    EXPECT_EQ(WhereSecretLies(roots.Data(), "0a1b2c3def"), "");
    // The token could also sit in the arguments of a recorded host call, so each of them is
    // searched as JSON text.
    for (const hostkit::record::Call& call : hostkit::record::All())
        EXPECT_EQ(call.args.ToPlainJson().dump().find("0a1b2c3def"), std::string::npos) << call.name;
}

TEST_F(PushRegistrationTest, AnOwnNetworkManagerCarriesItOnItsChannelToItsProfilesURLUntraced) {
    // Declared before the manager that points to it, so it outlives that manager.
    NetworkServiceManager network;
    network.mTraceLevel = 1; // traces every request that does not say otherwise
    hostkit::log::Capture(true);
    NotificationManagerImpl own(&network, "push");
    own.mProfile.mBaseURL = server.Url("/cs");
    NotificationDelegate ownDelegate(&own);
    hostkit::push::sim::SetToken({0xFE, 0xED});
    ownDelegate.RegisterForRemoteNotifications();
    hostkit::runloop::testing::RunUntilIdle();

    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, kRoute);
    EXPECT_EQ(server.Requests()[0].body, R"({"deploymentId":"","userAlias":"","deviceToken":"feed"})");
    EXPECT_EQ(WhereSecretLies(roots.Data(), "feed"), "");
    EXPECT_EQ(own.mNetworkServiceManager, &network);
    EXPECT_TRUE(network.mChannels.contains("push"));
}

TEST_F(PushRegistrationTest, AFailedRegistrationOrAnAnswerAfterTheDelegateWentSendsNothing) {
    manager.mProfile.mBaseURL = server.Url("/cs/");
    // The push service answers with an error, so there is no token to post.
    hostkit::push::sim::FailRegistration(hostkit::Error{"NSCocoaErrorDomain", 3010, {}});
    Register();
    EXPECT_TRUE(server.Requests().empty());

    // From here on the service has a token to give, so an empty request list can no longer come
    // from the failure above.
    hostkit::push::sim::SetToken({0x01});
    {
        // The delegate is destroyed before the loop runs, so the answer comes due when nobody is
        // left to take it. It must then be dropped without touching the dead object.
        NotificationDelegate shortLived(&manager);
        shortLived.RegisterForRemoteNotifications();
    }
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace Vilo
