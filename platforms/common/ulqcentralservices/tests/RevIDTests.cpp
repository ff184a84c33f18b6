#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/revid_service.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using testing::Answer;
using testing::Envelope;

struct RevAnswer {
    std::string error, revID, initialPlatform;
};

class RevIDTest : public testing::ServerTest {
protected:
    RevIDService Service() { return RevIDService(log.Config(platform), network, "app 1", "ios", server.Url("")); }
    RevAnswer Ask(const std::string& userID, bool alias, const std::string& revID) {
        testing::Delivered<RevAnswer> done;
        Service().queryRevID(userID, alias, revID, [&](const std::string& e, const std::string& r, const std::string& p) {
            done.Set({e, r, p});
        });
        auto answer = done.Wait();
        EXPECT_TRUE(answer);
        return answer.value_or(RevAnswer{"no answer", "", ""});
    }
    static constexpr const char* kPath = "/revid/v1/games/app+1/players/p+1";
};

TEST_F(RevIDTest, PostsTheIdAndReadsTheEnvelope) {
    server.Route("POST", kPath, Answer(200, Envelope({{"revId", "R9"}, {"initialPlatform", "android"}})));
    const RevAnswer insert = Ask("p 1", false, "R");
    EXPECT_EQ(insert.error, "");
    EXPECT_EQ(insert.revID, "R9");
    EXPECT_EQ(insert.initialPlatform, "android");
    Ask("p 1", true, "R");
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, kPath); // a space in a path segment is form-encoded
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"platform": "ios", "revId": "R", "type": "insert"})");
    EXPECT_EQ(requests[1].body, R"({"platform": "ios", "revId": "R", "type": "update"})");
    // The log holds the ids' lengths only.
    EXPECT_TRUE(log.Has("queryRevID: u=<redacted, 3 characters>, alias=false, r=<redacted, 1 characters>"));
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("p 1"), std::string::npos) << line;
}

TEST_F(RevIDTest, HostileRepliesAndFailuresGiveEmptyTextsOrAnError) {
    struct Case {
        hostkit::testing::Reply reply;
        bool failed;
        std::string revID;
    };
    const Case cases[] = {
        {Answer(200, Envelope({{"revId", 5}, {"initialPlatform", "ios"}})), false, ""},
        {Answer(200, Envelope(Json::array({1, 2}))), false, ""},
        {Answer(200, Envelope(Json("text"))), false, ""},
        {Answer(200, Envelope({{"revId", "R"}}, 4001, "denied")), true, ""},
        {Answer(500, "oops"), true, ""},
        {Answer(200, "not json"), true, ""},
    };
    for (const Case& c : cases) {
        server.Route("POST", kPath, c.reply);
        const RevAnswer answer = Ask("p 1", false, "R");
        EXPECT_EQ(!answer.error.empty(), c.failed) << c.reply.body;
        EXPECT_EQ(answer.revID, c.revID) << c.reply.body;
    }
}

TEST_F(RevIDTest, MissingIdsNeverReachTheNetwork) {
    for (const auto& [user, rev] : {std::pair{"", "R"}, std::pair{"u", ""}}) {
        bool called = false;
        Service().queryRevID(user, false, rev, [&](const std::string& e, const std::string& r, const std::string& p) {
            called = true;
            EXPECT_EQ(e, "bad args");
            EXPECT_EQ(r + p, "");
        });
        EXPECT_TRUE(called); // at once, on the caller's thread
    }
    EXPECT_TRUE(Requests().empty());
}

TEST_F(RevIDTest, NoServerGivesANetworkError) {
    RevIDService service(log.Config(platform), network, "app", "ios",
                         "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()));
    testing::Delivered<std::string> done;
    service.queryRevID("u", false, "R", [&](const std::string& e, const std::string&, const std::string&) { done.Set(e); });
    const auto error = done.Wait();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
}

} // namespace
} // namespace ulqcentralservices
